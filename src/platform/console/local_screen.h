// The sysop's local screen: an 80 x 25 model of character cells.
//
// Each cell holds a code page 437 byte and a PC attribute byte (blink << 7 | background << 4
// | foreground 0..15). Positions count from 1. Writing happens at the cursor in the current
// colour; the cursor wraps at column 80 and scrolling happens inside the band (rows 1..23 by
// default, the whole screen while the status lines are drawn). A sink (the terminal mirror)
// is told to show the model at `present`, so drawing happens in runs, not per cell.
//
// Wrapping past the last row of the band scrolls when the next character or new line comes,
// not at once: filling the bottom-right cell of the screen (the status lines) never scrolls,
// while text that goes on scrolls exactly as it would have.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace upsift {

struct ScreenCell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const ScreenCell&) const = default;
};

class LocalScreen;

/// Something that shows the model elsewhere (a terminal). Called from LocalScreen::present.
class ScreenSink {
 public:
  virtual ~ScreenSink() = default;
  virtual void show(const LocalScreen& screen) = 0;
  /// Sounds the terminal's bell (the PC speaker's beep).
  virtual void beep() {}
};

class LocalScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  LocalScreen();

  /// Colour as the door names it: foreground 0..31 (16..31 blinking), background 0..7
  /// (higher values count modulo 8).
  void set_color(int foreground, int background);
  int foreground() const;  // 0..31
  int background() const;  // 0..7
  uint8_t attribute() const { return attr_; }
  void set_attribute(uint8_t attr) { attr_ = attr; }

  /// Writes one byte at the cursor in the current colour and advances, wrapping after
  /// column 80 and scrolling the band when the cursor leaves its last row. Every byte is a
  /// glyph here (LF included); control characters are the caller's business.
  void put(uint8_t ch);
  void write(std::string_view text);  // put() for each byte
  /// Column 1 of the next row, scrolling the band at its last row.
  void new_line();

  /// Moves the cursor, clamped to the screen; a wrap waiting to scroll is dropped.
  void set_cursor(int row, int col);
  int cursor_row() const { return row_; }
  int cursor_col() const { return col_; }
  void show_cursor(bool visible) { cursor_visible_ = visible; }
  bool cursor_visible() const { return cursor_visible_; }

  /// The scrolling band, rows top..bottom inclusive (clamped to 1..25, top <= bottom). The
  /// cursor stays where it is.
  void set_band(int top, int bottom);
  int band_top() const { return band_top_; }
  int band_bottom() const { return band_bottom_; }
  /// Fills rows top..bottom with blanks in the given attribute. The cursor stays.
  void clear_rows(int top, int bottom, uint8_t attr);

  /// A cell (a blank grey cell outside the screen).
  ScreenCell cell(int row, int col) const;
  void set_cell(int row, int col, ScreenCell c);  // ignored outside the screen
  /// The characters of one row, 80 bytes of code page 437.
  std::string row_text(int row) const;

  void attach(ScreenSink* sink) { sink_ = sink; }
  /// Shows the model through the attached sink, if any.
  void present() const;
  /// The speaker beep: through the sink, if any; counted for tests.
  void beep();
  int beeps() const { return beeps_; }

  /// The dump format: 25 lines of 80 characters (code page 437 as UTF-8), then 25 lines of
  /// 160 upper-case hex digits (the attribute bytes), LF line ends.
  std::string dump() const;

 private:
  void scroll_band();
  void next_row();
  void settle_wrap();

  std::array<ScreenCell, kRows * kCols> cells_{};
  int row_ = 1;
  int col_ = 1;
  bool cursor_visible_ = true;
  int band_top_ = 1;
  int band_bottom_ = 23;
  bool wrap_pending_ = false;  // wrapped past the band's last row, scroll not done yet
  uint8_t attr_ = 0x07;
  ScreenSink* sink_ = nullptr;
  int beeps_ = 0;
};

/// The UTF-8 glyph for a code page 437 byte (0x00 as a blank, 0x01..0x1F as the PC glyphs).
std::string_view cp437_to_utf8(uint8_t ch);

}  // namespace upsift
