// The checker's main flow: one run for one upload, from the BBS's command line to the
// return to the BBS.
//
// Start-up (the door session and the checker's settings), the upload on the command line,
// whether it is to be tested at all, the work directory and the progress display, the
// checks in their fixed order, and the end. Every way out throws ProgramExit with the
// code for the BBS: 0 done or skipped (and after the error trap), 1 rejected or no usable
// file, 62 carrier lost.
#pragma once

#include "checker/checker.h"

namespace upsift {

/// Runs the whole check of one upload; never returns normally (ProgramExit carries the
/// exit code). Run-time errors end in the error trap.
[[noreturn]] void run_checker(Checker& c);

/// The parts of the run, in order (exposed for tests).
void start_checker(Checker& c);
void skip_untested(Checker& c);
void prepare(Checker& c);
void run_checks(Checker& c);
[[noreturn]] void finish(Checker& c);

}  // namespace upsift
