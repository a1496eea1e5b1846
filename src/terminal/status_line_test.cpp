// The sysop's status lines, cell by cell with their colours, and what they leave behind.
#include <gtest/gtest.h>

#include "terminal/terminal_test_support.h"

namespace upsift {
namespace {

// The session fields that the two lines show, and a clock at 10:07:30 for the time field.
struct StatusRig : TerminalRig {
  StatusRig() {
    clock.set({1994, 3, 1, 10, 7, 30});
    session.BbsType = "PCB";
    session.NodeNumber = 1;
    session.DoorName = "Upsift";
    session.UserName = "JOHN SMITH";
    session.DoorStartTime = "10:00";
    session.ConnectBaud = 14400;
    session.ComPort = 1;
    session.TimesOn = 12;
    session.SecurityLevel = 10;
    session.Uploads = 3;
    session.Downloads = -4;
    session.SessionStart = terminal.GETTIME();
  }
  // The cases expect the minutes field to show exactly this count, so no credit is added.
  void minutes_left(int minutes) {
    session.TimeLeft = static_cast<int16_t>(minutes);
    session.TimeCredit = 0;
  }
};

// The same padding STATUS applies to each line before writing it.
std::string padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

TEST(Status, RowsTwentyFourAndTwentyFiveCellByCell) {
  const struct {
    int minutes;
    const char* field;
    const char* colour;
  } cases[] = {{5, "   5 ", "40"}, {12, "  12 ", "30"}, {123, " 123 ", "30"}};
  for (const auto& c : cases) {
    StatusRig rig;
    rig.minutes_left(c.minutes);
    rig.terminal.STATUS();
    std::string row24 = padded(" Node 1  \xFE Upsift \xFE  John Smith on 10:00 at 14400 baud.");
    // The minutes field overwrites columns 75 to 79 of the padded line.
    row24.replace(74, 5, c.field);
    EXPECT_EQ(rig.screen.row_text(24), row24) << c.minutes;
    const std::string field_attrs =
        std::string(c.colour) + " " + c.colour + " " + c.colour + " " + c.colour + " " + c.colour;
    // Column 80 keeps the line's 1F, because the field covers only columns 75 to 79.
    EXPECT_EQ(screen_attrs(rig.screen, 24, 73, 8), "1F 1F " + field_attrs + " 1F");
    // sign_blank puts a blank before a number that is not negative but none before -4, hence
    // "DL:-4".
    std::string row25 = padded(" Port 1  ON: 12  SL: 10  UL: 3  DL:-4  [End]=Keys  RAM=345k");
    row25.replace(74, 5, "10:07");
    EXPECT_EQ(rig.screen.row_text(25), row25);
    EXPECT_EQ(screen_attrs(rig.screen, 25, 1, 1), "1F");
    // Only the colon in column 77 is drawn in colour 31 on 1, which adds the blink value to bright
    // white: 9F.
    EXPECT_EQ(screen_attrs(rig.screen, 25, 74, 7), "1F 1F 1F 9F 1F 1F 1F");
  }
}

TEST(Status, RestoresCursorColourAndBandAndHidesTheCursor) {
  StatusRig rig;
  rig.minutes_left(30);
  rig.terminal.PUTS("\x1b[0;5;1;37mhello");
  const std::string before = rig.screen.dump().substr(0, 23 * 81);
  // STATUS saves the cursor and colour, draws, then restores them and the band 1 to 23.
  rig.terminal.STATUS();
  EXPECT_EQ(rig.screen.cursor_row(), 1);
  EXPECT_EQ(rig.screen.cursor_col(), 6);
  int fg = 0;
  int bg = 0;
  rig.terminal.GETCOLOR(fg, bg);
  EXPECT_EQ(fg, 31);
  EXPECT_EQ(bg, 0);
  EXPECT_EQ(rig.screen.band_top(), 1);
  EXPECT_EQ(rig.screen.band_bottom(), 23);
  // The cursor stays hidden: STATUS hides it and never shows it again.
  EXPECT_FALSE(rig.screen.cursor_visible());
  EXPECT_EQ(rig.screen.dump().substr(0, 23 * 81), before);
}

TEST(Status, KeyboardSessionAndLongNamesAndLocalBoard) {
  StatusRig rig;
  rig.minutes_left(30);
  rig.session.LocalMode = 1;
  rig.session.UseFossil = 1;
  rig.session.UserName = "a very long name indeed that runs on and on past the end";
  rig.terminal.STATUS();
  const std::string row24 = rig.screen.row_text(24);
  const std::string full =
      " Node 1  \xFE Upsift \xFE  A Very Long Name Indeed That Runs On And On Past The End on "
      "10:00 at the Keyboard.";
  EXPECT_EQ(row24.substr(0, 74), full.substr(0, 74));
  // The line is cut at 80 columns, and the minutes field covers 75 to 79, so only column 80 of the
  // tail can be compared.
  EXPECT_EQ(row24[79], full[79]);  // column 80 shows the text again; past it, nothing
  // UseFossil puts "F" in column 1 in place of a blank.
  EXPECT_EQ(rig.screen.row_text(25).substr(0, 6), "FPort ");

  StatusRig board;
  board.session.BbsType = "LOCAL";
  // A "LOCAL" board returns before TIMECHK, so nothing is drawn and ClockNow stays 0.
  board.terminal.STATUS();
  EXPECT_EQ(screen_row(board.screen, 24), "");
  EXPECT_EQ(board.session.ClockNow, 0);
}

TEST(Status, KeyboardTextWhenLocal) {
  StatusRig rig;
  rig.minutes_left(30);
  rig.session.LocalMode = 1;
  rig.terminal.STATUS();
  // A local session shows "the Keyboard." where a remote one shows its baud rate.
  EXPECT_EQ(rig.screen.row_text(24).substr(0, 57),
            " Node 1  \xFE Upsift \xFE  John Smith on 10:00 at the Keyboard.");
}

}  // namespace
}  // namespace upsift
