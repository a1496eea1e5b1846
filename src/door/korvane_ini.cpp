// The door's keys in KORVANE.INI (see korvane_ini.h).
#include "door/korvane_ini.h"

#include "base/ascii.h"

#include "base/text_helpers.h"
#include "door/door_options.h"
#include "door/drop_file_fields.h"

namespace upsift {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The comment rule of the key lookup, applied to the port keys too: a line of more than
// three characters that begins with REM is ignored.
bool is_comment(const std::string& upper_line) {
  return upper_line.size() > 3 && upper_line.compare(0, 3, "REM") == 0;
}

// The character from position `from` (counted from 1) on; the IRQ and BASE keys are read
// at fixed positions, which assumes the key begins the line and the port is one digit.
std::string_view from_position(const std::string& line, size_t from) {
  return from <= line.size() ? std::string_view(line).substr(from - 1) : std::string_view();
}

}  // namespace

IniLines read_ini_lines(TextReader& ini) {
  IniLines lines;
  while (!ini.eof()) {
    std::string line = ini.read_line();
    if (lines.empty() && line.compare(0, kUtf8Bom.size(), kUtf8Bom) == 0) {
      line.erase(0, kUtf8Bom.size());
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

DoorKeys read_door_keys(const IniLines& ini, int16_t node) {
  DoorKeys keys;
  std::string node_key = "NODE" + std::to_string(node) + "=";
  for (const std::string& line : ini) {
    INIVALUE(line, node_key, keys.drop_path);
    INIVALUE(line, "BBS NAME=", keys.bbs_name);
    INIVALUE(line, "BBS TYPE=", keys.bbs_type);
    INIVALUE(line, "NODES=", keys.nodes);
  }
  return keys;
}

void read_port_keys(const IniLines& ini, int16_t node, bool detect, PortKeys& keys) {
  std::string n = std::to_string(node);
  for (const std::string& raw : ini) {
    std::string line = upper_case(raw);
    if (is_comment(line)) continue;
    if (detect && line.find("NODE" + n + " COMPORT=") != std::string::npos) {
      keys.com_port = clamp_to<int16_t>(value_of_number(line.substr(line.find('=') + 1)));
    }
    std::string port = "COMPORT" + std::to_string(keys.com_port);
    if (line.find(port + " IRQ=") != std::string::npos) {
      keys.irq = clamp_to<int16_t>(value_of_number(from_position(line, 14)));
    }
    if (line.find(port + " BASE=") != std::string::npos) {
      keys.base = clamp_to<int32_t>(value_of_hex(from_position(line, 16)));
    }
    INIVALUE(line, "NODE" + n + " LOCK=", keys.lock);
    INIVALUE(line, "NODE" + n + " BAUD=", keys.baud);
  }
}

}  // namespace upsift
