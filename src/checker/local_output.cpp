// Local-only output.
#include "checker/local_output.h"

namespace upsift {

void local_colour(Checker& c, int foreground, int background) {
  c.platform.screen.set_color(foreground, background);
}

void local_write(Checker& c, std::string_view text) {
  c.platform.screen.write(text);
  c.platform.screen.present();
}

void local_line(Checker& c, std::string_view text) {
  c.platform.screen.write(text);
  c.platform.screen.new_line();
  c.platform.screen.present();
}

void clear_text_window(Checker& c) {
  LocalScreen& screen = c.platform.screen;
  // Cleared in the current background, as a text-mode clear does.
  uint8_t attr = static_cast<uint8_t>((screen.attribute() & 0x70) | 0x07);
  screen.clear_rows(1, 23, attr);
  screen.set_cursor(1, 1);
  screen.present();
}

}  // namespace upsift
