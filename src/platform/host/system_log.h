// The sysop's log: one line per upload in the host's system log.
//
// ERROR.LOG and ERRORS.RPT hold what went wrong; the system log holds what happened to every
// upload on every node, in the one place a sysop already greps. The door writes through
// this interface so a test can read the lines it would have sent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/host/host_config.h"

namespace upsift {

class SystemLog {
 public:
  virtual ~SystemLog() = default;
  /// Writes one line (no line end) as an informational message.
  virtual void write(const std::string& line) = 0;
};

/// The host's syslog: facility LOG_USER, ident "upsift", the process id with each line.
class PosixSystemLog : public SystemLog {
 public:
  void write(const std::string& line) override;
};

/// The real log, or nothing when the host configuration turns it off ([log] syslog).
std::unique_ptr<SystemLog> make_system_log(const HostConfig& config);

/// A log for tests: keeps the lines.
class FakeSystemLog : public SystemLog {
 public:
  void write(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

}  // namespace upsift
