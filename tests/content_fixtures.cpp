// Archives, pictures, disk images and the virus signature for the content checks' runs.
#include "content_fixtures.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "image_checks/test_support/gif_writer.h"
#include "image_checks/test_support/td0_writer.h"
#include "platform/host/process.h"
#include "platform/stand_ins/test_archive_writers.h"

namespace upsift::whole_run {

namespace fs = std::filesystem;

namespace {

// Noon with tm_isdst = -1 lets mktime pick daylight saving for the date itself, so an hour's shift
// cannot move the stamp into another day; for example, (1994, 6, 15) becomes tm_year 94, tm_mon 5,
// 12:00 local.
time_t local_noon(int year, int month, int day) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

void set_host_date(const std::string& path, int year, int month, int day) {
  // Both entries carry the same moment: utimensat takes the access time first and the modification
  // time second, and the archivers store the modification time.
  timespec times[2] = {{local_noon(year, month, day), 0}, {local_noon(year, month, day), 0}};
  if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
    throw std::runtime_error("cannot date " + path);
  }
}

std::string extension_of(const std::string& rel) {
  // The text after the last dot, upper-cased, so "c/UP/games.zip" gives "ZIP"; with no dot, rfind
  // gives npos, and npos + 1 wraps to 0, so the whole string is taken.
  std::string ext = rel.substr(rel.rfind('.') + 1);
  for (char& ch : ext) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return ext;
}

// One level-0 LZH member, stored: the header's checksum covers the bytes after it.
std::string lzh_stored_member(const DatedMember& m) {
  using testing::put16;
  using testing::put32;
  // Compressed and original sizes are the same because the member is stored, and both are written
  // as 32 bits.
  std::string body = "-lh0-";
  put32(body, static_cast<uint32_t>(m.data.size()));
  put32(body, static_cast<uint32_t>(m.data.size()));
  put16(body, testing::test_dos_time(12, 0, 0));
  put16(body, testing::test_dos_date(m.year, m.month, m.day));
  body += '\x20';  // attribute
  body += '\x00';  // level 0
  // The name length takes a single byte, so a name longer than 255 characters would wrap.
  body += static_cast<char>(m.name.size());
  body += m.name;
  put16(body, testing::test_crc16(m.data));
  unsigned sum = 0;
  for (unsigned char ch : body) sum += ch;
  // The header starts with its own length and the low byte of the plain byte sum of everything
  // after those two bytes; the data follows unchanged.
  return std::string(1, static_cast<char>(body.size())) + static_cast<char>(sum & 0xFF) + body +
         m.data;
}

void run_archiver(const std::vector<std::string>& argv, const std::string& cwd) {
  PosixProcessRunner runner;
  ProcessOptions options;
  options.cwd = cwd;
  options.time_limit = 60;
  ProcessResult result = runner.run(argv, options);
  // A runner that could not start the archiver and an archiver that exits with non-zero both
  // throw, with the archiver's output in the message.
  if (!result.started || result.exit_code != 0) {
    throw std::runtime_error("archiver failed: " + argv[0] + ": " + result.output);
  }
}

}  // namespace

std::string make_archive(Board& board, const std::string& rel,
                         const std::vector<DatedMember>& members) {
  std::string target = board.host(rel);
  fs::create_directories(fs::path(target).parent_path());
  // An archive left from an earlier call is removed first, so a failure further on leaves no stale
  // file where the test expects the new one.
  fs::remove(target);
  std::string ext = extension_of(rel);
  if (ext == "LZH") {
    std::string bytes;
    for (const DatedMember& m : members) bytes += lzh_stored_member(m);
    // A zero byte after the last member ends an LZH archive; the bytes returned are exactly the
    // bytes written.
    board.write(rel, bytes + '\0');
    return bytes + '\0';
  }
  // The stage is named after the archive's file name, so each archive made on one board gets its
  // own stage.
  std::string stage = board.host("stage-" + fs::path(rel).filename().string());
  fs::create_directories(stage);
  // Made inside the stage under a short name, then moved: arc and arj refuse the long
  // paths of a deep board.
  const std::string packed = "PACKED." + ext;
  std::vector<std::string> argv;
  // -X leaves out extra file attributes, so the archive holds only the names, data and dates given
  // here.
  if (ext == "ZIP") argv = {"zip", "-q", "-X", packed};
  if (ext == "ARJ") argv = {"arj", "a", "-y", packed};
  if (ext == "ARC") argv = {"arc", "a", packed};
  if (argv.empty()) throw std::runtime_error("no archiver for " + rel);
  // Each member is written, dated and then named on the command line, in the given order, so the
  // archiver stores the chosen date.
  for (const DatedMember& m : members) {
    std::ofstream(stage + "/" + m.name, std::ios::binary) << m.data;
    set_host_date(stage + "/" + m.name, m.year, m.month, m.day);
    argv.push_back(m.name);
  }
  run_archiver(argv, stage);
  fs::rename(stage + "/" + packed, target);
  fs::remove_all(stage);
  // The bytes are read back from their final place after the stage is gone.
  return board.read(rel);
}

std::string noise(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  // The multiplier spreads nearby seeds apart, and the + 1 means seed 0 starts from 1 rather than
  // 0. A zero xorshift state would give only zero bytes.
  uint32_t x = seed * 2654435761u + 1;
  for (char& ch : bytes) {
    // Xorshift steps 13, 17 and 5 per byte; the low eight bits of each new state become the byte,
    // so one seed always gives the same bytes.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    ch = static_cast<char>(x & 0xFF);
  }
  return bytes;
}

std::string gif_picture(bool giflite, bool damaged) {
  test_support::GifWriter gif(16, 12, 4);
  if (giflite) gif.extension(0xFF, {"GIFLITE    ", "v1"});
  gif.image(0, 0, 16, 12, test_support::sample_pixels(16, 12, 4), 0, 2);
  // Without the trailer the picture ends right after its image data.
  if (!damaged) gif.trailer();
  const auto& bytes = gif.bytes();
  return std::string(bytes.begin(), bytes.end());
}

std::string td0_image(bool damaged) {
  std::vector<std::uint8_t> bytes =
      test_support::write_td0(test_support::sample_image(false, 0x15, true)).bytes;
  // Only the single bit at offset 9 changes, so the file keeps its size.
  if (damaged) bytes[9] ^= 1;  // inside the image header, under its CRC
  return std::string(bytes.begin(), bytes.end());
}

std::string eicar() {
  // Kept in two halves so that this source file is not itself a test virus.
  return std::string("X5O!P%@AP[4\\PZX54(P^)7CC)7}$EICAR-") + "STANDARD-ANTIVIRUS-TEST-FILE!$H+H*";
}

std::string clamscan_with_test_database(Board& board) {
  std::ostringstream hex;
  for (unsigned char ch : eicar()) {
    // Each byte becomes two lower-case hex digits, high nibble first; 'X' (0x58) gives "58".
    hex << "0123456789abcdef"[ch >> 4] << "0123456789abcdef"[ch & 15];
  }
  // The signature line has four fields: name, target type 0, offset "*" (anywhere) and the hex
  // body.
  board.write("clamav/test.ndb", "Upsift.Test.Eicar:0:*:" + hex.str() + "\n");
  return "clamscan = \"clamscan --database=" + board.host("clamav") + "\"";
}

void set_file_date(Board& board, const std::string& rel, int year, int month, int day) {
  set_host_date(board.host(rel), year, month, day);
}

std::vector<std::string> zip_member_names(const std::string& host_path) {
  PosixProcessRunner runner;
  // The exit code is not checked, so a listing that fails returns whatever lines unzip printed.
  ProcessResult result = runner.run({"unzip", "-Z1", host_path}, ProcessOptions{});
  std::vector<std::string> names;
  std::istringstream lines(result.output);
  // unzip -Z1 prints one bare name per line, and the names come back in that order.
  for (std::string line; std::getline(lines, line);) names.push_back(line);
  return names;
}

}  // namespace upsift::whole_run
