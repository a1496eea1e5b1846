// The rejection of an upload that a check could not unpack.
//
// A check that needs the upload's files (the virus scan, the nested-archive test, the
// picture test) and could not get them has not done its work, so it must not pass: the
// archiver failed, the extraction would have written more than the host allows, or the work
// drive is full. The upload is rejected with a reason of its own and disposed of like any
// other failure.
#pragma once

#include <string>

#include "checker/checker.h"

namespace upsift {

/// The archivers' exit code when no member matched what was asked for: the only failed
/// extraction that means "none there" rather than "could not unpack".
constexpr int kNothingToUnpack = 11;

/// Red blocks, `reason` reported and shown, a red cell `label`, then `bad`.
[[noreturn]] void could_not_unpack(Checker& c, const std::string& reason, const char* label);

}  // namespace upsift
