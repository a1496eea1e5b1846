// Reading the ZIP end record and central directory; rewriting the archive comment.
#include "codecs/zip_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "base/little_endian.h"

namespace upsift {
namespace {

constexpr uint64_t kEndRecordSize = 22;
const std::string kEndSignature("PK\x05\x06", 4);
const std::string kDirectorySignature("PK\x01\x02", 4);

std::optional<std::string> read_range(const std::string& host_path, uint64_t offset,
                                      uint64_t length) {
  std::ifstream in(host_path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(static_cast<std::streamoff>(offset));
  std::string bytes(length, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(length));
  if (static_cast<uint64_t>(in.gcount()) != length) return std::nullopt;
  return bytes;
}

std::optional<uint64_t> file_size(const std::string& host_path) {
  struct stat info;
  if (stat(host_path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(info.st_size);
}

bool copy_prefix(const std::string& from, std::ofstream& to, uint64_t length) {
  std::ifstream in(from, std::ios::binary);
  std::string buffer(1 << 16, '\0');
  while (in && length > 0) {
    auto chunk = static_cast<std::streamsize>(std::min<uint64_t>(length, buffer.size()));
    in.read(buffer.data(), chunk);
    if (in.gcount() != chunk) return false;
    to.write(buffer.data(), chunk);
    length -= static_cast<uint64_t>(chunk);
  }
  return length == 0 && static_cast<bool>(to);
}

// The end record as it stands in the last `window` bytes of the file (see below).
std::optional<ZipEndRecord> end_record_within(const std::string& host_path, uint64_t size,
                                              uint64_t window, bool& exact) {
  exact = false;
  auto tail = read_range(host_path, size - window, window);
  if (!tail) return std::nullopt;
  std::optional<ZipEndRecord> fitting;
  for (size_t at = tail->size() - kEndRecordSize + 1; at-- > 0;) {
    if (tail->compare(at, 4, kEndSignature) != 0) continue;
    ZipEndRecord record;
    record.offset = size - window + at;
    record.entries = le16_at(*tail, at + 10);
    record.directory_size = le32_at(*tail, at + 12);
    record.directory_offset = le32_at(*tail, at + 16);
    record.comment_length = le16_at(*tail, at + 20);
    uint64_t end = record.offset + kEndRecordSize + record.comment_length;
    if (end == size) {
      exact = true;
      return record;
    }
    if (end < size && !fitting) fitting = record;
  }
  return fitting;
}

}  // namespace

std::optional<ZipEndRecord> read_zip_end_record(const std::string& host_path) {
  auto size = file_size(host_path);
  if (!size || *size < kEndRecordSize) return std::nullopt;
  // Most archives end with the record and a short comment or none: the last kilobyte holds
  // it, and the last record there whose comment ends at the end of the file is the one the
  // whole window would give. Only when none does is the whole window read.
  bool exact = false;
  const uint64_t near = std::min<uint64_t>(*size, 1024);
  auto record = end_record_within(host_path, *size, near, exact);
  if (exact) return record;
  const uint64_t window = std::min<uint64_t>(*size, kEndRecordSize + 0xFFFF);
  if (window == near) return record;
  return end_record_within(host_path, *size, window, exact);
}

bool visit_zip_member_names(const std::string& host_path,
                            const std::function<void(const std::string&)>& visit) {
  auto end = read_zip_end_record(host_path);
  if (!end || end->entries == 0xFFFF || end->directory_offset == 0xFFFFFFFF) return false;
  const uint64_t directory_end = uint64_t{end->directory_offset} + end->directory_size;
  if (directory_end > end->offset) return false;
  std::ifstream in(host_path, std::ios::binary);
  if (!in) return false;
  in.seekg(static_cast<std::streamoff>(end->directory_offset));
  // One entry at a time: its fixed part, then its name; the extra field and comment are
  // read past (not sought over, which would throw the stream's buffer away and read it
  // again for every entry). Only one name is held, however large the directory.
  uint64_t at = end->directory_offset;
  std::string fixed(46, '\0');
  std::string name;
  for (unsigned i = 0; i < end->entries; ++i) {
    if (at + 46 > directory_end) return false;
    in.read(fixed.data(), 46);
    if (in.gcount() != 46 || fixed.compare(0, 4, kDirectorySignature) != 0) return false;
    const size_t name_length = le16_at(fixed, 28);
    const uint64_t next = at + 46 + name_length + le16_at(fixed, 30) + le16_at(fixed, 32);
    if (next > directory_end) return false;
    name.resize(name_length);
    in.read(name.data(), static_cast<std::streamsize>(name_length));
    if (static_cast<size_t>(in.gcount()) != name_length) return false;
    const auto skip = static_cast<std::streamsize>(next - (at + 46 + name_length));
    in.ignore(skip);
    if (in.gcount() != skip) return false;
    if (!name.empty() && name.back() != '/') visit(name);
    at = next;
  }
  return true;
}

std::optional<std::vector<std::string>> read_zip_member_names(const std::string& host_path) {
  std::vector<std::string> names;
  if (!visit_zip_member_names(host_path,
                              [&names](const std::string& name) { names.push_back(name); })) {
    return std::nullopt;
  }
  return names;
}

std::optional<std::string> read_zip_comment(const std::string& host_path) {
  auto end = read_zip_end_record(host_path);
  if (!end) return std::nullopt;
  return read_range(host_path, end->offset + kEndRecordSize, end->comment_length);
}

bool write_zip_comment(const std::string& host_path, const std::string& comment) {
  if (comment.size() > 0xFFFF || comment.find(kEndSignature) != std::string::npos) return false;
  auto end = read_zip_end_record(host_path);
  struct stat info;
  if (!end || stat(host_path.c_str(), &info) != 0) return false;
  size_t cut = host_path.find_last_of('/');
  std::string temporary = (cut == std::string::npos ? std::string(".") : host_path.substr(0, cut)) +
                          "/.upsift-comment-XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  close(fd);
  bool written = false;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (out && copy_prefix(host_path, out, end->offset + kEndRecordSize - 2)) {
      out.put(static_cast<char>(comment.size() & 0xFF));
      out.put(static_cast<char>(comment.size() >> 8));
      out.write(comment.data(), static_cast<std::streamsize>(comment.size()));
      out.flush();
      written = static_cast<bool>(out);
    }
  }
  if (written) written = chmod(temporary.c_str(), info.st_mode & 07777) == 0;
  if (written) written = rename(temporary.c_str(), host_path.c_str()) == 0;
  if (!written) unlink(temporary.c_str());
  return written;
}

}  // namespace upsift
