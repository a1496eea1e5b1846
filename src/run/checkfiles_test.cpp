// Finding the upload: the command-line errors, PCBoard's UPDESC=, host paths.
#include "run/checkfiles.h"

#include <gtest/gtest.h>

#include "checker/checker_rig.h"

namespace upsift {
namespace {

void set_command_line(CheckerRig& rig, const std::string& raw) {
  // The invocation is rebuilt from the raw text, so the test sees the same parsing as a real
  // command line.
  rig.platform.invocation = Invocation(raw);
}

bool screen_shows(const LocalScreen& screen, const std::string& text, uint8_t attr = 0) {
  // Rows 1 to 23 are searched. An attr of 0 accepts any colour; otherwise the cell under the
  // text's first character, 1-based as at + 1, must carry that attribute.
  for (int row = 1; row <= 23; ++row) {
    size_t at = screen.row_text(row).find(text);
    if (at == std::string::npos) continue;
    if (attr == 0 || screen.cell(row, static_cast<int>(at) + 1).attr == attr) return true;
  }
  return false;
}

TEST(Checkfiles, FindsAndSplitsTheUploadInTheSpellingTheBbsGave) {
  CheckerRig rig;
  // The lower-case spelling is kept exactly as given and is not upper-cased.
  set_command_line(rig, "node=1 file=c:\\up\\games.zip local");
  checkfiles(rig.c);
  EXPECT_EQ(rig.state.UploadPath, "c:\\up\\games.zip");
  EXPECT_EQ(rig.state.UploadDir, "c:\\up");
  EXPECT_EQ(rig.state.UploadName, "games.zip");
  EXPECT_EQ(rig.state.UploadExt, "zip");
  EXPECT_EQ(rig.session.CurrentRoutine, "checkfiles");
}

TEST(Checkfiles, APathWithoutADriveMeansTheDriveAndDirectoryCurrentNow) {
  struct Case {
    std::string value, current_dir, path;
  };
  // A leading backslash takes only the current drive, giving C:\UP from C:\UPWORK1. A bare name
  // takes the current directory, and a relative path is joined to it.
  const Case cases[] = {
      {"\\UP\\GAMES.ZIP", "C:\\UPWORK1", "C:\\UP\\GAMES.ZIP"},
      {"GAMES.ZIP", "C:\\UP", "C:\\UP\\GAMES.ZIP"},
      {"UP\\GAMES.ZIP", "C:\\", "C:\\UP\\GAMES.ZIP"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.value);
    CheckerRig rig;
    rig.files->change_dir(k.current_dir);
    set_command_line(rig, "NODE=1 FILE=" + k.value);
    checkfiles(rig.c);
    EXPECT_EQ(rig.state.UploadPath, k.path);
    EXPECT_EQ(rig.state.UploadDir, "C:\\UP");
    EXPECT_EQ(rig.state.UploadName, "GAMES.ZIP");
  }
}

TEST(Checkfiles, AHostPathIsTurnedIntoItsDrivePath) {
  CheckerRig rig;
  // The BBS passes its own path, in its own case; the command line is upper-cased.
  set_command_line(rig, "NODE=1 FILE=" + rig.host("c/UP/GAMES.ZIP"));
  checkfiles(rig.c);
  EXPECT_EQ(rig.state.UploadName, "GAMES.ZIP");
  EXPECT_EQ(rig.state.UploadDir, "C:\\UP");

  CheckerRig outside;
  // A host path outside every drive stays as it is, is not found, and ends with 1.
  set_command_line(outside, "NODE=1 FILE=/nowhere/games.zip");
  EXPECT_EQ(outside.exit_code_of([&] { checkfiles(outside.c); }), 1);
}

TEST(Checkfiles, UnusableFileEndsWithOne) {
  struct Case {
    std::string command_line, error;
  };
  const Case cases[] = {
      {"NODE=1 FILE=C:\\UP\\NOPE.ZIP", "ERROR : Can't locate C:\\UP\\NOPE.ZIP"},
      {"NODE=1 FILE=C:\\UP", "ERROR : Can't locate C:\\UP"},  // a directory
      {"NODE", "COMMAND LINE ERROR : No FILENAME included in command line!"},
      {"NODE=1 LOCAL", "ERROR : Can't locate =1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command_line);
    CheckerRig rig;
    set_command_line(rig, c.command_line);
    EXPECT_EQ(rig.exit_code_of([&] { checkfiles(rig.c); }), 1);
    // 0x0C is light red, set by local_colour(c, 12). The format line that follows is white (0x0F)
    // after local_colour(c, 15, 0).
    EXPECT_TRUE(screen_shows(rig.screen, c.error, 0x0C));  // light red
    EXPECT_TRUE(screen_shows(
        rig.screen, "Command Line Format: UPSIFT NODE=x FILE=DRIVE\\PATH\\FILENAME.EXT", 0x0F));
    EXPECT_TRUE(screen_shows(rig.screen, "Example: UPSIFT NODE=1 FILE=D:\\UPLOADS\\GAMES.ZIP"));
    EXPECT_EQ(rig.port.sent, "");  // the caller sees nothing
  }
}

TEST(Checkfiles, PcboardNeedsUpdescWhenTheDescriptionIsPassedOn) {
  CheckerRig rig;
  rig.session.BbsType = "PCB";
  rig.session.DropDir = "C:\\PCB";
  rig.state.ExtractDiz = "YES";
  set_command_line(rig, "NODE=1 FILE=\\UP\\GAMES.ZIP");
  // This ending uses 0, not 1: a missing UPDESC= is a BBS setup error, not a bad upload.
  EXPECT_EQ(rig.exit_code_of([&] { checkfiles(rig.c); }), 0);
  EXPECT_TRUE(screen_shows(rig.screen, "PCBoard COMMAND LINE ERROR : Missing UPDESC=%3"));
  EXPECT_EQ(rig.port.sent, "");

  // With UPDESC= the drop file's drive goes in front of a path without a drive.
  set_command_line(rig, "NODE=1 FILE=\\UP\\GAMES.ZIP UPDESC=C:\\PCB\\UPDESC.TXT");
  checkfiles(rig.c);
  EXPECT_EQ(rig.state.UploadPath, "C:\\UP\\GAMES.ZIP");
  EXPECT_EQ(rig.state.UploadDescFile, "C:\\PCB\\UPDESC.TXT");

  // Other settings need no UPDESC=.
  rig.state.ExtractDiz = "yes";
  set_command_line(rig, "NODE=1 FILE=C:\\UP\\GAMES.ZIP");
  checkfiles(rig.c);
  EXPECT_EQ(rig.state.UploadPath, "C:\\UP\\GAMES.ZIP");
}

}  // namespace
}  // namespace upsift
