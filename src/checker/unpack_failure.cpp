// The could-not-unpack rejection.
#include "checker/unpack_failure.h"

#include "checker/failure.h"
#include "checker/progress_screen.h"

namespace upsift {

// ExitLevel 1 is set before the rejection is shown; since the function is noreturn, bad must not
// come back.
void could_not_unpack(Checker& c, const std::string& reason, const char* label) {
  c.state.ExitLevel = 1;
  rejected(c, reason, label);
  bad(c);
}

}  // namespace upsift
