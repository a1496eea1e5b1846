// Whole runs on a node whose work directory still holds what a killed run left there: plain
// files, the archivers' private extraction directories, nested directories and links.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "board.h"

namespace upsift::whole_run {
namespace {

void leave_a_killed_runs_files(Board& board) {
  board.write("d/UPWORK1/README.TXT", "unpacked by the killed run");
  board.write("d/UPWORK1/X123", "");
  board.write("d/UPWORK1/.upsift-extract-Ab12Cd/GAMES/MEMBER.TXT", "half an extraction");
  board.write("d/UPWORK1/SUB/DEEP/X.TXT", "x");
  board.write("d/UPWORK1/.hidden", "h");
  // A link out of the work directory: removed, never followed.
  board.write("outside/KEEP.TXT", "not the work directory's");
  std::filesystem::create_directory_symlink(board.host("outside"), board.host("d/UPWORK1/OUT"));
}

TEST(WorkDirStart, SingleFileConversionAfterAKilledRun) {
  Board board;
  board.ini.push_back("VIRUS TESTER=TRUE");
  board.ini.push_back("CHECK DATE=NO");
  board.ini.push_back("CONVERT ARCHIVE TO=ZIP");
  leave_a_killed_runs_files(board);
  board.write("c/UP/TOOL.EXE", "MZ a small program");
  RunResult r = board.run(RunOptions{CallerLine::Pty, {"NODE=1", "FILE=C:\\UP\\TOOL.EXE"}, ""});
  ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
  EXPECT_TRUE(r.screen_shows("Tests Complete.")) << diagnostics(r);
  EXPECT_NE(r.caller.find("Upload Converted to \x1b[0;1;37mTOOL.ZIP"), std::string::npos)
      << diagnostics(r);
  EXPECT_TRUE(board.exists("c/UP/TOOL.ZIP"));
  EXPECT_FALSE(board.exists("c/UP/TOOL.EXE"));
  EXPECT_FALSE(board.exists("c/JUNK/ERRORS.RPT")) << board.read("c/JUNK/ERRORS.RPT");
  EXPECT_FALSE(board.exists("d/UPWORK1"));  // nothing is left to keep it
  EXPECT_EQ(board.read("outside/KEEP.TXT"), "not the work directory's");
}

}  // namespace
}  // namespace upsift::whole_run
