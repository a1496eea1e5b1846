// Reading text files in code page 437 bytes: a line ends at LF, and a CR right before the
// LF belongs to the line end. Reading is buffered, so a list of thousands of lines costs a
// few system calls, and a line may be as long as memory allows.
#include "platform/dos/posix_text_reader.h"

#include <unistd.h>

#include <cerrno>

#include "platform/host/run_time_error.h"

namespace upsift {
namespace {

class PosixTextReader : public TextReader {
 public:
  PosixTextReader(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~PosixTextReader() override { close(fd_); }
  PosixTextReader(const PosixTextReader&) = delete;
  PosixTextReader& operator=(const PosixTextReader&) = delete;

  bool eof() override { return !fill(); }

  std::string read_line() override {
    if (!fill()) throw RunTimeError(62, name_);
    std::string line;
    while (fill()) {
      const size_t lf = buffer_.find('\n', pos_);
      if (lf != std::string::npos) {
        line.append(buffer_, pos_, lf - pos_);
        pos_ = lf + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
      }
      line.append(buffer_, pos_, std::string::npos);
      pos_ = buffer_.size();
    }
    return line;  // the last line had no line end
  }

  std::string read_bytes(size_t n) override {
    std::string out;
    while (out.size() < n && fill()) {
      const size_t take = std::min(n - out.size(), buffer_.size() - pos_);
      out.append(buffer_, pos_, take);
      pos_ += take;
    }
    return out;
  }

  void rewind() override {
    if (lseek(fd_, 0, SEEK_SET) < 0) throw_errno(errno, name_);
    buffer_.clear();
    pos_ = 0;
  }

 private:
  // True when at least one unread byte is buffered.
  bool fill() {
    if (pos_ < buffer_.size()) return true;
    buffer_.resize(kChunk);
    ssize_t got;
    do {
      got = ::read(fd_, buffer_.data(), kChunk);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
      const int err = errno;
      buffer_.clear();
      pos_ = 0;
      throw_errno(err, name_);
    }
    buffer_.resize(static_cast<size_t>(got));
    pos_ = 0;
    return got > 0;
  }

  static constexpr size_t kChunk = 64 * 1024;
  int fd_;
  std::string name_;
  std::string buffer_;
  size_t pos_ = 0;
};

}  // namespace

std::unique_ptr<TextReader> make_posix_text_reader(int fd, const std::string& name) {
  return std::make_unique<PosixTextReader>(fd, name);
}

}  // namespace upsift
