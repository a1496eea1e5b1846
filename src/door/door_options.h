// The door's options from its command line (read once, see platform/host/invocation.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/host/invocation.h"

namespace upsift {

struct DoorOptions {
  int16_t node = 1;                     // NODE=n, 1 when absent
  std::optional<std::string> ini_path;  // INI=path up to the next blank; unset when absent
  bool offline = false;                 // OFFLINE: local session, no drop file
  bool detect = false;                  // DETECT: no drop file, port from the node's COMPORT key
  bool data_pcboard = false;            // DATA=PCBOARD.SYS
  bool local = false;                   // LOCAL
  bool fossil = false;                  // FOSSIL
  bool color_off = false;               // COLOR OFF
  bool status = false;                  // STATUS
};

/// Reads the options. A host path after INI= (it begins with "/") keeps the case it was
/// written in, since host names are case-sensitive; everything else is upper case.
DoorOptions parse_door_options(const Invocation& invocation);

}  // namespace upsift
