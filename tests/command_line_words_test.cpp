// Whole runs whose upload names hold the door's own words. The caller chooses the name, so
// nothing in FILE= may change the session: a LOCAL in it must not turn the caller's line
// off (nor stop rejections), an INI= in it must not make the door read another KORVANE.INI
// (whose tool commands it would run), and a DIAG in it must not send the tools' output to
// the caller.
#include <gtest/gtest.h>

#include <filesystem>

#include "board.h"

namespace upsift::whole_run {
namespace {

namespace fs = std::filesystem;

const std::vector<std::pair<std::string, std::string>> kMembers = {
    {"README.TXT", "Read me first.\r\n"},
    {"GAME.EXE", std::string(3000, 'G') + "MZ game bytes"},
};

// Moves the board's C:\UP\GAMES.ZIP to a path below C:\UP (host separators).
void move_upload(const Board& board, const std::string& rel) {
  fs::path to = board.host("c/UP/" + rel);
  fs::create_directories(to.parent_path());
  fs::rename(board.host("c/UP/GAMES.ZIP"), to);
}

TEST(CommandLineWords, AnUploadNamedLocalIsCheckedOnTheCallersLine) {
  Board board;
  board.zip("GAMES.ZIP", kMembers);
  move_upload(board, "LOCAL/GAMES.ZIP");
  RunResult r =
      board.run(RunOptions{CallerLine::Pty, {"node=1", "file=C:\\UP\\LOCAL\\GAMES.ZIP"}, ""});
  ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
  EXPECT_NE(r.caller.find("Tests Complete."), std::string::npos) << diagnostics(r);
}

TEST(CommandLineWords, ADamagedUploadNamedLocalIsStillRejected) {
  Board board;
  board.zip("GAMES.ZIP", kMembers);
  board.damage("c/UP/GAMES.ZIP", 100, 30);
  move_upload(board, "LOCAL/GAMES.ZIP");
  RunResult r =
      board.run(RunOptions{CallerLine::Pty, {"NODE=1", "FILE=C:\\UP\\LOCAL\\GAMES.ZIP"}, ""});
  ASSERT_EQ(r.exit_code, 1) << diagnostics(r);
  EXPECT_FALSE(board.exists("c/UP/LOCAL/GAMES.ZIP"));
  EXPECT_NE(r.caller.find("Sorry! "), std::string::npos) << diagnostics(r);
}

TEST(CommandLineWords, AnIniNamedInTheUploadIsNeverRead) {
  Board board;
  board.zip("GAMES.ZIP", kMembers);
  // C:\UP\XINI=C:\GAMES.ZIP: the text after "INI=" names no KORVANE.INI.
  move_upload(board, "XINI=C:/GAMES.ZIP");
  RunResult r =
      board.run(RunOptions{CallerLine::Pty, {"NODE=1", "FILE=C:\\UP\\XINI=C:\\GAMES.ZIP"}, ""});
  ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
  EXPECT_NE(r.caller.find("Tests Complete."), std::string::npos) << diagnostics(r);
  EXPECT_TRUE(board.exists("c/UP/XINI=C:/GAMES.ZIP"));
}

TEST(CommandLineWords, WordsAfterTheUploadStillCount) {
  Board board;
  board.zip("GAMES.ZIP", kMembers);
  Board::Caller caller;
  caller.security_level = 255;
  board.door_sys(caller);
  // LOCAL as its own argument after FILE=, in lower case: every level is tested and the
  // caller's line stays quiet.
  RunResult r =
      board.run(RunOptions{CallerLine::Local, {"NODE=1", "FILE=C:\\UP\\GAMES.ZIP", "local"}, ""});
  ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
  EXPECT_EQ(r.screen_row_of("Tests Complete."), 20) << diagnostics(r);
  EXPECT_EQ(r.caller, "");
}

}  // namespace
}  // namespace upsift::whole_run
