// Where a run stops for a caller who hung up.
//
// During the checks a lost carrier is only noted (Terminal::defer_carrier_loss), so that a
// hang-up in the middle of a rejection cannot leave a bad upload in the upload directory.
// The run then ends with exit code 62 at the next point where stopping loses nothing: before
// a tool is started and between two checks, as long as no failure has been reported; once
// one has, the rejection is carried out to its end first (`bad` ends with 62 then).
#pragma once

#include "checker/checker.h"

namespace upsift {

/// Ends the run through CARRIER (its work directory cleaned up by the main flow) when the
/// caller has hung up and no failure has been reported yet.
void stop_if_caller_gone(Checker& c);

}  // namespace upsift
