// A text file held in memory, read through the same TextReader contract as a file on disk.
//
// The drop-file readers and the KORVANE.INI passes take any TextReader, so tests and fuzz
// targets hand them byte strings through this class instead of writing files.
#pragma once

#include <string>

#include "platform/dos/dos_files.h"

namespace upsift {

class MemoryTextReader : public TextReader {
 public:
  explicit MemoryTextReader(std::string bytes) : bytes_(std::move(bytes)) {}

  bool eof() override { return pos_ >= bytes_.size(); }
  /// The next line without its end (CR LF or a lone LF); raises 62 past the end.
  std::string read_line() override;
  std::string read_bytes(size_t n) override;
  void rewind() override { pos_ = 0; }

 private:
  std::string bytes_;
  size_t pos_ = 0;
};

}  // namespace upsift
