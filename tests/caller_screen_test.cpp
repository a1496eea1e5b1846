// The caller's screen as a VT-style terminal shows it. The BBS's own text has left the
// cursor low on the caller's terminal when the door starts; every byte the caller then
// receives goes through a real terminal emulator (libvterm, code page 437), and the rows the
// progress screen uses must match the sysop's local screen cell by cell, character and
// colour: after a pass, after a rejection, and at the moment the caller hung up.
#include <gtest/gtest.h>

#include <filesystem>

#include "board.h"
#include "vt_screen.h"

namespace upsift::whole_run {
namespace {

constexpr int kRows = 25;
constexpr int kCols = 80;
constexpr int kComparedRows = 19;

const std::vector<std::pair<std::string, std::string>> kMembers = {
    {"README.TXT", "Read me first.\r\n"},
    {"GAME.EXE", std::string(3000, 'G') + "MZ game bytes"},
};

// What the BBS showed before it started the door: a coloured transfer report that leaves
// the cursor on row 23 and a colour set.
std::string bbs_text() {
  std::string text = "\x1b[0m\x1b[2J\x1b[H\x1b[1;33;44m";
  for (int line = 1; line <= 22; ++line) {
    text += "Transfer report line " + std::to_string(line) + ": GAMES.ZIP received.\r\n";
  }
  return text + "\x1b[0;36mChecking your upload, please wait...";
}

// The caller's terminal after the BBS's text and everything the door sent.
std::vector<std::vector<VtCell>> caller_screen(const std::string& caller_bytes) {
  VtScreen vt(kRows, kCols);
  vt.feed_cp437(bbs_text());
  EXPECT_EQ(vt.cursor_row(), 23);  // the BBS left the cursor low
  vt.feed_cp437(caller_bytes);
  return screen_cells(vt, kComparedRows, kCols);
}

struct Ending {
  const char* name;
  bool corrupt;
  int exit_code;
  const char* local_text;  // shows on the local screen at the end
};

TEST(CallerScreen, MatchesTheLocalScreenAfterAPassAndARejection) {
  const Ending endings[] = {
      {"pass", false, 0, "Tests Complete."},
      {"rejection", true, 1, "Test Failed: Archive is Corrupt!"},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.name);
    Board board;
    board.zip("GAMES.ZIP", kMembers);
    if (e.corrupt) board.damage("c/UP/GAMES.ZIP", 100, 30);
    RunResult r = board.run(RunOptions{CallerLine::Pty, {"NODE=1", "FILE=C:\\UP\\GAMES.ZIP"}, ""});
    ASSERT_EQ(r.exit_code, e.exit_code) << diagnostics(r);
    ASSERT_TRUE(r.screen_shows(e.local_text)) << diagnostics(r);
    ASSERT_EQ(r.screen.size(), 25u);
    ASSERT_EQ(r.colours.size(), 25u);
    EXPECT_EQ(
        cell_differences(dump_cells(r.screen, r.colours, kComparedRows), caller_screen(r.caller)),
        "");
  }
}

TEST(CallerScreen, MatchesTheLocalScreenWhenTheCallerHangsUp) {
  Board board;
  board.zip("GAMES.ZIP", kMembers);
  // The tester marks that it started, then takes its time: the caller hangs up meanwhile.
  board.write("slow-test", "#!/bin/sh\ntouch \"$0.started\"\nsleep 1\nexit 0\n");
  std::filesystem::permissions(board.host("slow-test"), std::filesystem::perms::owner_all);
  board.programs.push_back("PKUNZIP = \"" + board.host("slow-test") + "\"");
  RunOptions options{CallerLine::Pty, {"NODE=1", "FILE=C:\\UP\\GAMES.ZIP"}, ""};
  options.hang_up_when = board.host("slow-test.started");
  options.sysop_terminal = true;
  RunResult r = board.run(options);
  ASSERT_EQ(r.exit_code, 62) << diagnostics(r);
  ASSERT_TRUE(r.screen_shows("Loss of Carrier Detected")) << diagnostics(r);

  // The local screen as the mirror had drawn it when the line dropped.
  VtScreen local(kRows, kCols);
  local.feed_utf8(r.sysop_at_hang_up);
  std::vector<std::vector<VtCell>> local_cells = screen_cells(local, kComparedRows, kCols);
  ASSERT_EQ(local_cells[1][0].ch, "╔") << "the mirror had drawn no progress screen";
  EXPECT_EQ(cell_differences(local_cells, caller_screen(r.caller)), "");
}

}  // namespace
}  // namespace upsift::whole_run
