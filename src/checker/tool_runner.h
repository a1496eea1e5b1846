// Running the tools and keeping the node's work directory.
//
// Every tool runs through the command interpreter with the work directory current; its
// success is its exit code. The work directory is the node's own (X:\UPWORKn), emptied
// between steps and removed at the end of the run.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "checker/checker.h"

namespace upsift {

/// Runs a complete command line and waits; ExitLevel = the exit code of the first program
/// that ended, or the previous code when no program ran, and that is also the answer.
/// Restores CurrentRoutine on return, the only routine that does.
int dobat(Checker& c, const std::string& command);

/// A plain run: the command line handed to the command interpreter without the exit-code
/// catcher. The check waits for it; ExitLevel keeps its value. The checks that change the
/// upload look at the answer (the exit code of the first program that ended, nothing when
/// no program ran), so that a change that did not happen is never shown as done.
std::optional<int> plain_run(Checker& c, const std::string& command);

/// Deletes every file in WorkDir. The marker file X123 is made first so that the delete
/// always finds a file. Subdirectories stay.
void clearwork(Checker& c);

/// Creates WorkDir and JunkDir when missing (one level each) and makes WorkDir current.
/// A WorkDir that is there already is emptied first, whatever an earlier run left in it.
/// First the run takes WorkDir's lock (WorkDir + ".LCK"), waiting up to the configured
/// time for another run on it; without it the run ends with exit code 1, nothing touched.
void set_up_work_dirs(Checker& c);

/// Empties and removes WorkDir and returns to the start drive and directory. From here on
/// a failing operation is skipped rather than trapped, for the rest of the run.
void CLEANUP(Checker& c);

/// CLEANUP on a way out of the run that did not do it yet (a hang-up, the error trap), once
/// the work directory is in use.
void clean_up_at_end(Checker& c);

/// Runs one step; once CLEANUP has begun, a run-time error in it is skipped.
void skip_failure(Checker& c, const std::function<void()>& step);

}  // namespace upsift
