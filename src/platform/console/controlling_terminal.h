// The sysop's terminal: the process's controlling terminal, used for the screen mirror and
// the local keyboard only when it is not the caller's line.
#pragma once

#include <string>

#include "platform/host/invocation.h"

namespace upsift {

struct HostConfig;

/// Opens /dev/tty with `flags` (O_NOCTTY and O_CLOEXEC are added). Returns -1 when there is
/// no controlling terminal or when it is the same device as `caller_fd` (-1 = no caller).
int open_controlling_terminal(int flags, int caller_fd);

/// True when both descriptors are open on the same terminal device.
bool same_terminal(int a, int b);

/// The caller's descriptor as main can tell it before the port is open: -1 when the
/// command line holds the word LOCAL, else the connection the BBS hands over ("stdio"
/// gives 0, "fd:N" gives N). Main passes it to make_keyboard and make_screen_mirror.
int caller_descriptor_hint(const HostConfig& config, const Invocation& invocation);

}  // namespace upsift
