// The description check through the scripted interpreter: the extraction and the COPY runs
// are played by the answers, the rewriting happens on the rig's drive.
#include <gtest/gtest.h>

#include "checker/checker_rig.h"
#include "checks/checks.h"
#include "checks/diz.h"

namespace upsift {
namespace {

// Expected DIZ cells, each appended after the "x" that DizRig puts in StatusLine.
const std::string kBrightCell = "\x1b[0;1;42m DIZ\x1b[0;1;42m \xB3\x1b[0m";
const std::string kGreyCell = "\x1b[0;1;30;42m DIZ\x1b[0;1;42m \xB3\x1b[0m";
// On PCB, continuation lines start with 31 blanks and "| ", the same prefix format_diz uses.
const std::string kPcbPrefix = std::string(31, ' ') + "| ";

// DizRig picks the board type and marks the screen as drawn.
struct DizRig : CheckerRig {
  explicit DizRig(const std::string& bbs_type = "LOCAL") {
    session.BbsType = bbs_type;
    state.StatusLine = "x";
    // ExitLevel starts at 1, so a bright cell proves diz reset it to 0 before judging.
    state.ExitLevel = 1;
  }
  /// The extraction leaves these files in the work directory.
  void archive_holds(std::vector<std::pair<std::string, std::string>> files) {
    // One answer plays the whole extraction, and every listed file appears in the work directory
    // at once.
    interpreter.answer(FakeCommandInterpreter::Answer{std::nullopt, [this, files] {
                                                        for (const auto& [name, bytes] : files)
                                                          dir.write("c/UPWORK1/" + name, bytes);
                                                      }});
  }
  /// COPY of a work file to a DOS path: played by the next answer.
  void copy_works(const std::string& from, const std::string& to) {
    // The work file is copied to the DOS target when the COPY answer plays. The target is "C:\\UP"
    // or an UPDESC= file path.
    interpreter.answer(FakeCommandInterpreter::Answer{
        std::nullopt, [this, from, to] { files->copy("C:\\UPWORK1\\" + from, to); }});
  }
};

TEST(Diz, NotApplicable) {
  // Two ways to skip the check: an upload that is no archive, and ExtractDiz "NO". Neither runs a
  // command, and both get the grey cell.
  for (const auto& [upload, setting] :
       {std::pair<std::string, std::string>{"C:\\UP\\PIC.GIF", ""}, {"C:\\UP\\GAMES.ZIP", "NO"}}) {
    SCOPED_TRACE(upload + " " + setting);
    DizRig rig;
    rig.set_upload(upload, "x");
    rig.state.ExtractDiz = setting;
    diz(rig.c);
    EXPECT_TRUE(rig.interpreter.lines.empty());
    EXPECT_EQ(rig.state.StatusLine, "x" + kGreyCell);
  }
}

TEST(Diz, ExtractionLineForEachFormat) {
  struct Case {
    std::string upload, line;
  };
  // The ZIP and ARC lines separate the two names with two blanks, the ARJ and LZH lines with one.
  // The LZH line has no >NUL because its tool's output stays on screen.
  const Case cases[] = {
      {"C:\\UP\\GAMES.ZIP", "PKUNZIP C:\\UP\\GAMES.ZIP FILE_ID.DIZ  DESC.SDI >NUL"},
      {"C:\\UP\\GAMES.ARC", "PKUNPAK C:\\UP\\GAMES.ARC FILE_ID.DIZ  DESC.SDI >NUL"},
      {"C:\\UP\\GAMES.ARJ", "ARJ e -y C:\\UP\\GAMES.ARJ FILE_ID.DIZ DESC.SDI >NUL"},
      {"C:\\UP\\GAMES.LZH", "LHA x C:\\UP\\GAMES.LZH FILE_ID.DIZ DESC.SDI"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.upload);
    DizRig rig;
    rig.set_upload(k.upload, "archive");
    // Stale descriptions in the upload directory must be removed even when the archive holds no
    // description.
    rig.dir.write("c/UP/FILE_ID.DIZ", "stale");
    rig.dir.write("c/UP/DESC.SDI", "stale");
    rig.state.ExtractDiz = "";  // empty runs the check
    diz(rig.c);
    EXPECT_EQ(rig.interpreter.lines, std::vector<std::string>{k.line});
    EXPECT_FALSE(rig.host_exists("c/UP/FILE_ID.DIZ"));
    EXPECT_FALSE(rig.host_exists("c/UP/DESC.SDI"));
    EXPECT_EQ(rig.state.StatusLine, "x" + kBrightCell);
    EXPECT_NE(rig.port.sent.find("No FILE_ID.DIZ or DESC.SDI Description File Found."),
              std::string::npos);
  }
}

// On a "GAP" board the width is 72, and both files are found. DESC.SDI is handled and copied
// first, then deleted from the upload directory once FILE_ID.DIZ turns up, so only the rewritten
// FILE_ID.DIZ is left.
TEST(Diz, BothFilesOnAnotherBoardLeaveFileIdDiz) {
  DizRig rig("GAP");
  rig.state.NewestText = "January, 1993.";
  // The first line "GAMES 1.0" stays as it is. "A game of" and "skill." join into one body line
  // within 72 characters, and the newest-file line follows because NewestText is set.
  rig.archive_holds({{"FILE_ID.DIZ", "GAMES 1.0\r\nA game of\r\nskill.\r\n"},
                     {"DESC.SDI", "Games\r\nOlder text\r\n"}});
  // The copies are queued in the order diz runs them: DESC.SDI first.
  rig.copy_works("DESC.SDI", "C:\\UP");
  rig.copy_works("FILE_ID.DIZ", "C:\\UP");
  diz(rig.c);
  EXPECT_EQ(
      rig.interpreter.lines,
      (std::vector<std::string>{"PKUNZIP C:\\UP\\GAMES.ZIP FILE_ID.DIZ  DESC.SDI >NUL",
                                "COPY DESC.SDI C:\\UP >NUL", "COPY FILE_ID.DIZ C:\\UP >NUL"}));
  // DESC.SDI was removed from the upload directory after FILE_ID.DIZ was found.
  EXPECT_FALSE(rig.host_exists("c/UP/DESC.SDI"));
  EXPECT_EQ(rig.dir.read("c/UP/FILE_ID.DIZ"),
            "GAMES 1.0\r\nA game of skill. \r\nNewest File in Archive: January, 1993.\r\n");
  // The message shown is from the last format_diz run, which was FILE_ID.DIZ's.
  EXPECT_NE(rig.port.sent.find("FILE_ID.DIZ \x1b[0;1;32mFile Extracted and Updated to:"),
            std::string::npos);
  EXPECT_EQ(rig.state.StatusLine, "x" + kBrightCell);
}

// On PCB the first line becomes a list line: the upload's name and length, then a date, then the
// description's first line. The rewritten file goes to the UPDESC= path instead of the upload
// directory.
TEST(Diz, PcboardListLineGoesToTheUpdescFile) {
  struct Case {
    const char* name;
    std::string updesc, use_upload_date, newest_date, newest_text;
    std::string first_line, last_line;
  };
  const std::string head = "GAMES.ZIP          18  ";
  // With NewestDate 01-15-1993 the list line shows 01-15-93, and the newest-file line ends the
  // body. UseUploadDate "YES" takes the date from the rig's clock, expected as 07-04-94. No date
  // at all leaves ten blanks. With no UPDESC= nothing is copied.
  const Case cases[] = {
      {"age test's date", "C:\\PCB\\UPDESC.TXT", "", "01-15-1993", "January, 1993.",
       head + "01-15-93  GAMES 1.0", kPcbPrefix + "Newest File in Archive: January, 1993."},
      {"upload date", "C:\\PCB\\UPDESC.TXT", "YES", "", "", head + "07-04-94  GAMES 1.0",
       kPcbPrefix + "A game of skill. "},
      {"no date at all", "C:\\PCB\\UPDESC.TXT", "", "", "", head + "          GAMES 1.0",
       kPcbPrefix + "A game of skill. "},
      {"no UPDESC=", "", "", "", "", "", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    DizRig rig("PCB");
    rig.dir.mkdir("c/PCB");
    rig.state.UploadDescFile = k.updesc;
    rig.state.UseUploadDate = k.use_upload_date;
    rig.state.NewestDate = k.newest_date;
    rig.state.NewestText = k.newest_text;
    rig.archive_holds({{"FILE_ID.DIZ", "GAMES 1.0\r\nA game of\r\nskill.\r\n"}});
    // A COPY answer is queued only when a COPY is expected.
    if (!k.updesc.empty()) rig.copy_works("FILE_ID.DIZ", k.updesc);
    diz(rig.c);
    // The extraction alone runs without UPDESC=, and the extraction plus COPY run with it.
    EXPECT_EQ(rig.interpreter.lines.size(), k.updesc.empty() ? 1u : 2u);
    if (k.updesc.empty()) continue;
    EXPECT_EQ(rig.interpreter.lines[1], "COPY FILE_ID.DIZ " + k.updesc + " >NUL");
    std::string text = rig.dir.read("c/PCB/UPDESC.TXT");
    EXPECT_EQ(text.substr(0, text.find("\r\n")), k.first_line);
    std::string body = text.substr(text.find("\r\n") + 2);
    // The trailing CRLF is dropped so the last line can be taken after the final '\n'.
    if (body.size() >= 2 && body.substr(body.size() - 2) == "\r\n") body.resize(body.size() - 2);
    EXPECT_EQ(body.substr(body.rfind('\n') == std::string::npos ? 0 : body.rfind('\n') + 1),
              k.last_line);
  }
}

// An empty file is still rewritten, into an empty first line and a CRLF, and it gets the extracted
// message. A missing file answers "" and is not created.
TEST(Diz, FormatDizRewritesInPlace) {
  DizRig rig("LOCAL");
  rig.dir.write("c/UPWORK1/DESC.SDI", "");  // an empty description file
  EXPECT_EQ(format_diz(rig.c, "DESC.SDI"), "}DESC.SDI `File Extracted");
  EXPECT_EQ(rig.dir.read("c/UPWORK1/DESC.SDI"), "\r\n");
  EXPECT_EQ(format_diz(rig.c, "FILE_ID.DIZ"), "");  // not there: nothing happens
  EXPECT_FALSE(rig.host_exists("c/UPWORK1/FILE_ID.DIZ"));
}

// Sixty body lines at the width of 45 leave a first line plus ten wrapped lines. With that many
// lines there is no room, and the newest-file line is not added even though NewestText is set.
TEST(Diz, TenWrappedLinesLeaveNoRoomForTheNewestFile) {
  DizRig rig("LOCAL");
  rig.state.NewestText = "January, 1993.";
  std::string long_text = "TITLE\r\n";
  for (int i = 0; i < 60; ++i) long_text += "word" + std::to_string(i) + " and more\r\n";
  rig.dir.write("c/UPWORK1/FILE_ID.DIZ", long_text);
  EXPECT_EQ(format_diz(rig.c, "FILE_ID.DIZ"), "}FILE_ID.DIZ `File Extracted");
  std::string text = rig.dir.read("c/UPWORK1/FILE_ID.DIZ");
  size_t line_ends = 0;
  // This counts CRLF pairs. Each search starts one past the last pair found.
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 1)) {
    ++line_ends;
  }
  EXPECT_EQ(line_ends, 11u);  // the first line and ten wrapped lines
  EXPECT_EQ(text.find("Newest File"), std::string::npos);
}

}  // namespace
}  // namespace upsift
