// The host configuration: which host directories the DOS drives are, where the tools are,
// the caller's line, the screen mirror and dump, the keyboard and the pause scale.
//
// Read from the TOML file named by UPSIFT_CONFIG, else /etc/upsift/upsift.toml when it
// exists, else the defaults below. A file that does not parse, a key of the wrong type or
// an unknown key is a ConfigError whose message is one line naming the file, line and key:
// "<file>:<line>: <key>: <problem>". So is a drive whose directory does not exist, a drive
// that is not an absolute path, and a value outside its range. A [drives] table with at
// least one entry replaces the default map (C = "/").
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace upsift {

struct HostConfig {
  std::map<char, std::string> drives{{'C', "/"}};  // upper-case letter -> host directory

  std::vector<std::string> tool_search;  // [tools] search
  int time_limit = 900;                  // seconds; 0 = none
  int64_t extract_limit_mb = 2048;
  int64_t gif_max_pixels = int64_t{64} * 1024 * 1024;  // most pixels GIFTEST decodes in one picture
  std::map<std::string, std::string> programs;         // [tools.programs], upper-case DOS name
  std::map<std::string, std::string> host_tools;       // [tools.host], Linux tool -> command
  /// Seconds a run waits for another run that holds its node's work directory.
  int work_dir_wait = 30;

  std::string com[4] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
  std::string fossil = "stdio";   // "stdio" or "fd:N"
  std::string charset = "cp437";  // or "utf-8"
  /// The handed-over connection (serial.fossil) is a telnet socket: a data byte 0xFF goes
  /// out as 0xFF 0xFF. A DOOR32.SYS telnet session is one whatever this says.
  bool telnet = false;

  std::string mirror = "auto";  // "auto" or "off"
  std::string dump;             // host path, "" = none

  std::string keyboard = "auto";  // "auto", "none" or a host file

  double pause_scale = 1.0;

  /// The exit code of a start-up failure ([door] startup_failure_exit, 0..255).
  int startup_failure_exit = 0;

  /// One line per upload in the system log ([log] syslog).
  bool syslog = true;

  /// The file it was read from ("" for the defaults).
  std::string source;
};

class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Reads the configuration as described above. Throws ConfigError.
HostConfig load_host_config();
/// The same with the environment value and the system file given: `env_value` (may be null
/// or empty) names the file, else `system_path` when it exists, else the defaults.
HostConfig load_host_config_from(const char* env_value, const std::string& system_path);
/// Reads one file. Throws ConfigError.
HostConfig load_host_config_file(const std::string& path);
/// Parses TOML text (for tests); `name` stands for the file in messages.
HostConfig parse_host_config(const std::string& text, const std::string& name);

}  // namespace upsift
