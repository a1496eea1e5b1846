// DOOR32.SYS: the 11-line drop file of socket-door BBSes. Line 1 says how the caller is
// connected: 0 local, 1 a serial port (line 2 its number), 2 telnet (line 2 the socket the
// BBS handed over, used like a FOSSIL connection that speaks telnet). A short file keeps
// what was read.
#include "base/text_helpers.h"
#include "door/drop_file_fields.h"
#include "door/drop_file_lines.h"
#include "door/drop_file_readers.h"

namespace upsift {
namespace {

constexpr int kDoor32Lines = 11;

enum CommType : int64_t { kLocal = 0, kSerial = 1, kTelnet = 2 };

// Any comm type the door does not know is treated as local: nothing goes to a line it
// cannot name.
void connect_by(Session& s, int64_t comm_type, std::optional<int64_t> handle) {
  s.ComPort = 0;
  s.LocalMode = true;
  if (comm_type == kSerial && handle) {
    s.ComPort = clamp_to<int16_t>(*handle);
    local_from_port(s);
  } else if (comm_type == kTelnet) {
    s.UseFossil = true;
    s.TelnetLine = true;
    if (handle) s.HandedOverHandle = clamp_to<int32_t>(*handle);
    s.LocalMode = false;
  }
}

}  // namespace

void parse_door32sys(Session& s, TextReader& file) {
  std::optional<int64_t> comm_type;
  std::optional<int64_t> handle;
  read_lines_quietly(file, kDoor32Lines, [&](int number, const std::string& line) {
    int64_t value = value_of_number(line);
    switch (number) {
      case 1:
        comm_type = value;
        break;
      case 2:
        handle = value;
        break;
      case 3:
        s.ConnectBaud = clamp_to<int32_t>(value);
        break;
      case 6:
        s.UserName = line;
        split_user_name(s);
        s.LastName = capitalise(s.LastName);
        break;
      case 8:
        s.SecurityLevel = clamp_to<int32_t>(value);
        break;
      case 9:
        s.TimeLeft = clamp_to<int16_t>(value);
        break;
      case 10:
        s.ColorMode = value >= 1;
        break;  // 1 ANSI, 2 AVATAR, 3 RIP, ...
      case 11:
        s.NodeNumber = clamp_to<int16_t>(value);
        break;
      default:
        break;
    }
  });
  if (comm_type) connect_by(s, *comm_type, handle);
  NAMECAS2(s.FirstName);
  NAMECAS2(s.LastName);
}

}  // namespace upsift
