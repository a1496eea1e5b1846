// The description check's rewriting step, on its own for the tests.
#pragma once

#include <string>

#include "checker/checker.h"

namespace upsift {

/// format.diz: rewrites FILE_ID.DIZ or DESC.SDI (in the current directory, the work
/// directory) into the board's layout and leaves the message for it in MessageText. Does
/// nothing when the file is not there.
void format_diz(Checker& c, const std::string& diz_name);

}  // namespace upsift
