// Plain lines on the sysop's local screen, for the start-up messages and the status report
// that the caller must not see.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console/local_screen.h"

namespace upsift {

/// Writes the text at the cursor in the current colour and moves to the next line.
inline void local_line(LocalScreen& screen, std::string_view text = {}) {
  screen.write(text);
  screen.new_line();
  screen.present();
}

/// Blanks rows `top` to `bottom` in `attr`; the cursor goes to the start of the first.
inline void clear_window(LocalScreen& screen, int top, int bottom, uint8_t attr) {
  screen.clear_rows(top, bottom, attr);
  screen.set_cursor(top, 1);
  screen.present();
}

/// The attribute a text-mode clear leaves: grey on the current background.
inline uint8_t cleared_attribute(const LocalScreen& screen) {
  return static_cast<uint8_t>((screen.attribute() & 0x70) | 0x07);
}

/// Blanks the text area (rows 1 to 23) in the current colour; the cursor goes to its top.
inline void clear_text_area(LocalScreen& screen) {
  clear_window(screen, 1, 23, screen.attribute());
}

}  // namespace upsift
