// Report files that may fail, and their record in ERROR.LOG.
#include "checker/report_files.h"

#include "platform/host/clock.h"
#include "platform/host/run_time_error.h"
#include "run/error_trap.h"

namespace upsift {

void write_report_file(Checker& c, const std::string& path, const std::string& bytes, bool append) {
  try {
    if (append) {
      c.platform.files.append_file(path, bytes);
    } else {
      c.platform.files.write_file(path, bytes);
    }
  } catch (const RunTimeError& e) {
    c.state.UnwrittenReports.push_back({path, c.session.CurrentRoutine, e.code()});
  }
}

void log_unwritten_reports(Checker& c) {
  LocalDateTime now = c.platform.clock.now();
  std::string log;
  for (const UnwrittenReport& u : c.state.UnwrittenReports) {
    log +=
        error_block(c.session.DoorName, u.code, u.routine, date_text(now), time_text(now), "\r\n") +
        "\r\n" + "Not written: " + u.path + "\r\n";
  }
  c.state.UnwrittenReports.clear();
  if (log.empty()) return;
  try {
    c.platform.files.append_file("ERROR.LOG", log);
  } catch (const RunTimeError&) {
    // Nowhere left to say it; the run still ends as decided.
  }
}

}  // namespace upsift
