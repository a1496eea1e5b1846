// The run-time error trap: any failure of the program's own operations ends the run here.
// The block names the error, the routine entered last and the time; it is shown to the
// sysop and the caller, appended to ERROR.LOG in the current directory, and the run ends
// with exit code 0, leaving the upload and the work directory as they are.
#pragma once

#include <string>
#include <string_view>

#include "checker/checker.h"

namespace upsift {

/// The text of a classic run-time error code, or "" for a code outside the table.
std::string_view error_text(int code);

/// The block as shown and logged (without the CR LF that follows it in ERROR.LOG). Lines are
/// separated by `line_break`; the routine line is left out when `routine` is empty.
std::string error_block(const std::string& door_name, int code, const std::string& routine,
                        const std::string& date, const std::string& time,
                        const std::string& line_break);

/// Shows and logs the block for `code`, gives the sysop (Enter) or the caller (5 seconds)
/// time to read it, hands the port back and ends the run with exit code 0.
[[noreturn]] void error_trap(Checker& c, int code);

}  // namespace upsift
