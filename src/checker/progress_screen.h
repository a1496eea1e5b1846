// The progress display. In colour mode a framed screen with a status bar of one cell per
// finished check, five activity blocks, a message field and the caller's and the file's
// names; in plain mode the messages simply scroll.
//
// Each routine sets CurrentRoutine to its own name on entry and leaves it there, so an
// error logged after a display routine names that routine.
#pragma once

#include <string>
#include <string_view>

#include "checker/checker.h"

namespace upsift {

/// Clears both screens and draws the frame with the BBS name; draws the sysop status line.
void DRAWSCREEN(Checker& c);
/// Draws the whole screen at the start of a run (StatusLine empty, to both sides), and
/// after an LZH tool wrote over the local screen (local side only); otherwise nothing.
/// Then the local statistics.
void refresh(Checker& c);
/// Redraws the progress screen after a tool that certainly wrote over the local screen (a
/// sysop's batch file, a scanner, an archiver packing in LZH), whatever the upload's format:
/// the local side only once the status bar has cells. Then the local statistics.
void redraw_locally(Checker& c);
/// Shows the text in the message field (colour) or on its own line (plain) and pauses a
/// second (a key cuts it short). An empty text shows nothing.
void message(Checker& c, std::string_view text);
/// Appends the cell for the label (bright when the check passed, grey otherwise) to the
/// status bar and redraws it. Plain mode records nothing.
void status(Checker& c, std::string_view label, bool passed);
/// The grey cell of a check that did not apply or did not pass: ExitLevel 1, then `status`.
void grey_status(Checker& c, const char* label);

// What every check shows: its start, its success, its rejection.

/// The start of a piece of work: the activity blocks in the busy colour, then the text.
void announce(Checker& c, std::string_view text);
/// A check that passed: green blocks, the text in bright green, then the check's cell
/// (bright when ExitLevel is 0, grey for a pass with a tool's warning code).
void passed(Checker& c, std::string_view text, std::string_view label);
/// A rejection: red blocks, the text in bright red, recorded in ERRORS.RPT and shown; then
/// the check's grey cell, when a label is given. The caller goes on to `bad`.
void rejected(Checker& c, std::string_view text, std::string_view label = {});
/// The five activity blocks, in the colour sent just before (colour mode only).
void WORKING(Checker& c);
/// The work directory, the work drive's free space and the duplicate-check batch file, on
/// the local screen only (row 20 in colour mode).
void SYSTAT(Checker& c);

}  // namespace upsift
