// checkfiles: finds the upload on the command line, makes sure it is there, and takes its
// path apart. A command line without a usable file ends the run with exit code 1; a
// PCBoard command line without UPDESC= (when the description is to be passed on) with 0.
#pragma once

#include "checker/checker.h"

namespace upsift {

void checkfiles(Checker& c);

}  // namespace upsift
