// DOOR.SYS: the 52-line drop file of many BBS packages. Only the lines below are used; a
// short file keeps what was read and still gets the name and port fix-ups.
#include "base/text_helpers.h"
#include "door/drop_file_fields.h"
#include "door/drop_file_lines.h"
#include "door/drop_file_readers.h"

namespace upsift {
namespace {

constexpr int kDoorSysLines = 52;

void port_rate_from(Session& s, const std::string& line) {
  if (!line.empty() && line[0] == 'N') {
    s.PortBaud = s.ConnectBaud;  // the port follows the caller's rate
  } else if (!line.empty() && line[0] == 'Y') {
    s.PortBaud = 0;  // locked port: keep the rate the BBS set
  } else {
    s.PortBaud = clamp_to<int32_t>(value_of_number(line));
  }
}

void user_name_from(Session& s, const std::string& line) {
  s.UserName = line;
  split_user_name(s);
  s.LastName = capitalise(s.LastName);
}

}  // namespace

void parse_doorsys(Session& s, TextReader& file, const FileProbe& can_open) {
  std::string main_dir;
  read_lines_quietly(file, kDoorSysLines, [&](int number, const std::string& line) {
    int64_t value = value_of_number(line);
    switch (number) {
      case 1:
        s.ComPort = digit_at(line, 4);
        break;
      case 2:
        s.ConnectBaud = clamp_to<int32_t>(value);
        break;
      case 4:
        s.NodeNumber = clamp_to<int16_t>(value);
        break;
      case 5:
        port_rate_from(s, line);
        break;
      case 10:
        user_name_from(s, line);
        break;
      case 15:
        s.SecurityLevel = clamp_to<int32_t>(value);
        break;
      case 16:
        s.TimesOn = clamp_to<int32_t>(value);
        break;
      case 19:
        s.TimeLeft = clamp_to<int16_t>(value);
        break;
      case 20:
        s.ColorMode = line == "GR";
        break;
      case 28:
        s.Uploads = clamp_to<int32_t>(value);
        break;
      case 29:
        s.Downloads = clamp_to<int32_t>(value);
        break;
      case 33:
        main_dir = line;
        break;
      case 35:
        s.SysopName = line;
        break;
      case 41:
        s.DefaultColor = clamp_to<int16_t>(value);
        break;
      default:
        break;
    }
  });
  // A GAP board running one node has no DUMMYLOK.DAT in its main directory.
  if (s.BbsType == "GAP" && !can_open(main_dir + "\\DUMMYLOK.DAT")) s.NodeCount = 1;
  apply_sysop_rule(s, "SYSOP", /*ignore_case=*/true, /*cut_nul=*/false);
  NAMECAS2(s.FirstName);
  NAMECAS2(s.LastName);
  local_from_port(s);
}

}  // namespace upsift
