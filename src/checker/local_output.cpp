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

void clear_text_window(Checker& c) {
  // Cleared in the current background, as a text-mode clear does.
  clear_window(c.platform.screen, 1, 23, cleared_attribute(c.platform.screen));
}

}  // namespace upsift
