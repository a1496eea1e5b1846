// Test support: bytes held in memory, read through the TextReader contract the checks read
// lists and description files with.
#pragma once

#include <algorithm>
#include <string>

#include "platform/dos_files.h"
#include "platform/run_time_error.h"

namespace upsift {

class BytesReader : public TextReader {
 public:
  explicit BytesReader(std::string bytes) : bytes_(std::move(bytes)) {}

  bool eof() override { return pos_ >= bytes_.size(); }
  std::string read_line() override {
    if (eof()) throw RunTimeError(62, "test bytes");
    size_t lf = bytes_.find('\n', pos_);
    size_t end = lf == std::string::npos ? bytes_.size() : lf;
    std::string line = bytes_.substr(pos_, end - pos_);
    pos_ = lf == std::string::npos ? bytes_.size() : lf + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  std::string read_bytes(size_t n) override {
    std::string out = bytes_.substr(pos_, std::min(n, bytes_.size() - pos_));
    pos_ += out.size();
    return out;
  }
  void rewind() override { pos_ = 0; }

 private:
  std::string bytes_;
  size_t pos_ = 0;
};

}  // namespace upsift
