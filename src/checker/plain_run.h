// A plain run: a command line handed to the command interpreter without the exit-code
// catcher. The check waits for it and reads no result; ExitLevel keeps its value.
#pragma once

#include <string>

#include "checker/checker.h"

namespace upsift {

void plain_run(Checker& c, const std::string& command_line);

}  // namespace upsift
