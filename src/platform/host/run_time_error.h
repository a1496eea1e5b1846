// Run-time errors and the program's exit.
//
// The door's own operations fail with the classic numbered run-time errors (53 file not
// found, 62 input past end, 76 path not found, ...). They are one exception type carrying
// the code, thrown by the platform and caught once by the error trap. Ending the program on
// purpose (a rejected upload, the return to the BBS, a lost carrier, a start-up failure) is
// a separate exception caught in main, so destructors run and tests can drive whole runs
// in-process.
#pragma once

#include <stdexcept>
#include <string>

namespace upsift {

class RunTimeError : public std::runtime_error {
 public:
  explicit RunTimeError(int code, const std::string& detail = {});
  int code() const { return code_; }

 private:
  int code_;
};

/// Thrown to end the program with the given exit code. Only main catches it. It is no
/// std::exception on purpose: a handler for failures (`catch (const std::exception&)`) can
/// never swallow the end of the program, so none has to rethrow it first.
class ProgramExit {
 public:
  explicit ProgramExit(int exit_code) : exit_code_(exit_code) {}
  int exit_code() const { return exit_code_; }

 private:
  int exit_code_;
};

/// What an errno means to a DOS program. `for_directory` selects the path codes (76 for a
/// missing path, 75 for an existing directory) over the file codes (53, 58).
int error_code_from_errno(int err, bool for_directory = false);

/// Throws RunTimeError for the errno, with `what` (a DOS path) as detail.
[[noreturn]] void throw_errno(int err, const std::string& what, bool for_directory = false);

}  // namespace upsift
