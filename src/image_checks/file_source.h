// A ByteSource over a regular file on the host, read through a fixed 64 KB buffer.
//
// Opening refuses anything but a regular file (a directory, a device or a FIFO could block
// or never end), and says why in words a sysop understands.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "image_checks/byte_source.h"

namespace upsift {

class FileSource : public ByteSource {
 public:
  /// Opens `path` for reading. On failure returns nullptr and sets `error` to a short
  /// reason ("no such file", "is a directory", ...).
  static std::unique_ptr<FileSource> open(const std::string& path, std::string& error);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::size_t read(std::span<std::uint8_t> out) override;
  std::uint64_t position() const override { return position_; }

 private:
  explicit FileSource(int fd) : fd_(fd) {}
  bool refill();

  int fd_;
  std::uint64_t position_ = 0;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::array<std::uint8_t, 64 * 1024> buffer_;
};

}  // namespace upsift
