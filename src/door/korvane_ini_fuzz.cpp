// Fuzz target: a command line and a KORVANE.INI through both passes. The input is the
// command line, a NUL, then the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "door/door_options.h"
#include "door/korvane_ini.h"
#include "door/memory_text_reader.h"

using namespace upsift;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t nul = input.find('\0');
  std::string command_line = input.substr(0, nul);
  std::string ini_bytes = nul == std::string::npos ? "" : input.substr(nul + 1);

  DoorOptions options = parse_door_options(command_line);
  MemoryTextReader reader(ini_bytes);
  IniLines ini = read_ini_lines(reader);
  read_door_keys(ini, options.node);
  PortKeys keys;
  if (options.detect) keys.baud = "AUTO";
  read_port_keys(ini, options.node, options.detect, keys);
  return 0;
}
