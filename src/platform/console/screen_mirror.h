// The screen mirror: the local screen model drawn on the sysop's terminal.
#pragma once

#include <array>
#include <memory>

#include "platform/console/local_screen.h"

namespace upsift {

struct HostConfig;

/// Draws the model on a terminal descriptor with UTF-8 glyphs and SGR colours. The first
/// show clears the terminal and draws every cell; later ones redraw only the cells that
/// changed, then place and show or hide the cursor. Drawing never holds the door up for
/// long: a terminal that takes no output for a moment gets a full redraw next time. The
/// terminal's colours, cursor and line wrap are put back when the mirror is destroyed.
class TerminalMirror : public ScreenSink {
 public:
  /// `fd` is owned when `owns_fd` is set.
  TerminalMirror(int fd, bool owns_fd);
  ~TerminalMirror() override;
  TerminalMirror(const TerminalMirror&) = delete;
  TerminalMirror& operator=(const TerminalMirror&) = delete;

  void show(const LocalScreen& screen) override;
  /// The terminal's bell stands in for the PC speaker.
  void beep() override;

 private:
  bool send(const std::string& bytes);

  int fd_;
  bool owns_fd_;
  bool dead_ = false;   // the terminal is gone: draw nothing more
  bool drawn_ = false;  // the terminal shows shown_ (else the next show redraws everything)
  bool started_ = false;
  int rows_ = LocalScreen::kRows;
  int cols_ = LocalScreen::kCols;
  bool cursor_visible_ = true;
  std::array<ScreenCell, LocalScreen::kRows * LocalScreen::kCols> shown_{};
};

/// The SGR sequence for a PC attribute byte (colours reset first), e.g. "\e[0;93;44m".
std::string sgr_for_attribute(uint8_t attr);

/// The mirror the configuration asks for: with "auto", the controlling terminal when it is
/// not the caller's line (`caller_fd`, see caller_descriptor_hint); nothing with "off" or
/// when there is no such terminal.
std::unique_ptr<TerminalMirror> make_screen_mirror(const HostConfig& config, int caller_fd);

}  // namespace upsift
