// Drawing the local screen on a Linux terminal.
//
// The model stays the truth; the terminal is only told what changed since the last show, so
// a progress screen that changes a few cells costs a few bytes. Line wrap is switched off
// while drawing, so filling the bottom-right cell never scrolls the terminal.
#include "platform/console/screen_mirror.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/console/controlling_terminal.h"
#include "platform/host/host_config.h"

namespace upsift {
namespace {

// PC colour number (0 black, 1 blue, ... 6 brown, 7 grey) to ANSI (0 black, 1 red, ...).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// How long one show may wait for a terminal that takes no output.
constexpr int kStallMs = 200;

std::string move_to(int row, int col) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

}  // namespace

std::string sgr_for_attribute(uint8_t attr) {
  const int fg = attr & 15;
  const int bg = (attr >> 4) & 7;
  std::string s = "\x1b[0;";
  s += std::to_string((fg & 8 ? 90 : 30) + kAnsiColour[fg & 7]);
  s += ";" + std::to_string(40 + kAnsiColour[bg]);
  if (attr & 0x80) s += ";5";
  return s + "m";
}

TerminalMirror::TerminalMirror(int fd, bool owns_fd) : fd_(fd), owns_fd_(owns_fd) {}

TerminalMirror::~TerminalMirror() {
  if (started_ && !dead_) {
    send("\x1b[0m\x1b[?7h\x1b[?25h" + move_to(rows_, 1) + "\r\n");
  }
  if (owns_fd_) close(fd_);
}

// Writes everything, waiting a little for a slow terminal; false when it would not take it.
bool TerminalMirror::send(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      dead_ = true;
      return false;
    }
    pollfd p{fd_, POLLOUT, 0};
    if (poll(&p, 1, kStallMs) <= 0) return false;
  }
  return true;
}

void TerminalMirror::beep() {
  if (!dead_) send("\a");
}

void TerminalMirror::show(const LocalScreen& screen) {
  if (dead_) return;
  winsize ws{};
  int rows = LocalScreen::kRows, cols = LocalScreen::kCols;
  if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = std::min<int>(rows, ws.ws_row);
    cols = std::min<int>(cols, ws.ws_col);
  }
  std::string out;
  if (!drawn_ || rows != rows_ || cols != cols_) {
    out = "\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
    drawn_ = false;
    rows_ = rows;
    cols_ = cols;
  }
  int attr = -1;
  int at_row = -1, at_col = -1;  // where the terminal's cursor is, -1 when unknown
  for (int row = 1; row <= rows_; ++row) {
    for (int col = 1; col <= cols_; ++col) {
      const ScreenCell c = screen.cell(row, col);
      ScreenCell& was = shown_[(row - 1) * LocalScreen::kCols + (col - 1)];
      if (drawn_ && c == was) continue;
      if (row != at_row || col != at_col) out += move_to(row, col);
      if (c.attr != attr) out += sgr_for_attribute(c.attr);
      out += cp437_to_utf8(c.ch);
      attr = c.attr;
      at_row = row;
      at_col = col == cols_ ? -1 : col + 1;  // after the last column the terminal may differ
      was = c;
    }
  }
  const bool visible = screen.cursor_visible();
  if (screen.cursor_row() <= rows_ && screen.cursor_col() <= cols_) {
    out += move_to(screen.cursor_row(), screen.cursor_col());
  }
  if (!drawn_ || visible != cursor_visible_) out += visible ? "\x1b[?25h" : "\x1b[?25l";
  cursor_visible_ = visible;
  started_ = true;
  drawn_ = send(out);
}

std::unique_ptr<TerminalMirror> make_screen_mirror(const HostConfig& config, int caller_fd) {
  if (config.mirror != "auto") return nullptr;
  const int fd = open_controlling_terminal(O_WRONLY | O_NONBLOCK, caller_fd);
  if (fd < 0) return nullptr;
  return std::make_unique<TerminalMirror>(fd, true);
}

}  // namespace upsift
