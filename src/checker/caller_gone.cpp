// Stopping for a caller who hung up.
#include "checker/caller_gone.h"

namespace upsift {

void stop_if_caller_gone(Checker& c) {
  if (c.term.carrier_gone() && !c.state.FailureReported) c.term.CARRIER();
}

}  // namespace upsift
