// The door's keys in KORVANE.INI, the configuration file all nodes share.
//
// The file is read once, into its lines (read_ini_lines); the door's start-up and the
// checker's settings all take their keys from those lines. Two passes go through them. The first
// takes the node's drop file and the board's name, type and node count; the second, only for a
// remote session, the node's port keys. A key found on several lines takes the last one's value; a
// key on no line leaves its value as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/dos_files.h"

namespace upsift {

/// KORVANE.INI as lines: without their CR LF or LF, an editor's UTF-8 byte-order mark
/// dropped from the first, so a first line that begins with REM stays a comment for every
/// reader of the file.
using IniLines = std::vector<std::string>;

/// Reads the file to its end.
IniLines read_ini_lines(TextReader& ini);

struct DoorKeys {
  std::string drop_path;  // NODEn=
  std::string bbs_name;   // BBS NAME=
  std::string bbs_type;   // BBS TYPE=
  std::string nodes;      // NODES=
};

/// The first pass, for node n.
DoorKeys read_door_keys(const IniLines& ini, int16_t node);

struct PortKeys {
  int16_t com_port = 0;  // NODEn COMPORT= (read only with DETECT)
  int16_t irq = 0;       // COMPORTc IRQ=, for the port known when the line is read
  int32_t base = 0;      // COMPORTc BASE=, hexadecimal
  std::string lock;      // NODEn LOCK=
  std::string baud;      // NODEn BAUD=
};

/// The second pass, for node n. `keys` comes in with the values known before it (the drop
/// file's port, "AUTO" as the rate with DETECT) and goes out with the file's.
void read_port_keys(const IniLines& ini, int16_t node, bool detect, PortKeys& keys);

}  // namespace upsift
