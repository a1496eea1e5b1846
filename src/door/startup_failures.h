// The ways the door start-up gives up: each shows its message and ends the program.
//
// At these points no drop file has been read (or the port failed), so nothing goes to a
// modem: texts sent "to the caller" through PUTS show on the local screen only. The local
// screen is often seen by nobody, so each failure also writes one line to standard error
// (what failed, which file, what to do), and ends with the exit code the host configuration
// gives start-up failures ([door] startup_failure_exit, 0 unless the sysop chose another).
#pragma once

#include <string>

#include "session/session.h"

namespace upsift {

class Terminal;

/// KORVANE.INI is not named or not there.
[[noreturn]] void fail_ini_missing(Session& session, Terminal& terminal);
/// The node number is not one of the system's nodes.
[[noreturn]] void fail_wrong_node(Session& session, Terminal& terminal);
/// KORVANE.INI gives no BBS NAME=.
[[noreturn]] void fail_no_bbs_name(Terminal& terminal);
/// The node's drop file has a name no reader knows. Returns to the BBS.
[[noreturn]] void fail_unlisted_drop_file(Session& session, Terminal& terminal,
                                          const std::string& drop_name);
/// The node's drop file is missing. Returns to the BBS.
[[noreturn]] void fail_drop_file_unreadable(Session& session, Terminal& terminal);
/// FOSSIL was asked for and the handed-over connection is not usable: `descriptor` is the
/// one the drop file named, -1 for the host configuration's serial.fossil.
[[noreturn]] void fail_no_fossil(Terminal& terminal, int descriptor);

}  // namespace upsift
