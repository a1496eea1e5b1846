// The local ANSI interpreter: shows on the sysop's screen what the caller's terminal shows.
//
// It takes the outgoing stream byte by byte and keeps its state between calls, so a
// sequence split over two texts still works. A sequence is ESC, then up to 41 characters
// that are collected until a letter ends it; each final letter has its own handler. What
// it does not understand it shows as plain text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/console/local_screen.h"
#include "session/session.h"

namespace upsift {

class AnsiInterpreter {
 public:
  /// `clear_screen` carries out "ESC [ J": the terminal's full clear, which also clears the
  /// caller's screen again. The session gives the colour mode and the default colour.
  AnsiInterpreter(LocalScreen& screen, Session& session, std::function<void()> clear_screen);

  /// Interprets one byte of the outgoing stream. CR never comes here.
  void feed(uint8_t c);
  void feed(std::string_view text);

  /// The interpreter's colour: foreground 0..31 (bit 3 bright, bit 4 blink), background 0..7.
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  bool in_sequence() const { return in_sequence_; }

 private:
  static constexpr size_t kMaxSequence = 41;

  void show(uint8_t c);
  void collect(uint8_t c);
  void finish(char letter);
  void show_buffer_as_text();
  /// The number right after the leading "[" (0 when none).
  int first_number() const;

  // One handler per final letter.
  void cursor_up();
  void cursor_down();
  void cursor_right();
  void cursor_left();
  void cursor_position();
  void save_cursor();
  void restore_cursor();
  void erase_display();
  void erase_to_line_end();
  void set_attributes();
  void apply_attribute(int value);

  LocalScreen& screen_;
  Session& session_;
  std::function<void()> clear_screen_;

  bool in_sequence_ = false;
  std::string buffer_;  // the characters after ESC, "[" first
  int foreground_ = 0;
  int background_ = 0;
  int saved_row_ = 0;  // 0 = nothing saved
  int saved_col_ = 0;
};

/// The number at the start of a text as the door reads it: an optional sign and digits,
/// 0 when there is none; huge values are held to +-999999.
int leading_number(std::string_view text);

}  // namespace upsift
