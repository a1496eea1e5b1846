// The local ANSI interpreter as transcripts of the screen after feeding bytes: the rows
// with their attribute runs, the cursor and the colour. Every case is also fed split at
// each byte, so a sequence cut between two texts must give the same screen.
#include "terminal/ansi_interpreter.h"

#include <gtest/gtest.h>

#include <vector>

#include "terminal/terminal_test_support.h"

namespace upsift {
namespace {

// "07*2 0A*3": runs of attribute bytes over the written part of a row.
std::string attribute_runs(const LocalScreen& screen, int row, size_t length) {
  // Each run is written as the attribute byte in two hex digits, then "*" and the run's length.
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t col = 1; col <= length;) {
    const uint8_t a = screen.cell(row, static_cast<int>(col)).attr;
    size_t n = 0;
    while (col + n <= length && screen.cell(row, static_cast<int>(col + n)).attr == a) ++n;
    if (!out.empty()) out += ' ';
    out += std::string{kHex[a >> 4], kHex[a & 15]} + "*" + std::to_string(n);
    col += n;
  }
  return out;
}

struct Rig {
  // The case's colour sets ColorMode: 1 for a colour caller, 0 for the plain-caller case. The band
  // is rows 1..23, the same window the interpreter keeps to.
  explicit Rig(int colour) {
    session.ColorMode = static_cast<int16_t>(colour);
    screen.set_band(1, 23);
  }
  LocalScreen screen;
  Session session;
  int clears = 0;
  // Stands in for the terminal's full clear. It counts each call for the transcript, clears rows
  // 1..23 to attribute 07 and homes the cursor.
  AnsiInterpreter interpreter{screen, session, [this] {
                                ++clears;
                                screen.clear_rows(1, 23, 0x07);
                                screen.set_cursor(1, 1);
                              }};

  // Only non-empty rows appear, each with its text and attribute runs. Then come the cursor, the
  // colour, and the number of clears when there were any. A screen with nothing written shows just
  // the cursor and colour lines.
  std::vector<std::string> transcript() const {
    std::vector<std::string> lines;
    for (int row = 1; row <= 25; ++row) {
      const std::string text = screen_row(screen, row);
      if (text.empty()) continue;
      lines.push_back(std::to_string(row) + ": " + text + " | " +
                      attribute_runs(screen, row, text.size()));
    }
    lines.push_back("cursor " + std::to_string(screen.cursor_row()) + "," +
                    std::to_string(screen.cursor_col()));
    lines.push_back("colour " + std::to_string(screen.foreground()) + "/" +
                    std::to_string(screen.background()));
    if (clears > 0) lines.push_back("clears " + std::to_string(clears));
    return lines;
  }
};

struct Case {
  const char* name;
  std::string input;
  std::vector<std::string> expected;
  // Most cases use a colour caller; only the plain-caller case sets 0.
  int colour = 1;
};

const std::string E = "\x1b";

// Worked cases: "[0;1;44;33m" resets to 7/0, turns on bright, sets background 1 and keeps bright
// with green's 6, giving 14/1, shown as 1E. In the over-long case, "[" and forty 1s fill the 41
// places, so the 2 arrives 42nd, breaks the sequence and is dropped. In the longest case, "[", 36
// zeros and "5;44" are exactly 41 characters, so the m still ends the sequence and gives 16/1.
const Case kCases[] = {
    {"text and new lines", "ab\ncd", {"1: ab | 07*2", "2: cd | 07*2", "cursor 2,3", "colour 7/0"}},
    {"wrap after column 80",
     std::string(81, 'x'),
     {"1: " + std::string(80, 'x') + " | 07*80", "2: x | 07*1", "cursor 2,2", "colour 7/0"}},
    {"scroll past row 23",
     E + "[23;1Hlast\nnext",
     {"22: last | 07*4", "23: next | 07*4", "cursor 23,5", "colour 7/0"}},
    {"position clamps to column 80", E + "[5;100H", {"cursor 5,80", "colour 7/0"}},
    {"position clamps to row 23", E + "[30;5H", {"cursor 23,5", "colour 7/0"}},
    {"position without numbers", "xy" + E + "[H", {"1: xy | 07*2", "cursor 1,1", "colour 7/0"}},
    {"f is a position too", E + "[7;9f", {"cursor 7,9", "colour 7/0"}},
    {"up on row 1 stays", E + "[A" + E + "[9A", {"cursor 1,1", "colour 7/0"}},
    {"down stops at row 23", E + "[20;4H" + E + "[10B", {"cursor 23,4", "colour 7/0"}},
    {"right stops at column 80", E + "[1;78H" + E + "[5C", {"cursor 1,80", "colour 7/0"}},
    {"zero and negative counts move one",
     E + "[3;3H" + E + "[0D" + E + "[-4A",
     {"cursor 2,2", "colour 7/0"}},
    {"left stops at column 1", E + "[2;3H" + E + "[99D", {"cursor 2,1", "colour 7/0"}},
    {"save and restore",
     E + "[5;10H" + E + "[s" + E + "[1;1Hab" + E + "[u",
     {"1: ab | 07*2", "cursor 5,10", "colour 7/0"}},
    {"restore without save stays", "ab" + E + "[u", {"1: ab | 07*2", "cursor 1,3", "colour 7/0"}},
    {"bright, blink and green give 26, then bright off 18",
     E + "[1m" + E + "[5m" + E + "[32mX" + E + "[2mY",
     {"1: XY | 8A*1 82*1", "cursor 1,3", "colour 18/0"}},
    {"attribute list in one sequence",
     E + "[0;1;44;33mX",
     {"1: X | 1E*1", "cursor 1,2", "colour 14/1"}},
    {"reverse and hidden",
     E + "[7mA" + E + "[8mB",
     {"1: AB | 70*1 00*1", "cursor 1,3", "colour 0/0"}},
    {"empty list changes nothing",
     E + "[31mA" + E + "[mB",
     {"1: AB | 04*2", "cursor 1,3", "colour 4/0"}},
    {"lone semicolon resets",
     E + "[1;31mA" + E + "[;mB",
     {"1: AB | 0C*1 07*1", "cursor 1,3", "colour 7/0"}},
    {"colours 38 and 49 are ignored", E + "[38;49mA", {"1: A | 00*1", "cursor 1,2", "colour 0/0"}},
    {"plain caller sees the default colour",
     E + "[1;31mX",
     {"1: X | 0F*1", "cursor 1,2", "colour 15/0"},
     0},
    {"unlisted letter shows the buffer", E + "[Zab", {"1: [ab | 07*3", "cursor 1,4", "colour 7/0"}},
    {"control character breaks a sequence and is dropped",
     E + "[1\nX",
     {"1: [1X | 07*3", "cursor 1,4", "colour 7/0"}},
    {"escape inside a sequence",
     E + "[1" + E + "[31mX",
     {"1: [1[31mX | 07*7", "cursor 1,8", "colour 7/0"}},
    {"over-long sequence",
     E + "[" + std::string(40, '1') + "2X",
     {"1: [" + std::string(40, '1') + "X | 07*42", "cursor 1,43", "colour 7/0"}},
    {"longest sequence still works",
     E + "[" + std::string(36, '0') + "5;44mX",
     {"1: X | 90*1", "cursor 1,2", "colour 16/1"}},
    {"erase to line end keeps column 80",
     E + "[1;75HABCDEF" + E + "[1;76H" + E + "[K",
     {"1: " + std::string(74, ' ') + "A    F | " + "07*80", "cursor 1,76", "colour 7/0"}},
    {"erase display clears and homes", "abc" + E + "[2J", {"cursor 1,1", "colour 7/0", "clears 1"}},
    {"modes are ignored",
     "a" + E + "[?7h" + E + "[=3l",
     {"1: a | 07*1", "cursor 1,2", "colour 7/0"}},
    {"backspace and tab move", "abc\b\bX\tY", {"1: aXc     Y | 07*9", "cursor 1,10", "colour 7/0"}},
};

// Each case runs once whole and then split in two at every byte, so the state kept between feed
// calls must give the same transcript. A fresh Rig each time keeps the runs apart.
TEST(AnsiInterpreter, TranscriptsWholeAndSplitAtEveryByte) {
  for (const Case& c : kCases) {
    {
      Rig rig(c.colour);
      rig.interpreter.feed(c.input);
      EXPECT_EQ(rig.transcript(), c.expected) << c.name;
    }
    for (size_t split = 1; split < c.input.size(); ++split) {
      Rig rig(c.colour);
      rig.interpreter.feed(std::string_view(c.input).substr(0, split));
      rig.interpreter.feed(std::string_view(c.input).substr(split));
      // ASSERT stops the test at the first split that fails, rather than reporting every split of
      // the same case.
      ASSERT_EQ(rig.transcript(), c.expected) << c.name << ", split at " << split;
    }
  }
}

TEST(AnsiInterpreter, ClearSequenceThroughTheTerminalClearsTheCallerTwice) {
  TerminalRig rig;
  rig.terminal.PUTS("abc\x1b[2J");
  // The caller gets the text and the sequence as sent, then the terminal's full clear (reset,
  // clear, home), so the clear reaches the caller twice. Locally, row 1 ends up empty.
  EXPECT_EQ(rig.port.sent, "abc\x1b[2J\x1b[0m\x1b[2J\x1b[H");
  EXPECT_EQ(screen_row(rig.screen, 1), "");
}

TEST(AnsiInterpreter, UnlistedLetterReachesTheCallerWhole) {
  TerminalRig rig;
  rig.terminal.PUTS("\x1b[Z");
  EXPECT_EQ(rig.port.sent, "\x1b[Z");
  // The unknown sequence reaches the caller unchanged, while the local screen shows only "["
  // because the letter is dropped.
  EXPECT_EQ(screen_row(rig.screen, 1), "[");
}

}  // namespace
}  // namespace upsift
