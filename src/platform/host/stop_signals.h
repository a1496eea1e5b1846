// SIGTERM and SIGHUP: the requests to end the run.
//
// The handlers are installed as the program's first action, so a signal at any moment
// (during start-up too) is noted rather than killing the door outright. A handler can
// safely do no more than note it: it sets a flag and writes a byte into a pipe, so a wait
// for a tool (which polls that pipe) wakes at once, stops the tool's process group, and the
// run ends where that loses nothing.
#pragma once

namespace upsift {

/// Installs the handlers for SIGTERM and SIGHUP (once; later calls do nothing).
void install_stop_signal_handlers();

/// True once install_stop_signal_handlers ran.
bool stop_signal_handlers_installed();

/// True once SIGTERM or SIGHUP arrived.
bool stop_requested();

/// A descriptor that polls readable once a stop was requested (-1 before installation).
int stop_signal_fd();

}  // namespace upsift
