// Finding the sysop's terminal without ever taking the caller's line for it: a BBS on
// Linux often runs doors with the caller's pseudo-terminal as their controlling terminal,
// and drawing or reading there would reach the caller instead of the sysop.
#include "platform/console/controlling_terminal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/host_config.h"

namespace upsift {

bool same_terminal(int a, int b) {
  if (a < 0 || b < 0) return false;
  struct stat sa, sb;
  if (fstat(a, &sa) != 0 || fstat(b, &sb) != 0) return false;
  if (S_ISCHR(sa.st_mode) && S_ISCHR(sb.st_mode)) return sa.st_rdev == sb.st_rdev;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int open_controlling_terminal(int flags, int caller_fd) {
  const int fd = open("/dev/tty", flags | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (!isatty(fd) || same_terminal(fd, caller_fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

int caller_descriptor_hint(const HostConfig& config, const Invocation& invocation) {
  if (invocation.local) return -1;
  if (config.fossil.rfind("fd:", 0) == 0) return std::stoi(config.fossil.substr(3));
  return 0;
}

}  // namespace upsift
