// The fate of a failed upload: the record in ERRORS.RPT, the caller's notice, PCBFAIL.TXT
// for a PCBoard BBS, deletion or the move to the junk directory, and exit code 1.
#pragma once

#include <string_view>

#include "checker/checker.h"

namespace upsift {

/// Appends one record to JunkDir\ERRORS.RPT: the caller and the time, the upload, the
/// failure text and a blank line. The record is one append, so nodes writing at once never
/// interleave. A record that cannot be written is noted for ERROR.LOG and the run goes on.
void report(Checker& c, std::string_view text);

/// Moves the upload into JunkDir with the command interpreter's COPY and deletes it only
/// when the copy stands there with the upload's size. The copy goes to a name claimed for
/// it alone: the upload's own, or a numbered variant when a file of that name waits in
/// JunkDir already (which is never overwritten); JunkName says which. True when the upload
/// is in the junk directory now (also when it was there already) and gone from where it
/// was; false leaves it where it was: when no name could be claimed, when the copy fails,
/// or when the upload cannot be deleted (the copy is removed again).
bool move_to_junk(Checker& c);

/// Deletes the upload now (a virus with BAD FILES=DELETE), so that what the caller is told
/// is what happened; `bad` then reports the deletion. True when the upload is gone.
bool delete_infected_upload(Checker& c);

/// Tells the caller, writes PCBFAIL.TXT on a PCBoard BBS, deletes the upload (BAD FILES=
/// DELETE or CHECK DATE=DEL), moves it to JunkDir (BAD FILES=MOVE) or leaves it, cleans up,
/// hands the port back and ends the run with exit code 1. The caller is told the upload was
/// deleted or moved only once it is gone; otherwise that it stays where it is.
[[noreturn]] void bad(Checker& c);

}  // namespace upsift
