// The carrier-loss exit and the pauses.
//
// Pauses sleep on the clock instead of spinning on it, scaled by the configuration's
// pause_scale (0 skips them, which whole-run tests use). Anything queued for the caller goes
// out before a pause, so a message is on the caller's screen while it is being read.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/host/run_time_error.h"
#include "terminal/terminal.h"

namespace upsift {
namespace {

constexpr int kKeyPollMs = 50;

int64_t scaled_ms(int seconds, double scale) {
  if (seconds <= 0 || !(scale > 0)) return 0;
  return std::llround(seconds * 1000.0 * scale);
}

}  // namespace

void Terminal::CARRIER() {
  platform_.port.close();
  LocalScreen& screen = platform_.screen;
  screen.clear_rows(1, 23, 0x07);
  screen.set_cursor(1, 1);
  screen.new_line();
  screen.new_line();
  screen.set_color(28, 0);
  screen.write(std::string(26, ' ') + "*");
  screen.set_color(15, 0);
  screen.write(" Loss of Carrier Detected ");
  screen.set_color(28, 0);
  screen.write("*");
  screen.new_line();
  screen.set_color(15, 0);
  screen.new_line();
  screen.new_line();
  screen.present();
  WAIT(1);
  throw ProgramExit(62);
}

void Terminal::WAIT(int seconds) {
  if (!session_.LocalMode) platform_.port.flush();
  const int64_t ms = scaled_ms(seconds, platform_.config.pause_scale);
  if (ms > 0) platform_.clock.sleep_ms(ms);
}

void Terminal::pause_or_key(int seconds) {
  if (!session_.LocalMode) platform_.port.flush();
  platform_.screen.present();
  int64_t remaining = scaled_ms(seconds, platform_.config.pause_scale);
  while (remaining > 0 && !platform_.keyboard.key_pressed()) {
    const int64_t step = std::min<int64_t>(kKeyPollMs, remaining);
    platform_.clock.sleep_ms(step);
    remaining -= step;
  }
}

void Terminal::beep() {
  platform_.screen.beep();
}

}  // namespace upsift
