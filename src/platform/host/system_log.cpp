// The host's syslog.
#include "platform/host/system_log.h"

#include <syslog.h>

namespace upsift {

void PosixSystemLog::write(const std::string& line) {
  // Opened and closed around each line: the door writes one or two lines a run, and
  // nothing of the log stays open in the programs it starts.
  openlog("upsift", LOG_PID, LOG_USER);
  syslog(LOG_INFO, "%s", line.c_str());
  closelog();
}

std::unique_ptr<SystemLog> make_system_log(const HostConfig& config) {
  if (!config.syslog) return nullptr;
  return std::make_unique<PosixSystemLog>();
}

}  // namespace upsift
