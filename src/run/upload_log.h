// The sysop's log line for one upload: what happened to it, on which node, for whom.
//
// One line per run that reached a verdict, written at the run's end:
//
//   node=3 file=GAMES.ZIP verdict=rejected reason="Test Failed: Archive is Corrupt!"
//   checks=CRC caller="John Doe" seconds=4 path="C:\UPLOADS\GAMES.ZIP"
//
// (on one line), so "grep 'node=3 file=GAMES.ZIP'" finds it. The caller's name and the
// texts come from outside (the drop file, the command line): control characters become "?"
// and a double quote becomes a single one, so no value can end its field or the line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "checker/checker.h"

namespace upsift {

/// How a run ended, as the log names it.
enum class UploadVerdict { kPassed, kRejected, kCarrierLost, kNotTested, kError };

std::string_view verdict_word(UploadVerdict verdict);

/// The line for this run's upload.
std::string upload_log_line(const Checker& c, UploadVerdict verdict, int64_t seconds);

/// Writes the line to the platform's system log, when there is one and the run knows its
/// upload. Never throws: the log is no reason to change how a run ends.
void log_upload(Checker& c, UploadVerdict verdict, int64_t seconds);

}  // namespace upsift
