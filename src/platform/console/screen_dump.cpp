// Writing the screen dump at the end of a run.
#include "platform/console/screen_dump.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace upsift {

// Builds the whole dump text first, then writes it to a temporary file beside the target, named
// with the process id, and renames it over the target.
bool write_screen_dump(const LocalScreen& screen, const std::string& host_path) {
  const std::string text = screen.dump();
  const std::string temp = host_path + ".tmp" + std::to_string(getpid());
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    // A write interrupted by a signal is retried. Zero or any other error ends the loop, and the
    // short count then makes the dump fail.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // close is checked too, since an error on a delayed write can surface only there.
  const bool written = close(fd) == 0 && done == text.size();
  if (!written || std::rename(temp.c_str(), host_path.c_str()) != 0) {
    // On any failure the temporary file is removed, and the existing dump is left as it was.
    unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace upsift
