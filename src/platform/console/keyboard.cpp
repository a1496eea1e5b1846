// The local keyboard: the controlling terminal in a mode that lets a key be noticed without
// Enter, or a host file whose bytes stand for typed keys, or nothing at all.
#include "platform/console/keyboard.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/console/controlling_terminal.h"
#include "platform/host/host_config.h"

namespace upsift {
namespace {

class FdKeyboard : public Keyboard {
 public:
  // Owns `fd`, which is open with O_NONBLOCK. A terminal is switched to reading key by key
  // without echo, and switched back as it was when the keyboard goes.
  explicit FdKeyboard(int fd) : fd_(fd) {
    if (isatty(fd_) && tcgetattr(fd_, &saved_) == 0) {
      termios raw = saved_;
      raw.c_lflag &= ~(ICANON | ECHO);
      raw.c_cc[VMIN] = 0;
      raw.c_cc[VTIME] = 0;
      restore_ = tcsetattr(fd_, TCSANOW, &raw) == 0;
    }
  }
  ~FdKeyboard() override {
    if (restore_) tcsetattr(fd_, TCSANOW, &saved_);
    close(fd_);
  }
  FdKeyboard(const FdKeyboard&) = delete;
  FdKeyboard& operator=(const FdKeyboard&) = delete;

  bool key_pressed() override {
    char buf[64];
    const ssize_t n = read(fd_, buf, restore_ ? sizeof buf : 1);
    // On a terminal one key may be several bytes (an arrow key): all of it is one press.
    return n > 0;
  }

  std::string read_line() override {
    std::string line;
    for (;;) {
      char c;
      const ssize_t n = read(fd_, &c, 1);
      if (n == 0) return line;
      if (n < 0) {
        if (errno != EAGAIN && errno != EINTR) return line;
        pollfd p{fd_, POLLIN, 0};
        poll(&p, 1, -1);
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL) && !(p.revents & POLLIN)) return line;
        continue;
      }
      if (c == '\n' || (restore_ && c == '\r')) return line;
      if (restore_ && (c == 0x7F || c == 0x08)) {
        if (!line.empty()) line.pop_back();
      } else if (c != '\r') {
        line += c;
      }
    }
  }

 private:
  int fd_;
  termios saved_{};
  bool restore_ = false;
};

}  // namespace

std::unique_ptr<Keyboard> make_fd_keyboard(int fd) {
  return std::make_unique<FdKeyboard>(fd);
}

std::unique_ptr<Keyboard> make_keyboard(const HostConfig& config, int caller_fd) {
  if (config.keyboard == "none") return std::make_unique<NoKeyboard>();
  if (config.keyboard == "auto") {
    const int fd = open_controlling_terminal(O_RDWR | O_NONBLOCK, caller_fd);
    // A keyboard in the background would stop the whole program at its first read.
    if (fd < 0 || tcgetpgrp(fd) != getpgrp()) {
      if (fd >= 0) close(fd);
      return std::make_unique<NoKeyboard>();
    }
    return make_fd_keyboard(fd);
  }
  const int fd = open(config.keyboard.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    throw ConfigError(config.source + ": keyboard.source: cannot open \"" + config.keyboard +
                      "\": " + std::strerror(errno));
  }
  return make_fd_keyboard(fd);
}

}  // namespace upsift
