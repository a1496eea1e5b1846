// Reading LZH member lists, writing level 2 members, and rewriting archives.
#include "codecs/lzh_archive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "base/little_endian.h"
#include "codecs/lh5_encoder.h"

namespace upsift {
namespace {

uint16_t crc16(const std::string& bytes, uint16_t crc = 0) {
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k)
      crc = static_cast<uint16_t>((crc >> 1) ^ (0xA001 & (0 - (crc & 1))));
  }
  return crc;
}

void put(std::string& out, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

bool read_at(std::ifstream& in, uint64_t offset, size_t length, std::string& bytes) {
  in.clear();
  in.seekg(static_cast<std::streamoff>(offset));
  bytes.assign(length, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(length));
  return static_cast<size_t>(in.gcount()) == length;
}

bool plausible_method(const std::string& header) {
  return header[2] == '-' && header[6] == '-' &&
         std::isalpha(static_cast<unsigned char>(header[3]));
}

std::string path_name(std::string directory, std::string name) {
  for (char& c : directory) c = (c == '\xFF' || c == '\\') ? '/' : c;
  for (char& c : name) c = (c == '\xFF' || c == '\\') ? '/' : c;
  if (!directory.empty() && directory.back() != '/') directory += '/';
  return directory + name;
}

// Walks extended headers from `at` (the size of the first given); picks up the name and
// directory. Returns the offset after the last one, or nothing when they overrun `end`.
std::optional<uint64_t> walk_extended(std::ifstream& in, uint64_t at, uint32_t size, uint64_t end,
                                      std::string& name, std::string& directory) {
  std::string ext;
  while (size != 0) {
    if (size < 3 || at + size > end || !read_at(in, at, size, ext)) return std::nullopt;
    if (ext[0] == 0x01) name = ext.substr(1, size - 3);
    if (ext[0] == 0x02) directory = ext.substr(1, size - 3);
    at += size;
    size = le16_at(ext, size - 2);
  }
  return at;
}

// One member at `offset`; nothing when it does not hold together.
std::optional<LzhMember> read_member(std::ifstream& in, uint64_t offset, uint64_t file_size) {
  std::string head;
  if (!read_at(in, offset, 22, head) || !plausible_method(head)) return std::nullopt;
  int level = static_cast<uint8_t>(head[20]);
  uint64_t packed = le32_at(head, 7);
  LzhMember member;
  member.offset = offset;
  member.directory = head.compare(2, 5, "-lhd-") == 0;
  std::string name, directory;
  if (level == 0 || level == 1) {
    size_t base = static_cast<uint8_t>(head[0]) + 2u;
    std::string header;
    if (base < 24 || !read_at(in, offset, base, header)) return std::nullopt;
    uint8_t sum = 0;
    for (size_t i = 2; i < base; ++i) sum = static_cast<uint8_t>(sum + header[i]);
    size_t name_length = static_cast<uint8_t>(header[21]);
    if (sum != static_cast<uint8_t>(header[1]) || 22 + name_length > base) return std::nullopt;
    name = header.substr(22, name_length);
    member.length = base + packed;
    if (level == 1) {
      auto after = walk_extended(in, offset + base, le16_at(header, base - 2),
                                 offset + base + packed, name, directory);
      if (!after) return std::nullopt;
    }
  } else if (level == 2) {
    uint64_t header_size = le16_at(head, 0);
    std::string first;
    if (header_size < 26 || !read_at(in, offset + 24, 2, first)) return std::nullopt;
    auto after =
        walk_extended(in, offset + 26, le16_at(first, 0), offset + header_size, name, directory);
    if (!after) return std::nullopt;
    member.length = header_size + packed;
  } else {
    return std::nullopt;
  }
  if (name.empty() && directory.empty()) return std::nullopt;
  if (offset + member.length > file_size) return std::nullopt;
  member.name = path_name(directory, name);
  return member;
}

bool same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Writes `members` of `old_archive` (kept as they stand) and then `added` (whole member
// records) into a new file that replaces `archive`.
bool rewrite(const std::string& archive, const std::string& old_archive,
             const std::vector<LzhMember>& members, const std::vector<std::string>& added) {
  size_t cut = archive.find_last_of('/');
  std::string temporary = (cut == std::string::npos ? std::string(".") : archive.substr(0, cut)) +
                          "/.upsift-lzh-XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  close(fd);
  bool ok = true;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    std::ifstream in(old_archive, std::ios::binary);
    std::string bytes;
    for (const LzhMember& m : members) {
      ok = ok && read_at(in, m.offset, m.length, bytes);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    for (const std::string& record : added) {
      out.write(record.data(), static_cast<std::streamsize>(record.size()));
    }
    out.put('\0');
    out.flush();
    ok = ok && static_cast<bool>(out);
  }
  struct stat info;
  mode_t mode = stat(archive.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0644;
  ok = ok && chmod(temporary.c_str(), mode) == 0 && rename(temporary.c_str(), archive.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

}  // namespace

std::optional<std::vector<LzhMember>> read_lzh_members(const std::string& host_path) {
  struct stat info;
  if (stat(host_path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  uint64_t size = static_cast<uint64_t>(info.st_size);
  std::ifstream in(host_path, std::ios::binary);
  std::vector<LzhMember> members;
  uint64_t offset = 0;
  std::string first;
  while (offset < size) {
    if (!read_at(in, offset, 1, first)) return std::nullopt;
    if (first[0] == '\0') break;
    auto member = read_member(in, offset, size);
    if (!member) return std::nullopt;
    members.push_back(*member);
    offset += member->length;
  }
  if (members.empty()) return std::nullopt;
  return members;
}

std::string lzh_member(const std::string& name, const std::string& data, int64_t unix_time) {
  std::string packed = data.empty() ? std::string() : lh5_compress(data);
  const char* method = "-lh5-";
  if (data.empty() || packed.size() >= data.size()) {
    packed = data;
    method = "-lh0-";
  }
  size_t header_size = 26 + 5 + 3 + name.size();
  bool pad = (header_size & 0xFF) == 0;
  if (pad) ++header_size;
  std::string header;
  put(header, static_cast<uint32_t>(header_size), 2);
  header += method;
  put(header, static_cast<uint32_t>(packed.size()), 4);
  put(header, static_cast<uint32_t>(data.size()), 4);
  put(header, static_cast<uint32_t>(unix_time), 4);
  header += '\x20';
  header += '\x02';
  put(header, crc16(data), 2);
  header += 'U';
  put(header, 5, 2);  // the common header follows
  size_t crc_at = header.size() + 1;
  header += '\x00';
  put(header, 0, 2);  // header CRC, filled in below
  put(header, static_cast<uint32_t>(3 + name.size()), 2);
  header += '\x01';
  header += name;
  put(header, 0, 2);  // no further extended header
  if (pad) header += '\0';
  uint16_t crc = crc16(header);
  header[crc_at] = static_cast<char>(crc & 0xFF);
  header[crc_at + 1] = static_cast<char>(crc >> 8);
  return header + packed;
}

bool write_lzh_archive(const std::string& archive, const std::string& dir,
                       const std::vector<std::string>& names) {
  std::vector<LzhMember> kept;
  struct stat info;
  if (lstat(archive.c_str(), &info) == 0) {
    auto old = read_lzh_members(archive);
    if (!old) return false;
    for (const LzhMember& m : *old) {
      bool replaced = false;
      for (const std::string& name : names) replaced = replaced || same_name(m.name, name);
      if (!replaced) kept.push_back(m);
    }
  }
  std::vector<std::string> added;
  for (const std::string& name : names) {
    std::string path = dir + "/" + name;
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > 0xFFFFFFFFLL) {
      return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    if (!in) return false;
    added.push_back(lzh_member(name, data.str(), info.st_mtime));
  }
  return rewrite(archive, archive, kept, added);
}

bool delete_lzh_members(const std::string& archive, const std::vector<std::string>& names) {
  auto members = read_lzh_members(archive);
  if (!members) return false;
  std::vector<LzhMember> kept;
  for (const LzhMember& m : *members) {
    bool named = false;
    for (const std::string& name : names) named = named || m.name == name;
    if (!named) kept.push_back(m);
  }
  return rewrite(archive, archive, kept, {});
}

}  // namespace upsift
