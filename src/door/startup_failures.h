// The ways the door start-up gives up: each shows its message and ends the program.
//
// At these points no drop file has been read (or the port failed), so nothing goes to a
// modem: texts sent "to the caller" through PUTS show on the local screen only.
#pragma once

#include <string>

#include "door/session.h"

namespace upsift {

class Terminal;

/// KORVANE.INI is not named or not there. Ends with exit code 0.
[[noreturn]] void fail_ini_missing(Session& session, Terminal& terminal);
/// The node number is not one of the system's nodes. Ends with exit code 0.
[[noreturn]] void fail_wrong_node(Session& session, Terminal& terminal);
/// KORVANE.INI gives no BBS NAME=. Ends with exit code 0.
[[noreturn]] void fail_no_bbs_name(Terminal& terminal);
/// The node's drop file has a name no reader knows. Returns to the BBS.
[[noreturn]] void fail_unlisted_drop_file(Terminal& terminal, const std::string& drop_name);
/// The node's drop file is missing. Returns to the BBS.
[[noreturn]] void fail_drop_file_unreadable(Session& session, Terminal& terminal);
/// FOSSIL was asked for and the handed-over connection is not usable. Ends with code 0.
[[noreturn]] void fail_no_fossil(Terminal& terminal);

}  // namespace upsift
