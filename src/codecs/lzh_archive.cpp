// Reading LZH member lists, writing level 2 members, and rewriting archives.
#include "codecs/lzh_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <string_view>

#include "base/little_endian.h"
#include "codecs/lh5_encoder.h"

namespace upsift {
namespace {

// Reflected CRC-16 with polynomial 0xA001, one bit at a time from the low end; `0 - (crc & 1)` is
// all ones only when the low bit is set, so the polynomial is applied only then. Passing the
// previous result as `crc` continues the sum across pieces, which is how append_file covers a file
// read in parts.
uint16_t crc16(std::string_view bytes, uint16_t crc = 0) {
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k)
      crc = static_cast<uint16_t>((crc >> 1) ^ (0xA001 & (0 - (crc & 1))));
  }
  return crc;
}

// Appends `value` low byte first, `width` bytes, dropping higher bytes; put(out, 0x1234, 2)
// appends 0x34 then 0x12.
void put(std::string& out, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

bool read_at(std::ifstream& in, uint64_t offset, size_t length, std::string& bytes) {
  // An earlier short read leaves eof/fail set, and seekg does nothing while they are set, so the
  // flags are cleared before each seek.
  in.clear();
  in.seekg(static_cast<std::streamoff>(offset));
  bytes.assign(length, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(length));
  // `bytes` is sized to `length` even on a short read, so callers must check the result before
  // trusting its contents.
  return static_cast<size_t>(in.gcount()) == length;
}

// Reads indexes 2 to 6, so it needs at least 7 bytes; read_member passes 22. "-lh5-" passes: '-'
// at 2 and 6, the letter 'l' at 3.
bool plausible_method(const std::string& header) {
  return header[2] == '-' && header[6] == '-' &&
         std::isalpha(static_cast<unsigned char>(header[3]));
}

// Both 0xFF and backslash become '/', and a '/' is added only between a non-empty directory and
// the name: "sub\xFF" and "x.gif" give "sub/x.gif", while "" and "a" give "a".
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
    // Each header needs at least its type byte and the 2-byte size of the next, hence the minimum
    // of 3. The data runs from byte 1 to size-3, so a type 0x01 header of size 8 holds a 5-byte
    // name. A later header of the same type overrides an earlier one.
    if (size < 3 || at + size > end || !read_at(in, at, size, ext)) return std::nullopt;
    if (ext[0] == 0x01) name = ext.substr(1, size - 3);
    if (ext[0] == 0x02) directory = ext.substr(1, size - 3);
    at += size;
    // A next size of 0 ends the loop.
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
  // A directory is recognised only by the "-lhd-" method.
  member.directory = head.compare(2, 5, "-lhd-") == 0;
  std::string name, directory;
  if (level == 0 || level == 1) {
    // In levels 0 and 1, byte 0 holds the base header size less 2. The minimum of 24 is the 22
    // fixed bytes plus the 2-byte CRC with an empty name.
    size_t base = static_cast<uint8_t>(head[0]) + 2u;
    std::string header;
    if (base < 24 || !read_at(in, offset, base, header)) return std::nullopt;
    uint8_t sum = 0;
    // The checksum is the byte sum, modulo 256, of everything after the first two bytes.
    for (size_t i = 2; i < base; ++i) sum = static_cast<uint8_t>(sum + header[i]);
    size_t name_length = static_cast<uint8_t>(header[21]);
    if (sum != static_cast<uint8_t>(header[1]) || 22 + name_length > base) return std::nullopt;
    name = header.substr(22, name_length);
    // In level 1 the compressed size also counts the extended headers, so the member ends at base
    // + packed. For the same reason the extended walk is bounded by that end, and its first size
    // is taken from the last two bytes of the base header.
    member.length = base + packed;
    if (level == 1) {
      auto after = walk_extended(in, offset + base, le16_at(header, base - 2),
                                 offset + base + packed, name, directory);
      if (!after) return std::nullopt;
    }
  } else if (level == 2) {
    // Level 2 stores the full header size in bytes 0-1 and the first extended size in bytes 24-25,
    // so anything under 26 bytes cannot hold both.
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
  // A member with neither a name nor a directory is treated as a broken header.
  if (name.empty() && directory.empty()) return std::nullopt;
  // A member that runs past the end of the file means the archive was cut short, so it is refused
  // here.
  if (offset + member.length > file_size) return std::nullopt;
  member.name = path_name(directory, name);
  return member;
}

// Byte-for-byte comparison through std::toupper, so names of different lengths never match.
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

constexpr size_t kPiece = 1 << 16;  // bytes read or copied at a time

bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    // A partial write advances the loop. EINTR retries, and a return of 0 counts as failure so the
    // loop cannot spin.
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool pwrite_all(int fd, const std::string& bytes, off_t at) {
  size_t done = 0;
  while (done < bytes.size()) {
    // Positioned writes leave the file offset alone, so append_file can fill in a header behind
    // data already written sequentially.
    ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Up to `size` bytes at `at` of `fd` (fewer only at the end of the file); -1 on an error.
ssize_t pread_full(int fd, char* data, size_t size, off_t at) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = pread(fd, data + done, size - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// The level 2 header of a member (its size depends on the name only).
std::string member_header(const std::string& name, const char* method, uint64_t packed,
                          uint64_t size, int64_t unix_time, uint16_t data_crc) {
  // 26 fixed bytes (through the first extended size), 5 for the CRC header (type, CRC, next size),
  // and 3 plus the name for the name header (type, name, next size). "A.TXT" gives 39. A 222-byte
  // name would give 256, whose low byte is 0, so it becomes 257.
  size_t header_size = 26 + 5 + 3 + name.size();
  bool pad = (header_size & 0xFF) == 0;
  if (pad) ++header_size;
  std::string header;
  put(header, static_cast<uint32_t>(header_size), 2);
  header += method;
  put(header, static_cast<uint32_t>(packed), 4);
  put(header, static_cast<uint32_t>(size), 4);
  put(header, static_cast<uint32_t>(unix_time), 4);
  header += '\x20';
  header += '\x02';
  put(header, data_crc, 2);
  header += 'U';
  put(header, 5, 2);  // the common header follows
  // The header is 26 bytes long here, so crc_at is 27: the byte after the 0x00 type.
  size_t crc_at = header.size() + 1;
  header += '\x00';
  put(header, 0, 2);  // header CRC, filled in below
  put(header, static_cast<uint32_t>(3 + name.size()), 2);
  header += '\x01';
  header += name;
  put(header, 0, 2);  // no further extended header
  if (pad) header += '\0';
  // The CRC covers the whole header, pad byte included, while its own field is still 0. It is then
  // stored low byte first.
  uint16_t crc = crc16(header);
  header[crc_at] = static_cast<char>(crc & 0xFF);
  header[crc_at + 1] = static_cast<char>(crc >> 8);
  return header;
}

// Appends the file `path` as the member `name` at `at` of `out`, a piece at a time; `at`
// moves past it. The header goes in last, once sizes and CRC are known. When compression
// does not pay, the file is read again and stored over the compressed bytes.
bool append_file(int out, off_t& at, const std::string& name, const std::string& path) {
  int in = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return false;
  struct stat info {};
  bool ok = fstat(in, &info) == 0 && S_ISREG(info.st_mode);
  const off_t header_at = at;
  // The header size depends only on the name, so a dummy header fixes where the data starts before
  // the sizes and CRC are known.
  const off_t data_at = at + static_cast<off_t>(member_header(name, "-lh0-", 0, 0, 0, 0).size());
  uint64_t size = 0, packed = 0;
  uint16_t crc = 0;
  std::string piece(kPiece, '\0');
  Lh5Encoder encoder;
  ok = ok && lseek(out, data_at, SEEK_SET) == data_at;
  while (ok) {
    // The offset read from is the count consumed so far. A return of 0 is the end of the file and
    // ends the loop cleanly; -1 fails.
    ssize_t n = pread_full(in, piece.data(), piece.size(), static_cast<off_t>(size));
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    std::string_view got(piece.data(), static_cast<size_t>(n));
    crc = crc16(got, crc);
    size += got.size();
    encoder.add(got);
    // Output is taken after every piece, so only one piece and the encoder's own state are held.
    std::string coded = encoder.take_output();
    packed += coded.size();
    // The header stores sizes in 32 bits, so a larger file fails.
    ok = size <= 0xFFFFFFFFu && write_all(out, coded.data(), coded.size());
  }
  if (ok && size > 0) {
    std::string coded = encoder.finish();
    packed += coded.size();
    ok = write_all(out, coded.data(), coded.size());
  }
  const char* method = "-lh5-";
  // For example, 100000 random bytes compress to more than 100000, so they are stored. Compressed
  // bytes left past the stored copy are overwritten by the next member or cut off by rewrite's
  // ftruncate.
  if (ok && (size == 0 || packed >= size)) {
    method = "-lh0-";
    packed = 0;
    uint16_t again = 0;
    ok = lseek(out, data_at, SEEK_SET) == data_at;
    while (ok && packed < size) {
      ssize_t n = pread_full(in, piece.data(), std::min<uint64_t>(piece.size(), size - packed),
                             static_cast<off_t>(packed));
      // A return of 0 means the file shrank since the first pass, and that counts as failure.
      ok = n > 0 && write_all(out, piece.data(), static_cast<size_t>(n));
      if (ok) again = crc16(std::string_view(piece.data(), static_cast<size_t>(n)), again);
      packed += n > 0 ? static_cast<uint64_t>(n) : 0;
    }
    ok = ok && again == crc;  // the file changed while it was read
  }
  close(in);
  ok = ok &&
       pwrite_all(out, member_header(name, method, packed, size, info.st_mtime, crc), header_at);
  // `at` advances even on failure; rewrite stops at the first false result.
  at = data_at + static_cast<off_t>(packed);
  return ok;
}

// Writes `members` of `old_archive` (copied as they stand) and then the files `added` of
// `dir` (compressed a piece at a time) into a new file that replaces `archive`.
bool rewrite(const std::string& archive, const std::string& old_archive,
             const std::vector<LzhMember>& members, const std::string& dir = "",
             const std::vector<std::string>& added = {}) {
  size_t cut = archive.find_last_of('/');
  // The temporary file sits in the archive's own directory so that rename can replace the archive
  // in one step on the same filesystem.
  std::string temporary = (cut == std::string::npos ? std::string(".") : archive.substr(0, cut)) +
                          "/.upsift-lzh-XXXXXX";
  int out = mkstemp(temporary.data());
  if (out < 0) return false;
  bool ok = true;
  off_t at = 0;
  if (!members.empty()) {
    int in = open(old_archive.c_str(), O_RDONLY | O_CLOEXEC);
    ok = in >= 0;
    std::string piece(kPiece, '\0');
    // Kept members are copied in 64 KiB pieces, and `at` tracks the output offset. If the open
    // failed, ok is false and nothing is copied.
    for (const LzhMember& m : members) {
      for (uint64_t done = 0; ok && done < m.length;) {
        ssize_t n = pread_full(in, piece.data(), std::min<uint64_t>(piece.size(), m.length - done),
                               static_cast<off_t>(m.offset + done));
        ok = n > 0 && write_all(out, piece.data(), static_cast<size_t>(n));
        done += n > 0 ? static_cast<uint64_t>(n) : 0;
      }
      at += static_cast<off_t>(m.length);
    }
    if (in >= 0) close(in);
  }
  for (const std::string& name : added) {
    ok = ok && append_file(out, at, name, dir + "/" + name);
  }
  // The final 0 byte ends the archive. Truncating just past it removes stale bytes, such as a
  // compressed tail that a shorter stored copy left behind.
  ok = ok && pwrite_all(out, std::string(1, '\0'), at) && ftruncate(out, at + 1) == 0;
  ok = close(out) == 0 && ok;
  struct stat info;
  // mkstemp creates the file with mode 0600, so the old archive's permission bits, or 0644, are
  // applied before the rename.
  mode_t mode = stat(archive.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0644;
  ok = ok && chmod(temporary.c_str(), mode) == 0 && rename(temporary.c_str(), archive.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

}  // namespace

bool visit_lzh_members(const std::string& host_path,
                       const std::function<void(const LzhMember&)>& visit) {
  struct stat info;
  if (stat(host_path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  uint64_t size = static_cast<uint64_t>(info.st_size);
  std::ifstream in(host_path, std::ios::binary);
  bool any = false;
  uint64_t offset = 0;
  std::string first;
  // Reads one byte at each member start: a 0 byte or the end of the file ends the list. An empty
  // file yields no member and so returns false.
  while (offset < size) {
    if (!read_at(in, offset, 1, first)) return false;
    if (first[0] == '\0') break;
    auto member = read_member(in, offset, size);
    if (!member) return false;
    visit(*member);
    any = true;
    offset += member->length;
  }
  return any;
}

std::optional<std::vector<LzhMember>> read_lzh_members(const std::string& host_path) {
  std::vector<LzhMember> members;
  if (!visit_lzh_members(host_path,
                         [&members](const LzhMember& member) { members.push_back(member); })) {
    return std::nullopt;
  }
  return members;
}

std::string lzh_member(const std::string& name, const std::string& data, int64_t unix_time) {
  // Same choice as append_file, but with the whole input in memory: an empty input or one that
  // does not shrink is stored as "-lh0-".
  std::string packed = data.empty() ? std::string() : lh5_compress(data);
  const char* method = "-lh5-";
  if (data.empty() || packed.size() >= data.size()) {
    packed = data;
    method = "-lh0-";
  }
  return member_header(name, method, packed.size(), data.size(), unix_time, crc16(data)) + packed;
}

bool write_lzh_archive(const std::string& archive, const std::string& dir,
                       const std::vector<std::string>& names) {
  std::vector<LzhMember> kept;
  struct stat info;
  // An existing file that does not parse as an archive makes the call fail rather than be
  // overwritten.
  if (lstat(archive.c_str(), &info) == 0) {
    auto old = read_lzh_members(archive);
    if (!old) return false;
    for (const LzhMember& m : *old) {
      bool replaced = false;
      for (const std::string& name : names) replaced = replaced || same_name(m.name, name);
      if (!replaced) kept.push_back(m);
    }
  }
  for (const std::string& name : names) {
    std::string path = dir + "/" + name;
    // Every file is checked before anything is written. lstat rejects symlinks, and sizes above 32
    // bits are refused.
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > 0xFFFFFFFFLL) {
      return false;
    }
  }
  return rewrite(archive, archive, kept, dir, names);
}

bool delete_lzh_members(const std::string& archive, const std::vector<std::string>& names) {
  auto members = read_lzh_members(archive);
  if (!members) return false;
  std::vector<LzhMember> kept;
  for (const LzhMember& m : *members) {
    bool named = false;
    // Unlike write_lzh_archive, names here match exactly, case included. A name that matches no
    // member is ignored.
    for (const std::string& name : names) named = named || m.name == name;
    if (!named) kept.push_back(m);
  }
  return rewrite(archive, archive, kept);
}

}  // namespace upsift
