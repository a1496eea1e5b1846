// Writing the report files of a rejection (ERRORS.RPT, PCBFAIL.TXT) so that a file that
// cannot be written never stops the verdict.
//
// A full or unwritable junk directory must not leave a rejected upload where the caller put
// it, so a report that cannot be written is noted instead of ending the run in the error
// trap; the upload is still deleted or moved, the run still ends with exit code 1, and
// ERROR.LOG gets one block for each file that was not written.
#pragma once

#include <string>

#include "checker/checker.h"

namespace upsift {

/// Appends (or, with `append` false, writes anew) `bytes` to the DOS file `path`; a
/// run-time error is noted for `log_unwritten_reports` with the routine running now.
void write_report_file(Checker& c, const std::string& path, const std::string& bytes, bool append);

/// Appends to ERROR.LOG in the current directory one error block per noted file, each
/// followed by a line naming the file, and forgets them. Failures here are skipped.
void log_unwritten_reports(Checker& c);

}  // namespace upsift
