// CHAIN.TXT: the 30-line drop file. Every line must be there; a short file raises 62.
#include "door/drop_file_fields.h"
#include "door/drop_file_lines.h"
#include "door/drop_file_readers.h"

namespace upsift {
namespace {

constexpr int kChainLines = 30;

}  // namespace

void parse_chain(Session& s, TextReader& file) {
  read_lines_strictly(file, kChainLines, [&](int number, const std::string& line) {
    int64_t value = value_of_number(line);
    switch (number) {
      case 3:
        s.UserName = line;
        split_user_name(s);
        s.LastName = capitalise(s.LastName);
        break;
      case 11:
        s.SecurityLevel = clamp_to<int32_t>(value);
        break;
      // 1 is ANSI; any other non-zero value is taken as colour too, so the mode stays 0 or 1.
      case 14:
        s.ColorMode = value != 0;
        break;
      case 16:
        s.TimeLeft = clamp_to<int16_t>(value / 60);
        break;  // seconds, remainder dropped
      case 20:
        s.ConnectBaud = clamp_to<int32_t>(value);
        s.PortBaud = s.ConnectBaud;
        break;
      case 21:
        s.ComPort = s.ConnectBaud == 0 ? int16_t{0} : clamp_to<int16_t>(value);
        break;
      case 23:
        s.SysopName = line;
        break;
      case 27:
        s.Uploads = clamp_to<int32_t>(value);
        break;
      case 29:
        s.Downloads = clamp_to<int32_t>(value);
        break;
      default:
        break;
    }
  });
  apply_sysop_rule(s, "SYSOP", /*ignore_case=*/false, /*cut_nul=*/true);
  s.FirstName = capitalise(s.FirstName);
  local_from_port(s);
}

}  // namespace upsift
