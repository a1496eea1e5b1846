// Plain lines on the sysop's local screen, for the start-up messages and the status report
// that the caller must not see.
#pragma once

#include <string_view>

#include "platform/console/local_screen.h"

namespace upsift {

/// Writes the text at the cursor in the current colour and moves to the next line.
inline void local_line(LocalScreen& screen, std::string_view text = {}) {
  screen.write(text);
  screen.new_line();
  screen.present();
}

/// Blanks the text area (rows 1 to 23) in the current colour; the cursor goes to its top.
inline void clear_text_area(LocalScreen& screen) {
  screen.clear_rows(1, 23, screen.attribute());
  screen.set_cursor(1, 1);
  screen.present();
}

}  // namespace upsift
