// Redrawing the progress screen after a tool that certainly wrote over the local screen
// (a sysop's batch file, an archiver packing in LZH): refresh redraws only for LZH uploads
// once the status bar has cells, so the upload's extension reads "LZH" for the call.
#pragma once

#include "checker/checker.h"

namespace upsift {

/// refresh as for an LZH upload; UploadExt is the same afterwards.
void forced_refresh(Checker& c);

}  // namespace upsift
