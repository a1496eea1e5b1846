// Door start-up: KORVANE.INI, the command line and the BBS's drop file become a ready
// session, with the caller's port open and the status line drawn.
#pragma once

#include "door/korvane_ini.h"
#include "session/session.h"

namespace upsift {

class Terminal;

/// Fills the session for this call and opens the caller's line.
///
/// REQUIRES: the checker has set DoorName and TimeCredit; nothing else has touched the
/// session. `terminal` is bound to `session` and to the program's platform.
///
/// Returns the lines of KORVANE.INI, read once here, for the checker's own keys. On return: every
/// start-up field of the session is set; a remote session has its port open with carrier watch on;
/// the status line is drawn.
///
/// Every configuration or drop-file failure shows its message and ends the program inside
/// (ProgramExit with code 0, directly or through LEAVE). A drop file that is too short for
/// a strict format raises RunTimeError 62 for the program's error trap.
IniLines initialize(Session& session, Terminal& terminal);

}  // namespace upsift
