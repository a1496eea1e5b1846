// The virus scan through the scripted interpreter.
#include <gtest/gtest.h>

#include <filesystem>

#include "checker/checker_rig.h"
#include "checks/checks.h"

namespace upsift {
namespace {

// The VIRUS cells: bright for exit level 0, grey for no scan, any other passing code or a scanner
// failure.
const std::string kBrightVirus = "\x1b[0;1;42m VIRUS\x1b[0;1;42m \xB3\x1b[0m";
const std::string kGreyVirus = "\x1b[0;1;30;42m VIRUS\x1b[0;1;42m \xB3\x1b[0m";

// Red blocks, then the message in bright red at its place.
const std::string kBrightRed = "\x1b[0;31m\x1b[8;5H\xDB\xDB\xDB\xDB\xDB\x1b[0;1;31m\x1b[8;13H" +
                               std::string(59, ' ') + "\x1b[8;13H";

bool sent(const CheckerRig& rig, const std::string& text) {
  return rig.port.sent.find(text) != std::string::npos;
}

// Counts the records in an error report by their opening text. Each search starts one past the
// last hit; an empty report gives 0.
int records(const std::string& report) {
  int n = 0;
  for (size_t at = report.find("Upload attempt for "); at != std::string::npos;
       at = report.find("Upload attempt for ", at + 1)) {
    ++n;
  }
  return n;
}

// A program upload runs only the scanner on the file itself. An archive first runs the
// whole-archive extraction, then the scanner over *.*.
TEST(Scan, CommandLinesForProgramsAndArchives) {
  struct Case {
    std::string upload, tester;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"C:\\UP\\TOOL.EXE", "SCAN", {"SCAN C:\\UP\\TOOL.EXE /A /NOBREAK /NOMEM /NOPAUSE /SUB"}},
      {"C:\\UP\\TOOL.COM", "MYSCAN /X", {"MYSCAN /X C:\\UP\\TOOL.COM"}},
      {"C:\\UP\\GAMES.ZIP",
       "SCAN",
       {"PKUNZIP -o C:\\UP\\GAMES.ZIP *.*", "SCAN *.* /a /nobreak /nomem /nopause /sub"}},
      {"C:\\UP\\GAMES.ARJ", "MYSCAN /X", {"ARJ e -y C:\\UP\\GAMES.ARJ *.*", "MYSCAN /X *.*"}},
      {"C:\\UP\\GAMES.LZH",
       "SCAN",
       {"LHA x C:\\UP\\GAMES.LZH *.*", "SCAN *.* /a /nobreak /nomem /nopause /sub"}},
      {"C:\\UP\\GAMES.ARC",
       "SCAN",
       {"PKUNPAK C:\\UP\\GAMES.ARC *.*", "SCAN *.* /a /nobreak /nomem /nopause /sub"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upload);
    CheckerRig rig;
    rig.set_upload(c.upload, "bytes");
    rig.state.VirusTester = c.tester;
    rig.state.StatusLine = "x";
    rig.dir.write("c/UPWORK1/STALE.TXT", "left by the GIF check");
    // Only program uploads expect a single line, so the line count tells the two kinds apart.
    bool program = c.lines.size() == 1;
    if (!program) {
      // The extraction's answer checks that the work directory was emptied first, then leaves a
      // member for the later assertion.
      rig.interpreter.answer(0, [&] {
        EXPECT_FALSE(rig.host_exists("c/UPWORK1/STALE.TXT"));
        rig.dir.write("c/UPWORK1/MEMBER.TXT", "unpacked");
      });
    }
    rig.interpreter.answer(0, [&] {
      // The scanner may write over all 25 rows of the local screen.
      EXPECT_EQ(rig.screen.band_bottom(), program ? 25 : 23);
      rig.screen.set_cursor(2, 1);
      rig.screen.write("scanner output");
    });
    scan(rig.c);
    EXPECT_EQ(rig.interpreter.lines, c.lines);
    EXPECT_EQ(rig.state.StatusLine, "x" + kBrightVirus);
    EXPECT_TRUE(sent(rig, "\x1b[0;1;32mScanning For Known \x1b[0;1;33mViruses"));
    EXPECT_TRUE(sent(rig, "\x1b[8;13HPassed Virus Test"));
    // Redrawn on the local screen whatever the format, and the window back to 23 rows.
    EXPECT_EQ(static_cast<uint8_t>(rig.screen.cell(2, 1).ch), 0xC9);
    EXPECT_EQ(rig.screen.band_bottom(), 23);
    // UploadExt is the upload name's last three characters, so the extension is not changed by the
    // scan.
    EXPECT_EQ(rig.state.UploadExt, c.upload.substr(c.upload.size() - 3));
    if (!program) {
      EXPECT_TRUE(rig.host_exists("c/UPWORK1/MEMBER.TXT"));  // for the age test
    }
  }
}

// Neither GIF nor TXT is an archive or a program, so scan returns with a grey cell before it
// announces anything.
TEST(Scan, NotScanned) {
  for (const char* upload : {"C:\\UP\\PIC.GIF", "C:\\UP\\README.TXT"}) {
    CheckerRig rig;
    rig.set_upload(upload, "x");
    rig.state.VirusTester = "SCAN";
    scan(rig.c);
    EXPECT_TRUE(rig.interpreter.lines.empty());
    EXPECT_EQ(rig.state.StatusLine, kGreyVirus);
  }
}

// A blank or all-space tester counts as not configured. Programs run nothing, but an archive is
// still unpacked for the later checks, and the band never leaves 23.
TEST(Scan, NoTesterConfiguredNeverRunsTheUpload) {
  struct Case {
    std::string upload, tester;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"C:\\UP\\TOOL.EXE", "", {}},
      {"C:\\UP\\TOOL.COM", "   ", {}},
      {"C:\\UP\\GAMES.ZIP", "", {"PKUNZIP -o C:\\UP\\GAMES.ZIP *.*"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upload);
    CheckerRig rig;
    rig.set_upload(c.upload, "MZ");
    rig.state.VirusTester = c.tester;
    scan(rig.c);
    EXPECT_EQ(rig.interpreter.lines, c.lines);
    EXPECT_TRUE(sent(rig, "No Virus Tester Configured"));
    EXPECT_EQ(rig.state.StatusLine, kGreyVirus);
    EXPECT_EQ(rig.screen.band_bottom(), 23);
  }
}

// Exit code 3 is none of 1, 2 or 255, so it passes, but passed gives a grey cell because the code
// is not 0.
TEST(Scan, OtherPassingCodeGivesAGreyCell) {
  CheckerRig rig;
  rig.set_upload("C:\\UP\\TOOL.EXE", "MZ");
  rig.state.VirusTester = "SCAN";
  rig.interpreter.answer(3);
  scan(rig.c);
  EXPECT_TRUE(sent(rig, "Passed Virus Test"));
  EXPECT_EQ(rig.state.StatusLine, kGreyVirus);
}

// One infected run: the BAD FILES value, whether the COPY succeeds, the expected lines and
// message, where the upload ends up, and how many report records are written.
struct VirusCase {
  const char* name;
  std::string bad_files;
  bool copy_works;
  std::vector<std::string> lines;
  std::string text;
  bool in_upload_dir, in_junk;
  int records;
};

TEST(Scan, VirusFound) {
  const std::string scanner = "SCAN C:\\UP\\TOOL.EXE /A /NOBREAK /NOMEM /NOPAUSE /SUB";
  const std::string copy = "COPY C:\\UP\\TOOL.EXE C:\\JUNK\\TOOL.EXE >NUL";
  // Trace: MOVE and empty both copy the file to JUNK under its own name, so the message names no
  // other file. DELETE runs no COPY. When the copy fails, the file stays in UP.
  const VirusCase cases[] = {
      {"MOVE",
       "MOVE",
       true,
       {scanner, copy},
       "Virus Detected! File Moved OFFLINE for Sysop Review.",
       false,
       true,
       2},
      {"left in place otherwise",
       "",
       true,
       {scanner, copy},
       "Virus Detected! File Moved OFFLINE for Sysop Review.",
       false,
       true,
       1},
      {"DELETE", "DELETE", true, {scanner}, "Virus Detected! File Exterminated.", false, false, 2},
      {"copy failed",
       "",
       false,
       {scanner, copy},
       "Virus Detected! File could not be moved OFFLINE.",
       true,
       false,
       1},
  };
  for (const VirusCase& c : cases) {
    SCOPED_TRACE(c.name);
    CheckerRig rig;
    rig.set_upload("C:\\UP\\TOOL.EXE", "MZ infected");
    rig.dir.mkdir("c/JUNK");
    rig.state.VirusTester = "SCAN";
    rig.state.BadFiles = c.bad_files;
    // The scanner answers 1, so infected runs; the next answer is for the COPY that move_to_junk
    // issues.
    rig.interpreter.answer(1);
    rig.interpreter.answer(0, [&] {
      if (c.copy_works)
        std::filesystem::copy(rig.host("c/UP/TOOL.EXE"), rig.host("c/JUNK/TOOL.EXE"),
                              std::filesystem::copy_options::overwrite_existing);
    });
    EXPECT_EQ(rig.exit_code_of([&] { scan(rig.c); }), 1);
    EXPECT_EQ(rig.interpreter.lines, c.lines);
    std::string report = rig.dir.read("c/JUNK/ERRORS.RPT");
    EXPECT_NE(report.find("\r\n" + c.text + "\r\n"), std::string::npos) << report;
    EXPECT_EQ(records(report), c.records) << report;
    EXPECT_TRUE(sent(rig, kBrightRed + c.text));
    EXPECT_EQ(rig.host_exists("c/UP/TOOL.EXE"), c.in_upload_dir);
    EXPECT_EQ(rig.host_exists("c/JUNK/TOOL.EXE"), c.in_junk);
  }
}

// With BAD FILES=DELETE the caller is told the virus was exterminated only when the upload
// is gone; an upload that cannot be deleted is named as such, and bad's own attempt and
// record follow.
TEST(Scan, VirusThatCannotBeDeletedIsNotCalledExterminated) {
  CheckerRig rig;
  rig.set_upload("C:\\UP\\TOOL.EXE", "MZ infected");
  rig.dir.mkdir("c/JUNK");
  rig.state.VirusTester = "SCAN";
  rig.state.BadFiles = "DELETE";
  rig.interpreter.answer(1);
  // Two removals fail: the first makes delete_infected_upload return false, and the second is
  // bad's own attempt. That is why both failure texts appear and the file remains.
  rig.files->fail_next("remove", "TOOL.EXE");
  rig.files->fail_next("remove", "TOOL.EXE");
  EXPECT_EQ(rig.exit_code_of([&] { scan(rig.c); }), 1);
  std::string report = rig.dir.read("c/JUNK/ERRORS.RPT");
  EXPECT_NE(report.find("\r\nVirus Detected! File could not be deleted.\r\n"), std::string::npos)
      << report;
  EXPECT_NE(report.find("\r\nCould not be deleted\r\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("Exterminated"), std::string::npos) << report;
  EXPECT_TRUE(sent(rig, "Not Deleted"));
  EXPECT_TRUE(rig.host_exists("c/UP/TOOL.EXE"));
}

// Each scanner failure code runs once on line and once locally; the default upload is an archive,
// so the first answer is its extraction.
TEST(Scan, ScannerFailure) {
  for (int code : {2, 255}) {
    for (int local : {0, 1}) {
      SCOPED_TRACE("code " + std::to_string(code) + (local ? " local" : " remote"));
      CheckerRig rig;
      rig.dir.mkdir("c/JUNK");
      rig.state.VirusTester = "SCAN";
      rig.state.BadFiles = "DELETE";
      rig.session.LocalMode = static_cast<int16_t>(local);
      rig.interpreter.answer(0);
      rig.interpreter.answer(code);
      // Trace: remotely, bad exits with 1 and, with DELETE, removes the upload. Locally, CLEANUP
      // then LEAVE return 0, keep the upload and write only the one rejection record.
      int exit_code = rig.exit_code_of([&] { scan(rig.c); });
      std::string report = rig.dir.read("c/JUNK/ERRORS.RPT");
      EXPECT_NE(report.find("\r\nAbnormal Termination of Scan. (Program Error)\r\n"),
                std::string::npos);
      EXPECT_EQ(rig.state.StatusLine, kGreyVirus);
      EXPECT_FALSE(rig.host_exists("c/UPWORK1"));  // cleaned up either way
      if (local) {
        EXPECT_EQ(exit_code, 0);  // back to the BBS without a verdict
        EXPECT_TRUE(rig.host_exists("c/UP/GAMES.ZIP"));
        EXPECT_EQ(records(report), 1);
      } else {
        EXPECT_EQ(exit_code, 1);
        EXPECT_FALSE(rig.host_exists("c/UP/GAMES.ZIP"));
        EXPECT_TRUE(sent(rig, kBrightRed + "Abnormal Termination of Scan. (Program Error)"));
      }
    }
  }
}

}  // namespace
}  // namespace upsift
