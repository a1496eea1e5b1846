// The local screen model: cells, cursor, scrolling band, and the dump of the whole screen.
#include "platform/console/local_screen.h"

#include <algorithm>

namespace upsift {
namespace {

int index_of(int row, int col) {
  return (row - 1) * LocalScreen::kCols + (col - 1);
}
bool on_screen(int row, int col) {
  return row >= 1 && row <= LocalScreen::kRows && col >= 1 && col <= LocalScreen::kCols;
}

}  // namespace

LocalScreen::LocalScreen() = default;

void LocalScreen::set_color(int foreground, int background) {
  const int fg = ((foreground % 32) + 32) % 32;
  const int bg = ((background % 8) + 8) % 8;
  attr_ = static_cast<uint8_t>((fg >= 16 ? 0x80 : 0) | bg << 4 | (fg & 15));
}

int LocalScreen::foreground() const {
  return (attr_ & 15) + ((attr_ & 0x80) ? 16 : 0);
}
int LocalScreen::background() const {
  return (attr_ >> 4) & 7;
}

void LocalScreen::put(uint8_t ch) {
  settle_wrap();
  cells_[index_of(row_, col_)] = ScreenCell{ch, attr_};
  if (col_ < kCols) {
    ++col_;
    return;
  }
  col_ = 1;
  if (row_ == band_bottom_) {
    wrap_pending_ = true;
  } else {
    next_row();
  }
}

void LocalScreen::write(std::string_view text) {
  for (char c : text) put(static_cast<uint8_t>(c));
}

void LocalScreen::new_line() {
  settle_wrap();
  col_ = 1;
  next_row();
}

// One row down; the band scrolls when the cursor is on its last row. Below the band the
// cursor stops at the bottom of the screen.
void LocalScreen::next_row() {
  if (row_ == band_bottom_) {
    scroll_band();
  } else if (row_ < kRows) {
    ++row_;
  }
}

// A wrap past the band's last row scrolls only once something more is written.
void LocalScreen::settle_wrap() {
  if (!wrap_pending_) return;
  wrap_pending_ = false;
  scroll_band();
}

void LocalScreen::set_cursor(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
  wrap_pending_ = false;
}

void LocalScreen::set_band(int top, int bottom) {
  band_top_ = std::clamp(top, 1, kRows);
  band_bottom_ = std::clamp(bottom, band_top_, kRows);
  wrap_pending_ = false;
}

void LocalScreen::clear_rows(int top, int bottom, uint8_t attr) {
  top = std::max(top, 1);
  bottom = std::min(bottom, kRows);
  for (int row = top; row <= bottom; ++row) {
    for (int col = 1; col <= kCols; ++col) cells_[index_of(row, col)] = ScreenCell{' ', attr};
  }
}

void LocalScreen::scroll_band() {
  const auto first = cells_.begin() + index_of(band_top_, 1);
  const auto last = cells_.begin() + index_of(band_bottom_, 1) + kCols;
  std::copy(first + kCols, last, first);
  // The new row takes the current colours without blink, as the PC's scroll does.
  std::fill(last - kCols, last, ScreenCell{' ', static_cast<uint8_t>(attr_ & 0x7F)});
}

ScreenCell LocalScreen::cell(int row, int col) const {
  return on_screen(row, col) ? cells_[index_of(row, col)] : ScreenCell{};
}

void LocalScreen::set_cell(int row, int col, ScreenCell c) {
  if (on_screen(row, col)) cells_[index_of(row, col)] = c;
}

std::string LocalScreen::row_text(int row) const {
  std::string text;
  text.reserve(kCols);
  for (int col = 1; col <= kCols; ++col) text.push_back(static_cast<char>(cell(row, col).ch));
  return text;
}

void LocalScreen::present() const {
  if (sink_ != nullptr) sink_->show(*this);
}

void LocalScreen::beep() {
  ++beeps_;
  if (sink_ != nullptr) sink_->beep();
}

std::string LocalScreen::dump() const {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(kRows * (kCols * 3 + 1) + kRows * (kCols * 2 + 1));
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) out += cp437_to_utf8(cell(row, col).ch);
    out += '\n';
  }
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) {
      const uint8_t a = cell(row, col).attr;
      out += kHex[a >> 4];
      out += kHex[a & 15];
    }
    out += '\n';
  }
  return out;
}

}  // namespace upsift
