// Reading the host configuration from TOML.
//
// Every key is checked: a key this program does not know, a value of the wrong type or out
// of range, and a drive whose directory does not exist each stop the start with one line
// that names the file, the line and the key, so a sysop's typo is never silently ignored.
#include "platform/host/host_config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <toml++/toml.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace upsift {
namespace {

// Used by load_host_config when UPSIFT_CONFIG is unset or empty.
const char kSystemConfig[] = "/etc/upsift/upsift.toml";

// One place that builds the message, so every complaint reads the same way.
class Complaints {
 public:
  explicit Complaints(std::string file) : file_(std::move(file)) {}

  // Builds "file:line: key: problem", for example "u.toml:4: drives.Q: drive given twice", and
  // throws it as a ConfigError; it never returns, so callers go on without checking.
  [[noreturn]] void fail(const toml::source_region& where, const std::string& key,
                         const std::string& problem) const {
    std::string message =
        file_ + ":" + std::to_string(where.begin.line) + ": " + key + ": " + problem;
    // Any CR or LF in the key or the problem text becomes a space, so the complaint stays on one
    // line.
    for (char& c : message) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    throw ConfigError(message);
  }

 private:
  std::string file_;
};

// Walks the parsed tree and writes each accepted value straight into the HostConfig it was given;
// a field the file does not mention keeps the value HostConfig starts with.
class Reader {
 public:
  Reader(const Complaints& complaints, HostConfig& config)
      : complain_(complaints), config_(config) {}

  void read(const toml::table& root) {
    using Section = void (Reader::*)(const toml::table&);
    // Built once on first use; each top-level key must name a section here, and its value must be
    // a table.
    static const std::map<std::string, Section> kSections = {
        {"drives", &Reader::read_drives},     {"tools", &Reader::read_tools},
        {"serial", &Reader::read_serial},     {"screen", &Reader::read_screen},
        {"keyboard", &Reader::read_keyboard}, {"timing", &Reader::read_timing},
        {"door", &Reader::read_door},         {"log", &Reader::read_log},
    };
    for (const auto& [key, node] : root) {
      const std::string name(key.str());
      const auto section = kSections.find(name);
      // Because fail never returns, the section and table used below always exist.
      if (section == kSections.end()) complain_.fail(key.source(), name, "unknown key");
      const toml::table* table = node.as_table();
      if (table == nullptr) complain_.fail(node.source(), name, "expected a table");
      (this->*section->second)(*table);
    }
  }

 private:
  // The is_string check means only a TOML string is accepted, whatever value<std::string> might
  // convert.
  std::string text(const toml::node& node, const std::string& key) {
    const auto value = node.value<std::string>();
    if (!node.is_string() || !value) complain_.fail(node.source(), key, "expected a string");
    return *value;
  }

  // Both bounds are inclusive: with 0 to 3600, 3600 is accepted and 3601 fails with "must be from
  // 0 to 3600".
  int64_t integer(const toml::node& node, const std::string& key, int64_t low, int64_t high) {
    if (!node.is_integer()) complain_.fail(node.source(), key, "expected a whole number");
    const int64_t v = node.as_integer()->get();
    if (v < low || v > high) {
      complain_.fail(node.source(), key,
                     "must be from " + std::to_string(low) + " to " + std::to_string(high));
    }
    return v;
  }

  bool boolean(const toml::node& node, const std::string& key) {
    if (!node.is_boolean()) complain_.fail(node.source(), key, "expected true or false");
    return node.as_boolean()->get();
  }

  // Returns the first allowed text equal to the value; otherwise the complaint lists them all, as
  // in: must be "auto" or "off".
  std::string choice(const toml::node& node, const std::string& key,
                     std::initializer_list<const char*> allowed) {
    const std::string v = text(node, key);
    std::string list;
    for (const char* a : allowed) {
      if (v == a) return v;
      list += std::string(list.empty() ? "" : " or ") + "\"" + a + "\"";
    }
    complain_.fail(node.source(), key, "must be " + list);
  }

  // A drive key is one letter in either case, so "c" and "C" both mean C; a key of any other
  // length gives letter 0, which fails the A to Z test.
  void read_drives(const toml::table& table) {
    std::map<char, std::string> drives;
    for (const auto& [key, node] : table) {
      const std::string name(key.str());
      const std::string full = "drives." + name;
      const char letter = name.size() == 1 ? static_cast<char>(std::toupper(name[0])) : 0;
      if (letter < 'A' || letter > 'Z') {
        complain_.fail(key.source(), full, "a drive is one letter A to Z");
      }
      const std::string dir = text(node, full);
      struct stat st;
      if (dir.empty() || dir[0] != '/') {
        complain_.fail(node.source(), full, "must be an absolute host directory");
      }
      // stat follows symbolic links, so a link to a directory is accepted.
      if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        complain_.fail(node.source(), full, "directory \"" + dir + "\" does not exist");
      }
      // TOML keys are unique as written, so a repeat can only come from the same letter in both
      // cases.
      if (drives.count(letter) != 0) complain_.fail(key.source(), full, "drive given twice");
      drives[letter] = dir;
    }
    // A [drives] table replaces the default map; an empty one keeps it.
    if (!drives.empty()) config_.drives = drives;
  }

  // Each key is checked by name in the order the table holds it; the limits are time_limit 0 to
  // 604800, extract_limit_mb 1 to 2^30, gif_max_pixels 1 to 2^40 and work_dir_wait 0 to 3600.
  void read_tools(const toml::table& table) {
    for (const auto& [key, node] : table) {
      const std::string name(key.str());
      const std::string full = "tools." + name;
      if (name == "search") {
        const toml::array* dirs = node.as_array();
        if (dirs == nullptr) complain_.fail(node.source(), full, "expected a list of strings");
        // Each entry is appended to tool_search in list order, and any entry that is not a string
        // stops the read under the key "tools.search".
        for (const toml::node& dir : *dirs) config_.tool_search.push_back(text(dir, full));
      } else if (name == "time_limit") {
        config_.time_limit = static_cast<int>(integer(node, full, 0, 86400 * 7));
      } else if (name == "extract_limit_mb") {
        config_.extract_limit_mb = integer(node, full, 1, int64_t{1} << 30);
      } else if (name == "gif_max_pixels") {
        config_.gif_max_pixels = integer(node, full, 1, int64_t{1} << 40);
      } else if (name == "work_dir_wait") {
        config_.work_dir_wait = static_cast<int>(integer(node, full, 0, 3600));
      } else if (name == "programs") {
        read_names(node, full, config_.programs, true);
      } else if (name == "host") {
        read_names(node, full, config_.host_tools, false);
      } else {
        complain_.fail(key.source(), full, "unknown key");
      }
    }
  }

  // Each key maps to a non-empty command; assignment replaces any entry already in the map under
  // the same name.
  void read_names(const toml::node& node, const std::string& full,
                  std::map<std::string, std::string>& into, bool upper_case) {
    const toml::table* table = node.as_table();
    if (table == nullptr) complain_.fail(node.source(), full, "expected a table");
    for (const auto& [key, value] : *table) {
      std::string name(key.str());
      const std::string command = text(value, full + "." + name);
      if (command.empty()) complain_.fail(value.source(), full + "." + name, "empty command");
      // Program names are stored in upper case, so "pkunzip" and "PKUNZIP" are the same entry and
      // the later one read wins.
      if (upper_case) {
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
      into[name] = command;
    }
  }

  void read_serial(const toml::table& table) {
    for (const auto& [key, node] : table) {
      const std::string name(key.str());
      const std::string full = "serial." + name;
      // Only the lower-case names com1 to com4 are accepted, and they fill slots 0 to 3.
      if (name.size() == 4 && name.compare(0, 3, "com") == 0 && name[3] >= '1' && name[3] <= '4') {
        config_.com[name[3] - '1'] = text(node, full);
      } else if (name == "fossil") {
        config_.fossil = fossil(node, full);
      } else if (name == "charset") {
        config_.charset = choice(node, full, {"cp437", "utf-8"});
      } else if (name == "telnet") {
        config_.telnet = boolean(node, full);
      } else {
        complain_.fail(key.source(), full, "unknown key");
      }
    }
  }

  // "fd:" must be followed by one to six digits: "fd:3" is accepted, while "fd:", "fd:-1" and
  // "fd:1234567" are rejected.
  std::string fossil(const toml::node& node, const std::string& full) {
    const std::string v = text(node, full);
    if (v == "stdio") return v;
    if (v.rfind("fd:", 0) == 0 && v.size() > 3 && v.size() < 10 &&
        v.find_first_not_of("0123456789", 3) == std::string::npos) {
      return v;
    }
    complain_.fail(node.source(), full, "must be \"stdio\" or \"fd:N\"");
  }

  void read_screen(const toml::table& table) {
    for (const auto& [key, node] : table) {
      const std::string name(key.str());
      const std::string full = "screen." + name;
      if (name == "mirror") {
        config_.mirror = choice(node, full, {"auto", "off"});
      } else if (name == "dump") {
        config_.dump = text(node, full);
      } else {
        complain_.fail(key.source(), full, "unknown key");
      }
    }
  }

  // Only the emptiness of the source is checked here.
  void read_keyboard(const toml::table& table) {
    for (const auto& [key, node] : table) {
      const std::string name(key.str());
      if (name != "source") complain_.fail(key.source(), "keyboard." + name, "unknown key");
      config_.keyboard = text(node, "keyboard.source");
      if (config_.keyboard.empty()) {
        complain_.fail(node.source(), "keyboard.source",
                       "must be \"auto\", \"none\" or a host file");
      }
    }
  }

  void read_timing(const toml::table& table) {
    for (const auto& [key, node] : table) {
      const std::string name(key.str());
      const std::string full = "timing." + name;
      if (name != "pause_scale") complain_.fail(key.source(), full, "unknown key");
      // An integer is accepted as well as a float, so 2 and 2.5 both pass.
      if (!node.is_number()) complain_.fail(node.source(), full, "expected a number");
      const double v = node.value<double>().value_or(-1);
      // Written as a negation so that a NaN value, which fails both comparisons, is rejected too.
      if (!(v >= 0 && v <= 100)) complain_.fail(node.source(), full, "must be from 0 to 100");
      config_.pause_scale = v;
    }
  }

  void read_door(const toml::table& table) {
    for (const auto& [key, node] : table) {
      const std::string name(key.str());
      const std::string full = "door." + name;
      if (name != "startup_failure_exit") complain_.fail(key.source(), full, "unknown key");
      // Limited to 0 to 255, the range of a process exit status.
      config_.startup_failure_exit = static_cast<int>(integer(node, full, 0, 255));
    }
  }

  void read_log(const toml::table& table) {
    for (const auto& [key, node] : table) {
      const std::string name(key.str());
      const std::string full = "log." + name;
      if (name != "syslog") complain_.fail(key.source(), full, "unknown key");
      config_.syslog = boolean(node, full);
    }
  }

  // Both are references, so a Reader must not outlive the Complaints and HostConfig it was given;
  // parse_host_config uses it only as a temporary.
  const Complaints& complain_;
  HostConfig& config_;
};

}  // namespace

HostConfig parse_host_config(const std::string& text, const std::string& name) {
  const Complaints complaints(name);
  toml::table root;
  try {
    root = toml::parse(text, name);
  } catch (const toml::parse_error& e) {
    // A syntax error is reported under the key "(syntax)" with the line the parser gives, in the
    // same one-line format as every other complaint.
    complaints.fail(e.source(), "(syntax)", std::string(e.description()));
  }
  // The config starts from the defaults in HostConfig, and source records which file it was read
  // from.
  HostConfig config;
  config.source = name;
  Reader(complaints, config).read(root);
  return config;
}

// Only a regular file is a configuration: a FIFO would hang the read, a device such as
// /dev/zero would never end, and a directory would read as empty, meaning the defaults. The
// file is opened without blocking (a FIFO without a writer would block in open) and checked
// through the descriptor it was opened as.
HostConfig load_host_config_file(const std::string& path) {
  // O_CLOEXEC keeps the descriptor from being inherited by programs run later, and O_NOCTTY keeps
  // a terminal device from becoming the controlling terminal.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw ConfigError(path + ": cannot be read: " + std::strerror(errno));
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    throw ConfigError(path + ": cannot be read: not a regular file");
  }
  std::string text;
  char buffer[8192];
  // Reads until read returns 0, retrying when a signal interrupts it; on any other error the
  // descriptor is closed before the throw.
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      close(fd);
      throw ConfigError(path + ": cannot be read: " + std::strerror(error));
    }
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return parse_host_config(text, path);
}

// A non-empty environment value always wins, even when it names a file that cannot be read; an
// empty value counts as unset. A system file that exists but cannot be read is an error, and only
// a missing one gives the defaults.
HostConfig load_host_config_from(const char* env_value, const std::string& system_path) {
  if (env_value != nullptr && *env_value != '\0') return load_host_config_file(env_value);
  struct stat st;
  if (stat(system_path.c_str(), &st) == 0) return load_host_config_file(system_path);
  return HostConfig{};
}

// The path comes from the UPSIFT_CONFIG environment variable, falling back to the system path.
HostConfig load_host_config() {
  return load_host_config_from(std::getenv("UPSIFT_CONFIG"), kSystemConfig);
}

}  // namespace upsift
