// Colour-coded messages: every code, their order, the centring and the three modes, as the
// bytes the caller receives and the text the sysop sees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_helpers.h"
#include "terminal/colour_codes.h"
#include "terminal/terminal_test_support.h"

namespace upsift {
namespace {

// This is appended after the colour sequence by every "%" code.
const std::string kBlink = "\x1b[5m";

TEST(ColourCodes, EachCodeBecomesItsSequenceOrVanishes) {
  // The rule: a lone mark is the bright colour, "*" before it the normal one, "%" before it
  // the bright colour blinking and "%*" the normal one blinking; a doubled backslash is
  // black on grey and "%" before one backslash the same blinking. Seven marks times four
  // forms plus those two make the 30 codes.
  const struct {
    char mark;
    int colour;  // the ANSI foreground
  } marks[] = {{'~', 34}, {'`', 32}, {'@', 36}, {'^', 31}, {'|', 35}, {'{', 33}, {'}', 37}};
  struct Case {
    std::string code;
    std::string sequence;
  };
  std::vector<Case> cases;
  for (const auto& m : marks) {
    // Both forms begin with a reset ("0;"), and the bright form adds bold ("1;"), so no earlier
    // attribute survives a code.
    const std::string bright = "\x1b[0;1;" + std::to_string(m.colour) + "m";
    const std::string normal = "\x1b[0;" + std::to_string(m.colour) + "m";
    cases.push_back({std::string(1, m.mark), bright});
    cases.push_back({std::string("*") + m.mark, normal});
    cases.push_back({std::string("%") + m.mark, bright + kBlink});
    cases.push_back({std::string("%*") + m.mark, normal + kBlink});
  }
  cases.push_back({"\\\\", "\x1b[0;30;47m"});
  cases.push_back({"%\\", "\x1b[0;30;47m" + kBlink});
  // Seven marks in four forms make 28 codes, plus the two backslash codes: 30.
  ASSERT_EQ(cases.size(), 30u);
  for (const Case& c : cases) {
    // The brackets around the code show that nothing next to it is eaten or added.
    std::string coloured = "<" + c.code + ">";
    translate_colour_codes(coloured, true);
    EXPECT_EQ(coloured, "<" + c.sequence + ">") << c.code;
    std::string plain = "<" + c.code + ">";
    translate_colour_codes(plain, false);
    EXPECT_EQ(plain, "<>") << c.code;
  }
}

// "%^" must become blinking bright red, not "%" then bright red. A single backslash survives. In
// three backslashes the left pair matches first, leaving the third. In "**~" and "%%~" only the
// last two characters form a code, so the first mark stays.
TEST(ColourCodes, LongerCodesWinAndSingleBackslashesStay) {
  const struct {
    const char* in;
    std::string out;
  } cases[] = {
      {" - %^Duplicate Found!", " - \x1b[0;1;31m" + kBlink + "Duplicate Found!"},
      {"UPSIFT\\NOTEST", "UPSIFT\\NOTEST"},
      {"C:\\\\X", "C:\x1b[0;30;47mX"},
      {"\\\\\\", "\x1b[0;30;47m\\"},
      {"**~", "*\x1b[0;34m"},
      {"%%~", "%\x1b[0;1;34m" + kBlink},
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    translate_colour_codes(text, true);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

// An odd rest of 15 gives half 7: 32 blanks, 15 characters and 33 blanks, 80 in all. An even rest
// of 14 also gives half 7, so the line is one shorter. Only the first "||" is dropped: "b||c" has
// length 4, giving 37 and 38 blanks.
TEST(Centre, RestOfOddLengthGives80AndEvenGives79) {
  const std::string odd = centre_message("ignored||" + std::string(15, 'x'));
  EXPECT_EQ(odd, std::string(32, ' ') + std::string(15, 'x') + std::string(33, ' '));
  const std::string even = centre_message("||" + std::string(14, 'x'));
  EXPECT_EQ(even, std::string(32, ' ') + std::string(14, 'x') + std::string(33, ' '));
  EXPECT_EQ(odd.size(), 80u);
  EXPECT_EQ(even.size(), 79u);
  EXPECT_EQ(centre_message("a||b||c"), std::string(37, ' ') + "b||c" + std::string(38, ' '));
  EXPECT_EQ(centre_message("no bars"), "no bars");
}

// For a rest of 80 or 81, half is 40: 39 - 40 and 40 - 40 clamp to 0. For 79, half is 39: no
// leading blanks but one trailing blank.
TEST(Centre, LongRestGetsNoLeadingBlanks) {
  EXPECT_EQ(centre_message("||" + std::string(80, 'x')), std::string(80, 'x'));
  EXPECT_EQ(centre_message("||" + std::string(81, 'x')), std::string(81, 'x'));
  EXPECT_EQ(centre_message("||" + std::string(79, 'x')), std::string(79, 'x') + " ");
}

// REPLACST scans left to right without overlap: "aaa" gives "ba". It also never rescans what it
// inserted, so "a" becoming "aa" cannot loop. Found is -1 for a hit and 0 for none. An empty
// search string sets empty to -1 and leaves the text as it is.
TEST(Replacst, LeftToRightWithoutOverlapAndNoRescan) {
  std::string text = "aaa";
  int found = 0;
  int empty = 0;
  REPLACST(text, "aa", "b", found, empty);
  EXPECT_EQ(text, "ba");
  EXPECT_EQ(found, -1);
  EXPECT_EQ(empty, 0);
  text = "xax";
  REPLACST(text, "a", "aa", found, empty);
  EXPECT_EQ(text, "xaax");
  REPLACST(text, "q", "z", found, empty);
  EXPECT_EQ(found, 0);
  REPLACST(text, "", "z", found, empty);
  EXPECT_EQ(empty, -1);
  EXPECT_EQ(text, "xaax");
}

TEST(Cprint, ColourCallerGetsSequencesInARow) {
  TerminalRig rig;
  rig.terminal.CPRINT("`Archive Passed }CRC` Integrity Test", 0, 1);
  EXPECT_EQ(rig.port.sent,
            "\x1b[0;1;32mArchive Passed \x1b[0;1;37mCRC\x1b[0;1;32m Integrity Test\r\n");
  EXPECT_EQ(screen_row(rig.screen, 1), "Archive Passed CRC Integrity Test");
  // Column 15 is the blank after "Archive Passed" (bright green, 0A). "CRC" is white (0F), and the
  // "`" after it turns the next blank green again.
  EXPECT_EQ(screen_attrs(rig.screen, 1, 15, 5), "0A 0F 0F 0F 0A");  // bright green, white
  EXPECT_EQ(rig.screen.cursor_row(), 2);
}

TEST(Cprint, PlainCallerGetsWordsAndLocalDefaultColour) {
  TerminalRig rig;
  rig.session.ColorMode = 0;
  rig.terminal.CPRINT("`Archive Passed }CRC` Integrity Test", 0, 0);
  EXPECT_EQ(rig.port.sent, "Archive Passed CRC Integrity Test");
  // Without colour the codes vanish, and the local screen takes DefaultColor. Zero is stored back
  // as 15.
  EXPECT_EQ(rig.session.DefaultColor, 15);
  EXPECT_EQ(screen_attrs(rig.screen, 1, 1, 1), "0F");
  rig.session.DefaultColor = 3;
  rig.terminal.CPRINT("x", 0, 0);
  // The 33 characters already on row 1 put "x" in column 34, now drawn in DefaultColor 3.
  EXPECT_EQ(screen_attrs(rig.screen, 1, 34, 1), "03");
}

TEST(Cprint, DoubleGraveIsALineBreakInBothModes) {
  for (int colour : {0, 1}) {
    TerminalRig rig;
    rig.session.ColorMode = static_cast<int16_t>(colour);
    // "``" becomes CR LF before any colour code is read. So in "```" the left pair is the line
    // break and the lone third "`" is bright green, or vanishes without colour.
    rig.terminal.CPRINT("one``two```three", 0, 0);
    const std::string green = colour ? "\x1b[0;1;32m" : "";
    EXPECT_EQ(rig.port.sent, "one\r\ntwo\r\n" + green + "three");
    EXPECT_EQ(screen_row(rig.screen, 1), "one");
    EXPECT_EQ(screen_row(rig.screen, 3), "three");
  }
}

TEST(Cprint, ModeTwoPassesCodesButStillCentres) {
  TerminalRig rig;
  rig.terminal.CPRINT("x||`}``", 2, 0);
  // Mode 2 skips every translation, but the rest "`}``" (length 4) is still centred with 37 and 38
  // blanks.
  EXPECT_EQ(rig.port.sent, std::string(37, ' ') + "`}``" + std::string(38, ' '));
}

TEST(Cprint, ModeOneBellGoesToTheCallerOnly) {
  TerminalRig rig;
  rig.terminal.CPRINT("Hi", 1, 1);
  // The BEL goes to the port by send_char after the newline and is never fed to the local
  // interpreter, so row 2 stays empty.
  EXPECT_EQ(rig.port.sent, "Hi\r\n\x07");
  EXPECT_EQ(screen_row(rig.screen, 1), "Hi");
  EXPECT_EQ(screen_row(rig.screen, 2), "");

  TerminalRig local;
  local.session.LocalMode = 1;
  local.terminal.CPRINT("Hi", 1, 1);
  EXPECT_EQ(local.port.sent, "");
  // A local session sends no BEL and asks no carrier.
  EXPECT_EQ(local.port.carrier_checks, 0);
  EXPECT_EQ(screen_row(local.screen, 1), "Hi");
}

TEST(Puts, CarrierAskedBeforeEachCharacterAndCrNotShown) {
  TerminalRig rig;
  rig.terminal.PUTS("ab\r\ncd\r\n");
  EXPECT_EQ(rig.port.sent, "ab\r\ncd\r\n");
  // At least one check per character, plus one after the flush, hence at least 8.
  EXPECT_GE(rig.port.carrier_checks, 8);
  EXPECT_EQ(screen_row(rig.screen, 1), "ab");
  EXPECT_EQ(screen_row(rig.screen, 2), "cd");
  EXPECT_EQ(rig.screen.cursor_row(), 3);
  // CR is never fed to the local interpreter, yet the cursor is in column 1 of row 3, so LF alone
  // returns it there.
  EXPECT_EQ(rig.screen.cursor_col(), 1);
  EXPECT_GE(rig.port.flushes, 1);
}

TEST(CallerOutput, GotoxyClearscrNewlinesAnsionly) {
  TerminalRig rig;
  rig.terminal.GOTOXY(0, 12);
  rig.terminal.PRINTAT(5, 7, "x");
  // Row 0 is sent as 1 (std::max). PRINTAT's position is queued and goes out with the "x" in one
  // write.
  EXPECT_EQ(rig.port.sent, "\x1b[1;12H\x1b[5;7Hx");
  EXPECT_EQ(rig.screen.cell(5, 7).ch, 'x');
  rig.port.sent.clear();
  rig.terminal.CLEARSCR();
  // A colour caller gets reset, clear and home.
  EXPECT_EQ(rig.port.sent, "\x1b[0m\x1b[2J\x1b[H");  // homed: VT clients keep the cursor
  EXPECT_EQ(screen_row(rig.screen, 5), "");
  EXPECT_EQ(rig.screen.cursor_row(), 1);
  rig.session.ColorMode = 0;
  rig.port.sent.clear();
  rig.terminal.CLEARSCR();
  rig.terminal.ANSIONLY("\x1b[0;1;31m");
  rig.terminal.NEWLINES(0);
  rig.terminal.NEWLINES(2);
  // Without colour, CLEARSCR sends a form feed (12) and ANSIONLY sends nothing. NEWLINES(0) still
  // sends one CR LF because of std::max(1, n), and NEWLINES(2) sends two.
  EXPECT_EQ(rig.port.sent, "\f\r\n\r\n\r\n");
  rig.session.LocalMode = 1;
  rig.port.sent.clear();
  rig.terminal.GOTOXY(3, 4);
  rig.terminal.CLEARSCR();
  // In local mode neither GOTOXY nor CLEARSCR touches the port.
  EXPECT_EQ(rig.port.sent, "");
}

}  // namespace
}  // namespace upsift
