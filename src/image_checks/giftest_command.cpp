// Argument handling and output of upsift-giftest. The DOS switch forms arrive as they were
// typed (any letter case); the description file is already a host path.
#include "image_checks/giftest_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>

#include "image_checks/file_source.h"
#include "image_checks/gif_check.h"

namespace upsift {
namespace {

constexpr char kUsage[] = "usage: upsift-giftest [/B:n] [/R:n] [/F:descfile] FILE";

// max_pixels stays at the check's default unless a "--max-pixels=" argument replaces it.
struct GiftestArgs {
  std::string file;
  std::optional<std::string> description_file;
  int64_t max_pixels = kDefaultGifMaxPixels;
};

constexpr char kMaxPixels[] = "--max-pixels=";

// The switch letter of "/X:..." for X in B, R, F (upper case), or 0.
char switch_letter(const std::string& arg) {
  // Anything else, including "/Q:1" or a bare "/", is taken as the file name by parse().
  if (arg.size() < 3 || arg[0] != '/' || arg[2] != ':') return 0;
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1])));
  return (letter == 'B' || letter == 'R' || letter == 'F') ? letter : 0;
}

std::optional<GiftestArgs> parse(const std::vector<std::string>& args) {
  GiftestArgs parsed;
  bool have_file = false;
  for (const std::string& arg : args) {
    char letter = switch_letter(arg);
    if (arg.rfind(kMaxPixels, 0) == 0) {
      // The host's bound on the pixels, added by the door from [tools] gif_max_pixels.
      std::string digits = arg.substr(sizeof kMaxPixels - 1);
      // Up to 18 digits always fits in int64_t, so std::stoll cannot overflow. "0" is accepted and
      // turns the bound off.
      if (digits.empty() || digits.size() > 18 ||
          digits.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
      }
      parsed.max_pixels = std::stoll(digits);
    } else if (letter == 'F') {
      // "/F:" with no path is a usage error.
      if (arg.size() == 3) return std::nullopt;
      parsed.description_file = arg.substr(3);
    } else if (letter == 0) {
      // A second file name is a usage error.
      if (have_file) return std::nullopt;
      parsed.file = arg;
      have_file = true;
    }
  }
  if (!have_file) return std::nullopt;
  return parsed;
}

// Retries when interrupted. A failed or zero-length write returns false, leaving errno from that
// write for the caller.
bool write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string append_description_line(const std::string& path, const std::string& line) {
  // Opened read-write so that pread can look at the last byte; O_APPEND sends every write to the
  // end whatever the offset.
  int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return std::strerror(errno);
  std::string text = line + "\r\n";
  struct stat st {};
  // Starts as '\n' so that an empty, new or unreadable file gets no leading CR LF. Example: "Nice
  // picture" ends in 'e', so "\r\n8x6x4\r\n" is appended.
  char last = '\n';
  if (::fstat(fd, &st) == 0 && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 &&
      last != '\n') {
    text = "\r\n" + text;
  }
  bool ok = write_all(fd, text);
  // Saved because close() may overwrite errno.
  int saved = errno;
  // A close() failure is reported only when the writes succeeded; otherwise the write's own error
  // is the reason.
  if (::close(fd) != 0 && ok) return std::strerror(errno);
  return ok ? "" : std::strerror(saved);
}

int run_giftest(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::optional<GiftestArgs> parsed = parse(args);
  if (!parsed) {
    err << kUsage << "\n";
    return giftest_exit::kUsage;
  }
  std::string open_error;
  std::unique_ptr<FileSource> file = FileSource::open(parsed->file, open_error);
  if (!file) {
    // An unopenable file is a bad result, not a usage error, and its reason goes to standard
    // output like any other fault.
    out << parsed->file << ": " << open_error << "\n";
    return giftest_exit::kBad;
  }
  GifResult result = check_gif(*file, parsed->max_pixels);
  if (!result.sound()) {
    out << result.fault << "\n";
    return giftest_exit::kBad;
  }
  std::string resolution = gif_resolution(result.summary);
  out << "sound: " << resolution << (result.summary.giflite ? ", compressed with GIFLITE" : "")
      << "\n";
  // Written only for a sound picture. A failure here goes to standard error and leaves the exit
  // code unchanged.
  if (parsed->description_file) {
    std::string failure = append_description_line(*parsed->description_file, resolution);
    if (!failure.empty()) {
      err << "cannot add the resolution to " << *parsed->description_file << ": " << failure
          << "\n";
    }
  }
  return result.summary.giflite ? giftest_exit::kSoundGiflite : giftest_exit::kSound;
}

}  // namespace upsift
