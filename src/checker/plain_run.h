// A plain run: a command line handed to the command interpreter without the exit-code
// catcher. The check waits for it; ExitLevel keeps its value. The checks that change the
// upload look at the answer, so that a change that did not happen is never shown as done.
#pragma once

#include <optional>
#include <string>

#include "checker/checker.h"

namespace upsift {

/// The exit code of the first program that ended, nothing when no program ran.
std::optional<int> plain_run(Checker& c, const std::string& command_line);

}  // namespace upsift
