// The ZIP comment through the scripted interpreter.
#include <gtest/gtest.h>

#include "checker/checker_rig.h"
#include "checks/checks.h"
#include "platform/fake_archive_census.h"

namespace upsift {
namespace {

// The two cells differ only in the ";30" of the grey one.
const std::string kBrightCell = "\x1b[0;1;42m COMMENT\x1b[0;1;42m \xB3\x1b[0m";
const std::string kGreyCell = "\x1b[0;1;30;42m COMMENT\x1b[0;1;42m \xB3\x1b[0m";

// `lines` are the commands the interpreter must see, `cell` the text added to the status line (""
// means no cell), and `shown` the text sent to the port. An empty `shown` means the announcement
// must not be sent.
struct Case {
  const char* name;
  std::string upload, setting;
  bool comment_file;
  std::vector<std::string> lines;
  std::string cell, shown;
  // RECOM's answer and the comment the upload holds afterwards (nothing: no ZIP).
  std::optional<int> recom = 0;
  std::optional<std::string> comment_after = std::nullopt;
};

TEST(Comments, EachSetting) {
  const std::string kBoards = "Our board's comment\r\n";
  const std::string kReplace = "RECOM -s C:\\KORVANE\\COMMENT C:\\UP\\GAMES.ZIP >NUL";
  const std::string kRemove = "RECOM C:\\UP\\GAMES.ZIP >NUL";
  const std::string kNotReplaced =
      "\x1b[0;1;31mCould Not Replace \x1b[0;1;37mZIP\x1b[0;1;31m Comments.";
  // "yes" is not the exact "YES", so nothing runs and no cell is drawn even though the
  // announcement was shown. "Comment cut short" lacks the file's final CR LF, so it does not equal
  // the board's text.
  const Case cases[] = {
      {"ARJ upload", "C:\\UP\\GAMES.ARJ", "YES", true, {}, kGreyCell, ""},
      {"NO", "C:\\UP\\GAMES.ZIP", "NO", true, {}, "", "Comments"},
      {"lower-case yes", "C:\\UP\\GAMES.ZIP", "yes", true, {}, "", "Comments"},
      {"replaced",
       "C:\\UP\\GAMES.ZIP",
       "YES",
       true,
       {kReplace},
       kBrightCell,
       "Comments Replaced...",
       0,
       kBoards},
      {"removed",
       "C:\\UP\\GAMES.ZIP",
       "YES",
       false,
       {kRemove},
       kBrightCell,
       "Comments Removed.",
       0,
       ""},
      // A change that did not happen is not shown as done.
      {"RECOM failed",
       "C:\\UP\\GAMES.ZIP",
       "YES",
       true,
       {kReplace},
       kGreyCell,
       kNotReplaced,
       3,
       "Other board's comment"},
      {"RECOM answered 0, comment unchanged",
       "C:\\UP\\GAMES.ZIP",
       "YES",
       true,
       {kReplace},
       kGreyCell,
       kNotReplaced,
       0,
       "Other board's comment"},
      {"comment cut short",
       "C:\\UP\\GAMES.ZIP",
       "YES",
       true,
       {kReplace},
       kGreyCell,
       kNotReplaced,
       0,
       "Our board's comment"},
      {"no program ran",
       "C:\\UP\\GAMES.ZIP",
       "YES",
       false,
       {kRemove},
       kGreyCell,
       "Could Not Remove \x1b[0;1;37mZIP\x1b[0;1;31m Comments.",
       std::nullopt,
       ""},
      {"no longer a ZIP",
       "C:\\UP\\GAMES.ZIP",
       "YES",
       false,
       {kRemove},
       kGreyCell,
       "Could Not Remove \x1b[0;1;37mZIP\x1b[0;1;31m Comments.",
       0,
       std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CheckerRig rig;
    FakeArchiveCensus census;
    // comment_is reports failure when no census is set, so every case needs one.
    rig.platform.census = &census;
    rig.session.KorvaneDir = "C:\\KORVANE\\";
    rig.set_upload(k.upload, "zip");
    rig.state.AddZipComments = k.setting;
    rig.state.StatusLine = "x";
    if (k.comment_file) rig.dir.write("c/KORVANE/COMMENT", kBoards);
    // The action runs when RECOM's line is executed and leaves the comment RECOM would have left.
    // A nullopt code stands for a command that gave no exit code.
    rig.interpreter.answer(
        FakeCommandInterpreter::Answer{k.recom, [&] { census.comment = k.comment_after; }});
    comments(rig.c);
    EXPECT_EQ(rig.interpreter.lines, k.lines);
    EXPECT_EQ(rig.state.StatusLine, "x" + k.cell);
    EXPECT_EQ(
        rig.port.sent.find("Removing \x1b[0;1;37mZIP\x1b[0;1;32m Comments") == std::string::npos,
        k.shown.empty());
    EXPECT_NE(rig.port.sent.find(k.shown), std::string::npos) << rig.port.sent;
    // When a command ran but the comment check failed, no success text may appear, the red colour
    // must precede WORKING's output, and the upload keeps its original bytes.
    if (k.cell == kGreyCell && !k.lines.empty()) {
      EXPECT_EQ(rig.port.sent.find("Comments Re"), std::string::npos);
      EXPECT_NE(rig.port.sent.find("\x1b[0;31m\x1b[8;5H\xDB\xDB\xDB\xDB\xDB"), std::string::npos);
      EXPECT_EQ(rig.dir.read("c/UP/GAMES.ZIP"), "zip");  // left as it is
    }
  }
}

}  // namespace
}  // namespace upsift
