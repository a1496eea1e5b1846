// The carrier-loss exit on the fake port, and the orderly return to the BBS.
#include <gtest/gtest.h>

#include "terminal/terminal_test_support.h"

namespace upsift {
namespace {

// The loss screen: row 3 holds the framed notice, blinking bright red stars around white.
void expect_loss_screen(const LocalScreen& screen) {
  // CARRIER clears rows 1 to 23, homes the cursor and feeds two new lines, so row 1 stays blank
  // and the notice lands on row 3.
  EXPECT_EQ(screen_row(screen, 1), "");
  EXPECT_EQ(screen_row(screen, 3), std::string(26, ' ') + "* Loss of Carrier Detected *");
  // Colour 28 is 12 plus the blink value 16, attribute 0x8C. The 26 leading blanks are written in
  // that colour too, so column 26 already shows 8C before the star in column 27.
  EXPECT_EQ(screen_attrs(screen, 3, 26, 4), "8C 8C 0F 0F");
  // " Loss of Carrier Detected " is 26 characters filling columns 28 to 53, so the closing star
  // sits in column 54.
  EXPECT_EQ(screen_attrs(screen, 3, 52, 3), "0F 0F 8C");
  // Three new lines after the notice take the cursor from row 3 to row 6.
  EXPECT_EQ(screen.cursor_row(), 6);
}

TEST(Carrier, DroppedAtByteNEndsWithLossScreenAndExit62) {
  TerminalRig rig;
  rig.terminal.PUTS("earlier text\r\n");
  // The expected output below holds exactly seven more bytes, ESC [ 0 ; 1 ; 3. The next carrier
  // check fails, so the rest of the white sequence never goes out.
  rig.port.drop_carrier_at = rig.port.sent.size() + 7;
  const int code = rig.exit_code_of([&] { rig.terminal.CPRINT("}Archive Passed", 0, 1); });
  EXPECT_EQ(code, 62);
  EXPECT_EQ(rig.port.sent, "earlier text\r\n\x1b[0;1;3");
  EXPECT_EQ(rig.port.closes, 1);
  // WAIT(1) inside CARRIER becomes 1000 ms: llround(1 * 1000.0 * scale) with the rig's scale.
  EXPECT_EQ(rig.clock.slept_ms(), 1000);
  expect_loss_screen(rig.screen);
}

TEST(Carrier, LocalSessionNeverAsks) {
  TerminalRig rig;
  rig.session.LocalMode = 1;
  // PUTS asks the port only when the session is remote, so even a carrier already gone at byte 0
  // is never noticed locally.
  rig.port.drop_carrier_at = 0;
  rig.terminal.CPRINT("hello", 0, 1);
  EXPECT_EQ(rig.port.carrier_checks, 0);
  EXPECT_EQ(screen_row(rig.screen, 1), "hello");
}

TEST(Leave, ReleasesThePortClearsTheStatusLinesAndKeepsTheText) {
  TerminalRig rig;
  rig.session.DefaultColor = 0;
  // Cells in the sysop's colour on rows 24 and 25, so the test can show that LEAVE clears them.
  rig.screen.set_cell(24, 5, {'x', 0x1F});
  rig.screen.set_cell(25, 80, {'y', 0x1F});
  rig.terminal.PUTS("Tests Complete.\r\n");
  rig.screen.show_cursor(false);
  EXPECT_EQ(rig.exit_code_of([&] { rig.terminal.LEAVE(); }), 0);
  EXPECT_EQ(rig.port.closes, 1);
  EXPECT_EQ(screen_row(rig.screen, 1), "Tests Complete.");
  EXPECT_EQ(screen_row(rig.screen, 24), "");
  EXPECT_EQ(screen_row(rig.screen, 25), "");
  // With DefaultColor 0, local_default_color stores 15, and rows 24 and 25 are cleared in
  // attribute 0x0F.
  EXPECT_EQ(screen_attrs(rig.screen, 25, 80, 1), "0F");
  EXPECT_EQ(rig.screen.cursor_row(), 24);
  EXPECT_EQ(rig.screen.cursor_col(), 1);
  EXPECT_TRUE(rig.screen.cursor_visible());
  EXPECT_EQ(rig.screen.band_bottom(), 25);
}

TEST(Leave, LocalSessionLeavesThePortAlone) {
  TerminalRig rig;
  rig.session.LocalMode = 1;
  rig.session.DefaultColor = 3;
  EXPECT_EQ(rig.exit_code_of([&] { rig.terminal.LEAVE(); }), 0);
  // LEAVE closes the port only for a remote session.
  EXPECT_EQ(rig.port.closes, 0);
  EXPECT_EQ(rig.screen.attribute(), 0x03);
}

}  // namespace
}  // namespace upsift
