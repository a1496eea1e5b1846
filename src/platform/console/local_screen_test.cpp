/*
 * Tests the local screen model: wrapping at column 80, scrolling confined to the band, the scroll
 * that waits until more text follows, colour packing into the attribute byte, the dump format, the
 * code page 437 table and present() through a sink. The expected rows are traced by hand from the
 * cursor and band rules.
 */
#include "platform/console/local_screen.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace upsift {
namespace {

// The first n characters of a row, trailing blanks dropped.
std::string row_start(const LocalScreen& s, int row, size_t n = 80) {
  std::string t = s.row_text(row).substr(0, n);
  // For an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
  // "".
  return t.substr(0, t.find_last_not_of(' ') + 1);
}

TEST(LocalScreenTest, WrapsAfterColumn80) {
  LocalScreen s;
  // A, B and C fill columns 78 to 80. Row 5 is not the band's last row, so D wraps straight to row
  // 6, and the cursor ends at column 3.
  s.set_cursor(5, 78);
  s.write("ABCDE");
  EXPECT_EQ(s.row_text(5).substr(77), "ABC");
  EXPECT_EQ(row_start(s, 6), "DE");
  EXPECT_EQ(s.cursor_row(), 6);
  EXPECT_EQ(s.cursor_col(), 3);
}

TEST(LocalScreenTest, ScrollsOnlyInsideTheBand) {
  LocalScreen s;
  // The band is opened to the whole screen only to write rows 24 and 25, then narrowed back to 23
  // so that later scrolling leaves them alone.
  s.set_band(1, 25);
  s.set_cursor(24, 1);
  s.write("STATUS 24");
  s.set_cursor(25, 1);
  s.write("STATUS 25");
  s.set_band(1, 23);
  s.set_cursor(1, 1);
  for (int i = 1; i <= 25; ++i) {
    s.write("line " + std::to_string(i));
    s.new_line();
  }
  // 25 lines and their line ends in a 23-row band: lines 4..25, then the blank new row.
  EXPECT_EQ(row_start(s, 1), "line 4");
  EXPECT_EQ(row_start(s, 22), "line 25");
  EXPECT_EQ(row_start(s, 23), "");
  EXPECT_EQ(row_start(s, 24), "STATUS 24");
  EXPECT_EQ(row_start(s, 25), "STATUS 25");
  EXPECT_EQ(s.cursor_row(), 23);

  s.set_band(3, 5);
  s.set_cursor(5, 1);
  s.write("x");
  s.new_line();
  EXPECT_EQ(row_start(s, 2), "line 5");  // above the band: untouched
  EXPECT_EQ(row_start(s, 3), "line 7");
  EXPECT_EQ(row_start(s, 4), "xine 8");
  EXPECT_EQ(row_start(s, 5), "");
  EXPECT_EQ(row_start(s, 6), "line 9");  // below the band: untouched
}

TEST(LocalScreenTest, FillingTheLastCellScrollsOnlyWhenMoreFollows) {
  LocalScreen s;
  s.set_band(1, 25);
  s.set_cursor(1, 1);
  s.write("top");
  s.set_cursor(25, 1);
  // 80 characters on row 25, the band's last row, leave a wrap pending without scrolling; the
  // following '+' settles it and scrolls once.
  s.write(std::string(80, '='));
  EXPECT_EQ(row_start(s, 1), "top");  // the status line never scrolls the screen
  EXPECT_EQ(row_start(s, 25), std::string(80, '='));
  s.write("+");
  EXPECT_EQ(row_start(s, 1), "");
  EXPECT_EQ(row_start(s, 24), std::string(80, '='));
  EXPECT_EQ(row_start(s, 25), "+");

  // A full line and its line end at the band's bottom leave a blank row, as on the PC.
  s.set_band(1, 23);
  s.set_cursor(23, 1);
  // The full row leaves a wrap pending. new_line settles it (one scroll) and then scrolls again
  // from the bottom, so the a's end on row 21 above a blank row 22.
  s.write(std::string(80, 'a'));
  s.new_line();
  s.write("b");
  EXPECT_EQ(row_start(s, 21), std::string(80, 'a'));
  EXPECT_EQ(row_start(s, 22), "");
  EXPECT_EQ(row_start(s, 23), "b");
}

TEST(LocalScreenTest, ColoursAndCells) {
  LocalScreen s;
  struct Case {
    int fg, bg;
    uint8_t attr;
    int read_fg, read_bg;
  } cases[] = {
      {7, 0, 0x07, 7, 0}, {15, 9, 0x1F, 15, 1}, {31, 1, 0x9F, 31, 1},
      {0, 4, 0x40, 0, 4}, {26, 0, 0x8A, 26, 0},
  };
  for (const Case& c : cases) {
    s.set_color(c.fg, c.bg);
    EXPECT_EQ(s.attribute(), c.attr) << c.fg << "," << c.bg;
    EXPECT_EQ(s.foreground(), c.read_fg);
    EXPECT_EQ(s.background(), c.read_bg);
  }
  s.set_color(14, 1);
  // Colour 14 on 1 packs to 0x1E.
  s.set_cursor(30, 0);  // clamped to row 25, column 1
  s.put(0xC9);
  EXPECT_EQ(s.cell(25, 1), (ScreenCell{0xC9, 0x1E}));
  s.clear_rows(25, 25, 0x70);
  EXPECT_EQ(s.cell(25, 1), (ScreenCell{' ', 0x70}));
  // Row 0 is off the screen, so the cell is the default ScreenCell, a blank in 0x07.
  EXPECT_EQ(s.cell(0, 1), ScreenCell{});
}

TEST(LocalScreenTest, DumpIsTextThenAttributes) {
  LocalScreen s;
  s.set_color(14, 1);
  s.set_cursor(1, 1);
  s.write(
      "\xC9\xCD"
      "Hi");
  // Row 25 lies below the default band 1..23. Writing its last cell moves to column 1, and the row
  // stays at 25 without any scroll.
  s.set_cursor(25, 80);
  // 31 on 4 packs to 0x80 | 0x40 | 0x0F = 0xCF.
  s.set_color(31, 4);
  s.put('!');
  std::istringstream in(s.dump());
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  // 25 text lines followed by 25 attribute lines.
  ASSERT_EQ(lines.size(), 50u);
  // The text half is UTF-8, so the line is compared as glyphs and not by byte count.
  EXPECT_EQ(lines[0], "╔═Hi" + std::string(76, ' '));
  EXPECT_EQ(lines[24], std::string(79, ' ') + "!");
  // The four cells written in 0x1E, then the untouched default 0x07.
  EXPECT_EQ(lines[25].substr(0, 10), "1E1E1E1E07");
  std::string last_attrs;
  for (int i = 0; i < 79; ++i) last_attrs += "07";
  EXPECT_EQ(lines[49], last_attrs + "CF");
  for (int i = 25; i < 50; ++i) EXPECT_EQ(lines[i].size(), 160u);
  EXPECT_EQ(s.dump().back(), '\n');
}

TEST(LocalScreenTest, CodePage437Table) {
  std::set<std::string> seen;
  for (int b = 0; b < 256; ++b) {
    const std::string g(cp437_to_utf8(static_cast<uint8_t>(b)));
    // Exactly one code point each, and no two bytes share one.
    const unsigned lead = static_cast<unsigned char>(g[0]);
    // The UTF-8 lead byte fixes the length: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
    // otherwise four.
    const size_t want = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    EXPECT_EQ(g.size(), want) << b;
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 256u - 1);  // 0x00 and 0x20 are both a blank
  struct Case {
    uint8_t b;
    const char* utf8;
  } cases[] = {{0x01, "☺"}, {0x41, "A"}, {0x7F, "⌂"}, {0x80, "Ç"}, {0xB0, "░"},
               {0xC9, "╔"}, {0xDB, "█"}, {0xE1, "ß"}, {0xFE, "■"}, {0xFF, "\u00A0"}};
  for (const Case& c : cases) EXPECT_EQ(cp437_to_utf8(c.b), c.utf8) << int(c.b);
}

TEST(LocalScreenTest, PresentShowsThroughTheSink) {
  struct CountingSink : ScreenSink {
    int shown = 0;
    void show(const LocalScreen&) override { ++shown; }
  } sink;
  LocalScreen s;
  // With no sink attached present() does nothing, so only the call after attach is counted.
  s.present();
  s.attach(&sink);
  s.present();
  EXPECT_EQ(sink.shown, 1);
}

}  // namespace
}  // namespace upsift
