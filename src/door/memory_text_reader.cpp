// A TextReader over a byte string (see memory_text_reader.h).
#include "door/memory_text_reader.h"

#include "platform/host/run_time_error.h"

namespace upsift {

std::string MemoryTextReader::read_line() {
  // Reading past the end is the error path; the caller must check eof() first.
  if (eof()) throw RunTimeError(62);
  size_t end = bytes_.find('\n', pos_);
  if (end == std::string::npos) end = bytes_.size();
  // `next` steps over the LF. With no LF it stays at the end, so eof() then turns true.
  size_t next = end < bytes_.size() ? end + 1 : end;
  // A CR is dropped only when an LF follows it: a last line "abc\r" with no LF comes back as
  // "abc\r".
  if (end > pos_ && bytes_[end - 1] == '\r' && end < bytes_.size()) --end;
  std::string line = bytes_.substr(pos_, end - pos_);
  pos_ = next;
  return line;
}

std::string MemoryTextReader::read_bytes(size_t n) {
  // substr stops at the end of the bytes, so a large `n` returns only what is left.
  std::string part = bytes_.substr(pos_, n);
  pos_ += part.size();
  return part;
}

}  // namespace upsift
