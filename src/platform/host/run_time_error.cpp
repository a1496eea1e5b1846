// The errno mapping: one place turns host failures into the door's run-time error codes.
#include "platform/host/run_time_error.h"

#include <cerrno>

namespace upsift {

// The message reads "run-time error 53: C:\X" with a detail, or just "run-time error 53" without
// one; code() keeps the number.
RunTimeError::RunTimeError(int code, const std::string& detail)
    : std::runtime_error("run-time error " + std::to_string(code) +
                         (detail.empty() ? "" : ": " + detail)),
      code_(code) {}

// for_directory changes only ENOENT (76 instead of 53) and EEXIST (75 instead of 58). ENOTDIR
// gives 76 either way, and any errno not listed, EINVAL for one, gives 75.
int error_code_from_errno(int err, bool for_directory) {
  switch (err) {
    case ENOENT:
      return for_directory ? 76 : 53;
    case ENOTDIR:
      return 76;
    case EACCES:
    case EPERM:
    case EROFS:
      return 70;
    case EEXIST:
      return for_directory ? 75 : 58;
    case ENOSPC:
    case EDQUOT:
      return 61;
    case EIO:
      return 57;
    case EMFILE:
    case ENFILE:
      return 67;
    case ENAMETOOLONG:
      return 64;
    case ENXIO:
    case ENODEV:
      return 68;
    default:
      return 75;
  }
}

void throw_errno(int err, const std::string& what, bool for_directory) {
  throw RunTimeError(error_code_from_errno(err, for_directory), what);
}

}  // namespace upsift
