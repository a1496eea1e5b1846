// The local ANSI interpreter: a small state machine (text or inside a sequence) and one
// handler per final letter. The rules are the ones a DOS door's screen followed, so the
// sysop's screen matches what the door has always shown, limits and oddities included: the
// cursor stays inside the 23-row text window, "ESC [ m" without numbers changes nothing,
// and a sequence that is too long, broken by a control character or ended by an unknown
// letter is shown as the characters after ESC.
#include "terminal/ansi_interpreter.h"

#include <algorithm>

#include "terminal/colour_codes.h"

namespace upsift {
namespace {

// Every handler below keeps the cursor inside rows 1..23 and columns 1..80.
constexpr int kTextRows = 23;
constexpr int kCols = 80;
constexpr uint8_t kEsc = 27;

// ANSI colour number -> PC colour number.
constexpr int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool is_letter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

// Reads an optional sign and then digits, stopping at the first other character. "12;5" gives 12,
// "-4A" gives -4 and "x" gives 0.
int leading_number(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // The cap is applied at each digit, so a long run of digits can never overflow the long.
    value = std::min(999999L, value * 10 + (text[i] - '0'));
  }
  return static_cast<int>(negative ? -value : value);
}

AnsiInterpreter::AnsiInterpreter(LocalScreen& screen, Session& session,
                                 std::function<void()> clear_screen)
    : screen_(screen), session_(session), clear_screen_(std::move(clear_screen)) {}

void AnsiInterpreter::feed(std::string_view text) {
  for (char c : text) feed(static_cast<uint8_t>(c));
}

// Outside a sequence every byte is shown. Inside one, a letter ends the sequence and any other
// byte is collected.
void AnsiInterpreter::feed(uint8_t c) {
  if (!in_sequence_) {
    show(c);
  } else if (is_letter(c)) {
    finish(static_cast<char>(c));
  } else {
    collect(c);
  }
}

void AnsiInterpreter::show(uint8_t c) {
  switch (c) {
    // The ESC itself is never put on screen, which is why a broken sequence shows only the
    // characters after it.
    case kEsc:
      in_sequence_ = true;
      buffer_.clear();
      return;
    case '\n':
      screen_.new_line();
      return;
    case 0:
    case 7:  // the caller's terminal beeps; the sysop's screen stays quiet
      return;
    case 8:
      // Backspace only moves the cursor and erases nothing; it stops at column 1.
      screen_.set_cursor(screen_.cursor_row(), std::max(1, screen_.cursor_col() - 1));
      return;
    case 9:
      // Tab moves to the next of columns 1, 9, 17 and so on: from column 3, (3+7)/8*8+1 gives 9,
      // and from column 9 it gives 17. The result is held to 80.
      screen_.set_cursor(screen_.cursor_row(),
                         std::min(kCols, (screen_.cursor_col() + 7) / 8 * 8 + 1));
      return;
    case 12:  // a plain terminal clears on form feed
      screen_.clear_rows(1, kTextRows, 0x07);
      screen_.set_cursor(1, 1);
      return;
    default:
      screen_.put(c);
  }
}

void AnsiInterpreter::collect(uint8_t c) {
  // A byte up to 32 (ESC, a line end or a blank) or a 42nd character breaks the sequence. The
  // collected text is shown and the breaking byte is dropped.
  if (c <= 32 || buffer_.size() >= kMaxSequence) {
    show_buffer_as_text();
    in_sequence_ = false;
    buffer_.clear();
    return;
  }
  buffer_.push_back(static_cast<char>(c));
}

// Every final letter ends the sequence, handled or not, so the next byte is plain text again.
void AnsiInterpreter::finish(char letter) {
  switch (letter) {
    case 'A':
      cursor_up();
      break;
    case 'B':
      cursor_down();
      break;
    case 'C':
      cursor_right();
      break;
    case 'D':
      cursor_left();
      break;
    case 'H':
    case 'f':
      cursor_position();
      break;
    case 's':
      save_cursor();
      break;
    case 'u':
      restore_cursor();
      break;
    case 'J':
      erase_display();
      break;
    case 'K':
      erase_to_line_end();
      break;
    case 'h':
    case 'l':
      break;  // screen modes: the local screen has only one
    case 'm':
      set_attributes();
      break;
    default:
      // Only the collected buffer is shown; the unknown letter itself is dropped.
      show_buffer_as_text();
  }
  in_sequence_ = false;
  buffer_.clear();
}

void AnsiInterpreter::show_buffer_as_text() {
  for (char c : buffer_) screen_.put(static_cast<uint8_t>(c));
}

int AnsiInterpreter::first_number() const {
  // Skips buffer_[0], the "[", so a buffer of "[5" gives 5.
  return buffer_.empty() ? 0 : leading_number(std::string_view(buffer_).substr(1));
}

void AnsiInterpreter::cursor_up() {
  // A missing, zero or negative count moves one place, so "[0D" and "[-4A" each move by one.
  const int n = std::max(1, first_number());
  const int row = screen_.cursor_row();
  screen_.set_cursor(std::min(row, std::max(1, row - n)), screen_.cursor_col());
}

void AnsiInterpreter::cursor_down() {
  const int n = std::max(1, first_number());
  const int row = screen_.cursor_row();
  // On a row below 23 the outer max keeps the cursor where it is instead of pulling it up to row
  // 23.
  screen_.set_cursor(std::max(row, std::min(kTextRows, row + n)), screen_.cursor_col());
}

void AnsiInterpreter::cursor_right() {
  const int n = std::max(1, first_number());
  screen_.set_cursor(screen_.cursor_row(), std::min(kCols, screen_.cursor_col() + n));
}

void AnsiInterpreter::cursor_left() {
  const int n = std::max(1, first_number());
  screen_.set_cursor(screen_.cursor_row(), std::max(1, screen_.cursor_col() - n));
}

void AnsiInterpreter::cursor_position() {
  // A missing row reads as 0 and a missing column as 1. Both are clamped, so "[H" homes to 1,1 and
  // "[30;5H" lands on 23,5.
  const int row = first_number();
  const size_t semicolon = buffer_.find(';');
  const int col = semicolon == std::string::npos
                      ? 1
                      : leading_number(std::string_view(buffer_).substr(semicolon + 1));
  screen_.set_cursor(std::clamp(row, 1, kTextRows), std::clamp(col, 1, kCols));
}

void AnsiInterpreter::save_cursor() {
  saved_row_ = screen_.cursor_row();
  saved_col_ = screen_.cursor_col();
}

void AnsiInterpreter::restore_cursor() {
  // A saved row of 0 means nothing was saved, so a restore before any save leaves the cursor where
  // it is.
  if (saved_row_ != 0) screen_.set_cursor(saved_row_, saved_col_);
}

void AnsiInterpreter::erase_display() {
  // The number in the sequence is ignored: clear_screen_ does the whole clear, then the cursor
  // goes home.
  clear_screen_();
  screen_.set_cursor(1, 1);
}

void AnsiInterpreter::erase_to_line_end() {
  const int row = screen_.cursor_row();
  const int col = screen_.cursor_col();
  // Blanks go from the cursor up to column 79, one fewer than the columns left, so column 80 keeps
  // its character. The cursor is then put back.
  for (int i = col; i < kCols; ++i) screen_.put(' ');
  screen_.set_cursor(row, col);
}

void AnsiInterpreter::set_attributes() {
  std::string_view rest =
      buffer_.empty() ? std::string_view{} : std::string_view(buffer_).substr(1);
  while (!rest.empty()) {
    apply_attribute(leading_number(rest));
    const size_t semicolon = rest.find(';');
    rest = semicolon == std::string_view::npos ? std::string_view{} : rest.substr(semicolon + 1);
  }
  // Without colour mode the screen gets the session's default colour on black. The attribute state
  // is still tracked, so foreground() and background() follow the sequences.
  if (session_.ColorMode) {
    screen_.set_color(foreground_, background_);
  } else {
    screen_.set_color(local_default_color(session_), 0);
  }
}

void AnsiInterpreter::apply_attribute(int value) {
  if (value >= 30 && value <= 37) {
    // Bits 3 and 4 (bright, blink) are kept and only the low three bits are replaced through the
    // table. So "[1m", "[5m" and "[32m" give 8|16|2 = 26.
    foreground_ = (foreground_ & 24) | kPcColour[value - 30];
    return;
  }
  if (value >= 40 && value <= 47) {
    // The background is replaced whole, from the same table.
    background_ = kPcColour[value - 40];
    return;
  }
  switch (value) {
    case 0:
      foreground_ = 7, background_ = 0;
      break;
    case 1:
      foreground_ |= 8;
      break;
    case 2:
      // 23 clears only bit 3, so the 26 above becomes 18.
      foreground_ &= 23;
      break;
    case 5:
      foreground_ |= 16;
      break;
    case 7:
      // Reverse sets black on grey outright rather than swapping the current colours.
      foreground_ = 0, background_ = 7;
      break;
    case 8:
      foreground_ = 0, background_ = 0;
      break;
    // Other values, such as 38 and 49, leave the colour as it was.
    default:
      break;
  }
}

}  // namespace upsift
