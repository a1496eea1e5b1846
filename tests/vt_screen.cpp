// The caller's terminal for whole-run tests, on libvterm.
#include "vt_screen.h"

#include <vterm.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/console/local_screen.h"

namespace upsift::whole_run {
namespace {

// ANSI colour number (0 black, 1 red, ... 7 white) to the PC's (0 black, 1 blue, ...).
constexpr int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The code point is encoded in one to four bytes, chosen by its range. For example, 0xE9 falls
// below 0x800, so it becomes 0xC0|3 = 0xC3 followed by 0x80|0x29 = 0xA9.
std::string utf8_of(uint32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// A colour as the PC's 0..15; 0xF0 marks one the PC has no name for (an RGB colour), so it
// never equals a real attribute.
int pc_colour(const VTermColor& colour, bool foreground, bool bold) {
  // Default colours become the PC's light grey (or white when bold) on black.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return foreground ? (bold ? 15 : 7) : 0;
  }
  // RGB colours and palette indices above 15 get the 0xF0 mark.
  if (!VTERM_COLOR_IS_INDEXED(&colour) || colour.indexed.idx > 15) return 0xF0;
  const int index = colour.indexed.idx;
  // Bold makes any of the low eight foreground colours bright, as on a PC. For example, bold ANSI
  // red (1) becomes kPcColour[1] = 4, plus 8, giving 12.
  const bool bright = index >= 8 || (foreground && bold);
  return kPcColour[index & 7] + (bright ? 8 : 0);
}

// The UTF-8 characters of a text, one string each.
std::vector<std::string> utf8_characters(const std::string& text) {
  std::vector<std::string> out;
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // Only the lead byte decides the length, and the following bytes are taken as they are without
    // being checked.
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    out.push_back(text.substr(at, length));
    at += length;
  }
  return out;
}

}  // namespace

// vt_ is owned by the object and freed in the destructor. Copying is deleted so that it is never
// freed twice.
VtScreen::VtScreen(int rows, int cols) : vt_(vterm_new(rows, cols)) {
  if (vt_ == nullptr) throw std::runtime_error("vterm_new failed");
  // UTF-8 mode makes libvterm decode its input as UTF-8, which is why feed_cp437 converts bytes
  // before passing them on.
  vterm_set_utf8(vt_, 1);
  VTermScreen* screen = vterm_obtain_screen(vt_);
  vterm_screen_reset(screen, 1);
}

VtScreen::~VtScreen() {
  vterm_free(vt_);
}

void VtScreen::feed_cp437(std::string_view bytes) {
  std::string utf8;
  for (char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      // Only bytes 0x80 and above are converted. ASCII and control bytes pass through unchanged so
      // that escape sequences reach libvterm intact.
      utf8 += cp437_to_utf8(byte);
    }
  }
  feed_utf8(utf8);
}

void VtScreen::feed_utf8(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  // Flushing the damage makes cell reads reflect every byte written so far.
  vterm_screen_flush_damage(vterm_obtain_screen(vt_));
}

VtCell VtScreen::cell(int row, int col) const {
  VTermScreenCell c{};
  // Rows and columns are counted from 1 here, but libvterm counts from 0.
  VTermPos pos{row - 1, col - 1};
  vterm_screen_get_cell(vterm_obtain_screen(vt_), pos, &c);
  VtCell out;
  // Only the first code point of a cell is kept, and an empty cell reads as a blank to match the
  // screen dumps.
  out.ch = c.chars[0] == 0 ? " " : utf8_of(c.chars[0]);
  int fg = pc_colour(c.fg, true, c.attrs.bold != 0);
  int bg = pc_colour(c.bg, false, false);
  // Reverse video is applied after both colours are mapped, so it swaps the PC colours.
  if (c.attrs.reverse) std::swap(fg, bg);
  // Only three background bits are kept. For example, fg 15 on bg 1 gives 0x1F, and blink adds
  // 0x80.
  out.attr = (c.attrs.blink ? 0x80 : 0) | ((bg & 7) << 4) | fg;
  // 0x100 lies above any byte value, so a cell with an unnamed colour never compares equal to a
  // dumped cell.
  if (fg == 0xF0 || bg == 0xF0) out.attr = 0x100;  // matches no PC attribute
  return out;
}

int VtScreen::cursor_row() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int VtScreen::cursor_col() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

std::vector<std::vector<VtCell>> dump_cells(const std::vector<std::string>& screen,
                                            const std::vector<std::string>& colours, int rows) {
  std::vector<std::vector<VtCell>> out;
  // The loop stops at whichever is shorter: the requested row count or the rows present in the
  // dump.
  for (int row = 0; row < rows && static_cast<size_t>(row) < screen.size(); ++row) {
    std::vector<std::string> chars = utf8_characters(screen[static_cast<size_t>(row)]);
    std::vector<VtCell> cells;
    for (size_t col = 0; col < chars.size(); ++col) {
      VtCell cell;
      cell.ch = chars[col];
      // The colour row has to exist, since at() throws otherwise, and it must hold two hex digits
      // for each character in the text row.
      const std::string& hex = colours.at(static_cast<size_t>(row));
      cell.attr = std::stoi(hex.substr(col * 2, 2), nullptr, 16);
      cells.push_back(cell);
    }
    out.push_back(cells);
  }
  return out;
}

std::vector<std::vector<VtCell>> screen_cells(const VtScreen& screen, int rows, int cols) {
  // The rows are sized up front, and each one is filled with cols cells read through cell().
  std::vector<std::vector<VtCell>> out(static_cast<size_t>(rows));
  for (int row = 1; row <= rows; ++row) {
    for (int col = 1; col <= cols; ++col) {
      out[static_cast<size_t>(row - 1)].push_back(screen.cell(row, col));
    }
  }
  return out;
}

std::string cell_differences(const std::vector<std::vector<VtCell>>& expected,
                             const std::vector<std::vector<VtCell>>& actual) {
  constexpr int kShown = 12;
  std::string text;
  int count = 0;
  char attrs[32];
  // The loop runs to the longer of the two grids. A row missing on one side compares as empty, so
  // each cell present on the other side is reported.
  for (size_t row = 0; row < std::max(expected.size(), actual.size()); ++row) {
    const std::vector<VtCell> none;
    const auto& e = row < expected.size() ? expected[row] : none;
    const auto& a = row < actual.size() ? actual[row] : none;
    for (size_t col = 0; col < std::max(e.size(), a.size()); ++col) {
      if (col < e.size() && col < a.size() && e[col].ch == a[col].ch &&
          e[col].attr == a[col].attr) {
        continue;
      }
      // Counting goes on past kShown so that the closing line can give the full total.
      if (++count > kShown) continue;
      const VtCell want = col < e.size() ? e[col] : VtCell{"(none)", -1};
      const VtCell got = col < a.size() ? a[col] : VtCell{"(none)", -1};
      std::snprintf(attrs, sizeof attrs, "%02X / '", want.attr);
      text += "row " + std::to_string(row + 1) + " col " + std::to_string(col + 1) + ": '" +
              want.ch + "' " + attrs + got.ch + "' ";
      std::snprintf(attrs, sizeof attrs, "%02X\n", got.attr);
      text += attrs;
    }
  }
  // The total line is added only when some differences were left out of the list.
  if (count > kShown) text += "... " + std::to_string(count) + " cells differ in all\n";
  return text;
}

}  // namespace upsift::whole_run
