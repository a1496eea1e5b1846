// The checker context: what every routine of the checker and the checks works on.
//
// The door's routines take no arguments and work on shared state; here that state is
// bundled by reference and handed to each routine, so nothing is global and a test can
// build a whole checker around fakes.
#pragma once

#include "checker/run_state.h"
#include "platform/platform.h"
#include "session/session.h"
#include "terminal/terminal.h"

namespace upsift {

struct Checker {
  Session& session;
  RunState& state;
  Terminal& term;
  Platform& platform;

  bool colour() const { return session.ColorMode != 0; }
  bool remote() const { return session.LocalMode == 0; }
};

}  // namespace upsift
