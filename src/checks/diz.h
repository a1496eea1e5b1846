// The description check's rewriting step, on its own for the tests.
#pragma once

#include <string>

#include "checker/checker.h"

namespace upsift {

/// format.diz: rewrites FILE_ID.DIZ or DESC.SDI (in the current directory, the work
/// directory) into the board's layout and answers the message for it. Does nothing and
/// answers "" when the file is not there.
std::string format_diz(Checker& c, const std::string& diz_name);

}  // namespace upsift
