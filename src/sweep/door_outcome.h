// What one run of the door made of a file: its exit code, the local screen it left (the
// screen dump of the host configuration) and the reports it wrote.
#pragma once

#include <string>
#include <vector>

namespace upsift::sweep {

struct DoorOutcome {
  std::string verdict;  // passed, failed, not tested, error
  std::string reason;   // the failing check's text, or why there is no verdict
  std::string checks;   // the status bar's bright cells ("CRC IMB VIRUS 1994"), blank-separated
};

struct DoorEvidence {
  int exit_code = -1;       // -1: killed or never started
  std::string screen;       // the screen dump: 25 text rows (UTF-8), then 25 rows of attributes
  std::string errors_rpt;   // ERRORS.RPT of the run's own junk directory
  std::string error_log;    // ERROR.LOG of the run's own directory
  std::string stderr_text;  // the door's standard error
};

/// Exit 0 with "Tests Complete." on the screen is a pass, "Testing Skipped" not tested,
/// exit 1 a rejection; anything else (a run-time error, a scanner that failed in a local
/// session, a missing CD-ROM list, a start-up failure) is an error, never a pass.
DoorOutcome judge(const DoorEvidence& evidence);

/// The first reason line of ERRORS.RPT ("" when it holds none).
std::string first_report_reason(const std::string& errors_rpt);

/// The labels of the status bar cells drawn bright (passed), in order.
std::vector<std::string> passed_cells(const std::string& screen);

/// The reason with the private upload's DOS path replaced: texts that name the file read
/// the same whichever worker checked it.
std::string without_private_path(std::string text, const std::string& private_dos_path,
                                 const std::string& shown_as);

}  // namespace upsift::sweep
