// [tools.host] entries for the archivers: the sysop's command runs in place of the Linux
// tool, with the stand-in's arguments after its own words.
#include <gtest/gtest.h>

#include "board.h"

namespace upsift::whole_run {
namespace {

TEST(HostTools, AnArchiversEntryRunsInPlaceOfTheTool) {
  for (bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "unzip replaced by one that answers 9" : "the real unzip");
    Board board;
    board.zip("GAMES.ZIP", {{"README.TXT", "Read me first.\r\n"}});
    // A tool that answers 9 (unzip's "archive not found") whatever it is given.
    if (replaced) board.host_tools.push_back("unzip = \"sh -c \\\"exit 9\\\" unzip\"");
    RunResult r = board.run(RunOptions{CallerLine::Pty, {"NODE=1", "FILE=C:\\UP\\GAMES.ZIP"}, ""});
    if (!replaced) {
      EXPECT_EQ(r.exit_code, 0) << diagnostics(r);
    } else {
      EXPECT_EQ(r.exit_code, 1) << diagnostics(r);
      EXPECT_TRUE(has(board.read("c/JUNK/ERRORS.RPT"), "ZIP Error: 9"))
          << board.read("c/JUNK/ERRORS.RPT");
    }
  }
}

}  // namespace
}  // namespace upsift::whole_run
