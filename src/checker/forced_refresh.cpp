// The forced redraw.
#include "checker/forced_refresh.h"

#include "checker/progress_screen.h"

namespace upsift {

// The extension is put back on the throwing path too, so a failed redraw never leaves UploadExt as
// LZH.
void forced_refresh(Checker& c) {
  std::string ext = c.state.UploadExt;
  c.state.UploadExt = "LZH";
  try {
    refresh(c);
  } catch (...) {
    c.state.UploadExt = ext;
    throw;
  }
  c.state.UploadExt = ext;
}

}  // namespace upsift
