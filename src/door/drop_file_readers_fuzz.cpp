// Fuzz target: any bytes as each drop-file format. The first byte picks the format; the rest
// is the file. A reader may raise run-time error 62 (a short strict file) and nothing else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "door/drop_file_readers.h"
#include "door/memory_text_reader.h"
#include "platform/host/run_time_error.h"

using namespace upsift;

namespace {

void parse_text(uint8_t which, const std::string& bytes, Session& s) {
  MemoryTextReader file(bytes);
  try {
    switch (which % 6) {
      case 0:
        parse_doorsys(s, file, [](const std::string& p) { return p.size() % 2 == 0; });
        break;
      case 1:
        parse_sfdoors(s, file);
        break;
      case 2:
        parse_chain(s, file);
        break;
      case 3:
        parse_dorinfo(s, file);
        break;
      case 4:
        parse_callinfo(s, file);
        break;
      case 5:
        parse_door32sys(s, file);
        break;
    }
  } catch (const RunTimeError& e) {
    if (e.code() != 62) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  Session s;
  s.BbsType = (data[0] & 0x80) ? "GAP" : "PCB";
  s.LocalMode = 1;
  if ((data[0] & 0x7F) < 0x70) {
    parse_text(data[0] & 0x7F, bytes, s);
  } else {
    decode_pcboard_sys(s, std::string_view(bytes).substr(0, 128));
    decode_users_sys(s, bytes);
  }
  if (s.ColorMode != 0 && s.ColorMode != 1) __builtin_trap();
  return 0;
}
