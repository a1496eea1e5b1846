// The door's keys in KORVANE.INI, the configuration file all nodes share.
//
// Two passes read the file from its first line to its end. The first takes the node's drop
// file and the board's name, type and node count; the second, only for a remote session,
// the node's port keys. A key found on several lines takes the last one's value; a key on
// no line leaves its value as it was.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/dos_files.h"

namespace upsift {

struct DoorKeys {
  std::string drop_path;  // NODEn=
  std::string bbs_name;   // BBS NAME=
  std::string bbs_type;   // BBS TYPE=
  std::string nodes;      // NODES=
};

/// The first pass, for node n.
DoorKeys read_door_keys(TextReader& ini, int16_t node);

struct PortKeys {
  int16_t com_port = 0;  // NODEn COMPORT= (read only with DETECT)
  int16_t irq = 0;       // COMPORTc IRQ=, for the port known when the line is read
  int32_t base = 0;      // COMPORTc BASE=, hexadecimal
  std::string lock;      // NODEn LOCK=
  std::string baud;      // NODEn BAUD=
};

/// The second pass, for node n. `keys` comes in with the values known before it (the drop
/// file's port, "AUTO" as the rate with DETECT) and goes out with the file's.
void read_port_keys(TextReader& ini, int16_t node, bool detect, PortKeys& keys);

}  // namespace upsift
