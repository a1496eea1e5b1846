// The ZIP comment through the scripted interpreter.
#include <gtest/gtest.h>

#include "checker/checker_rig.h"
#include "checks/checks.h"

namespace upsift {
namespace {

const std::string kBrightCell = "\x1b[0;1;42m COMMENT\x1b[0;1;42m \xB3\x1b[0m";
const std::string kGreyCell = "\x1b[0;1;30;42m COMMENT\x1b[0;1;42m \xB3\x1b[0m";

struct Case {
  const char* name;
  std::string upload, setting;
  bool comment_file;
  std::vector<std::string> lines;
  std::string cell, shown;
};

TEST(Comments, EachSetting) {
  const Case cases[] = {
      {"ARJ upload", "C:\\UP\\GAMES.ARJ", "YES", true, {}, kGreyCell, ""},
      {"NO", "C:\\UP\\GAMES.ZIP", "NO", true, {}, "", "Comments"},
      {"lower-case yes", "C:\\UP\\GAMES.ZIP", "yes", true, {}, "", "Comments"},
      {"replaced",
       "C:\\UP\\GAMES.ZIP",
       "YES",
       true,
       {"RECOM -s C:\\KORVANE\\COMMENT C:\\UP\\GAMES.ZIP >NUL"},
       kBrightCell,
       "Comments Replaced..."},
      {"removed",
       "C:\\UP\\GAMES.ZIP",
       "YES",
       false,
       {"RECOM C:\\UP\\GAMES.ZIP >NUL"},
       kBrightCell,
       "Comments Removed."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CheckerRig rig;
    rig.session.KorvaneDir = "C:\\KORVANE\\";
    rig.set_upload(k.upload, "zip");
    rig.state.AddZipComments = k.setting;
    rig.state.StatusLine = "x";
    if (k.comment_file) rig.dir.write("c/KORVANE/COMMENT", "Our board's comment\r\n");
    comments(rig.c);
    EXPECT_EQ(rig.interpreter.lines, k.lines);
    EXPECT_EQ(rig.state.StatusLine, "x" + k.cell);
    EXPECT_EQ(
        rig.port.sent.find("Removing \x1b[0;1;37mZIP\x1b[0;1;32m Comments") == std::string::npos,
        k.shown.empty());
    EXPECT_NE(rig.port.sent.find(k.shown), std::string::npos);
  }
}

}  // namespace
}  // namespace upsift
