// The screen dump: the local screen written to a host file when the program ends, so a
// sysop (and the whole-run tests) can see what the screen showed at the end.
#pragma once

#include <string>

#include "platform/console/local_screen.h"

namespace upsift {

/// Writes LocalScreen::dump() to `host_path` in one piece (a temporary file renamed over
/// it), so a reader never sees half a dump. False when it could not be written.
bool write_screen_dump(const LocalScreen& screen, const std::string& host_path);

/// Held by main: writes the dump (when `host_path` is not empty) as it goes out of scope,
/// on every way out of main: a normal return, the program's exit exception, a run-time
/// error or any other exception that unwinds through it.
class ScreenDumpOnExit {
 public:
  ScreenDumpOnExit(const LocalScreen& screen, std::string host_path)
      : screen_(screen), path_(std::move(host_path)) {}
  ~ScreenDumpOnExit() {
    if (!path_.empty()) write_screen_dump(screen_, path_);
  }
  ScreenDumpOnExit(const ScreenDumpOnExit&) = delete;
  ScreenDumpOnExit& operator=(const ScreenDumpOnExit&) = delete;

 private:
  const LocalScreen& screen_;
  std::string path_;
};

}  // namespace upsift
