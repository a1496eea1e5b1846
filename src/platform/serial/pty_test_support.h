// A pseudo-terminal pair for tests of the caller's line: the test holds the master (the
// caller's side), the door gets the slave as a device path or a descriptor. Only tests
// include this header.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace upsift {

struct TestPty {
  TestPty() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    slave_path = ptsname(master);
    // The slave stays open here the way the BBS keeps its line open while the door runs.
    slave = open(slave_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) throw std::runtime_error("cannot open " + slave_path);
  }
  ~TestPty() {
    close_master();
    if (slave >= 0) close(slave);
  }
  TestPty(const TestPty&) = delete;
  TestPty& operator=(const TestPty&) = delete;

  void close_master() {
    if (master >= 0) close(master);
    master = -1;
  }

  /// The line's settings, read through the master (they are the slave's).
  termios settings() const {
    termios t{};
    tcgetattr(master, &t);
    return t;
  }

  /// Everything the door has written so far (waits up to 200 ms for the first byte).
  std::string drain() {
    std::string out;
    pollfd p{master, POLLIN, 0};
    int timeout = 200;
    while (poll(&p, 1, timeout) > 0 && (p.revents & POLLIN) != 0) {
      char buffer[4096];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<size_t>(n));
      timeout = 20;
    }
    return out;
  }

  int master = -1;
  int slave = -1;
  std::string slave_path;
};

inline bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace upsift
