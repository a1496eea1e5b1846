// Reading a checked file: one open that refuses non-regular files, buffered reads with
// EINTR retried, and errno turned into a reason once.
#include "image_checks/file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace upsift {
namespace {

std::string reason_from_errno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return "no such file";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EISDIR:
      return "is a directory";
    default:
      return std::strerror(err);
  }
}

}  // namespace

std::unique_ptr<FileSource> FileSource::open(const std::string& path, std::string& error) {
  // O_NONBLOCK keeps a FIFO from blocking the open; it is refused right after.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = reason_from_errno(errno);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file";
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<FileSource>(new FileSource(fd));
}

FileSource::~FileSource() {
  ::close(fd_);
}

bool FileSource::refill() {
  for (;;) {
    ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n >= 0) {
      begin_ = 0;
      end_ = static_cast<std::size_t>(n);
      return n > 0;
    }
    if (errno != EINTR) throw SourceFault{"read error: " + reason_from_errno(errno), position_};
  }
}

std::size_t FileSource::read(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    if (begin_ == end_ && !refill()) break;
    std::size_t n = std::min(out.size() - done, end_ - begin_);
    std::memcpy(out.data() + done, buffer_.data() + begin_, n);
    begin_ += n;
    done += n;
  }
  position_ += done;
  return done;
}

}  // namespace upsift
