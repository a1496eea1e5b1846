// The could-not-unpack rejection.
#include "checker/unpack_failure.h"

#include "checker/failure.h"
#include "checker/progress_screen.h"

namespace upsift {

void could_not_unpack(Checker& c, const std::string& reason, const char* label) {
  RunState& s = c.state;
  c.term.ANSIONLY("\x1b[0;31m");
  WORKING(c);
  c.term.ANSIONLY("\x1b[0;1;31m");
  s.MessageText = reason;
  report(c);
  message(c);
  s.ExitLevel = 1;
  s.MessageText = label;
  status(c);
  bad(c);
}

}  // namespace upsift
