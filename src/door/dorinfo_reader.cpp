// DORINFOx.DEF: the 12-line drop file (any name holding DORINFO). Every line must be there;
// a short file raises 62.
#include "door/drop_file_fields.h"
#include "door/drop_file_lines.h"
#include "door/drop_file_readers.h"

namespace upsift {
namespace {

constexpr int kDorinfoLines = 12;

// The rate is read from the first four characters only, so the five-digit rates the format
// writes would lose a digit; the three common ones are widened back.
int32_t rate_from(const std::string& line) {
  std::string_view first_four = std::string_view(line).substr(0, 4);
  if (first_four == "1440") return 14400;
  if (first_four == "1920") return 19200;
  if (first_four == "3840") return 38400;
  return clamp_to<int32_t>(value_of_number(first_four));
}

}  // namespace

void parse_dorinfo(Session& s, TextReader& file) {
  read_lines_strictly(file, kDorinfoLines, [&](int number, const std::string& line) {
    int64_t value = value_of_number(line);
    switch (number) {
      case 2:
        s.SysopName = line;
        break;
      case 3:
        s.SysopName += " " + line;
        break;
      case 4:
        s.ComPort = digit_at(line, 4);
        break;
      case 5:
        s.ConnectBaud = rate_from(line);
        s.PortBaud = s.ConnectBaud;
        if (s.ConnectBaud == 0) s.ComPort = 0;
        break;
      case 7:
        s.FirstName = line;
        break;
      case 8:
        s.LastName = line;
        s.UserName = s.FirstName + " " + s.LastName;
        break;
      case 10:
        s.ColorMode = value != 0;
        break;
      case 11:
        s.SecurityLevel = clamp_to<int32_t>(value);
        break;
      case 12:
        s.TimeLeft = clamp_to<int16_t>(value);
        break;
      default:
        break;
    }
  });
  apply_sysop_rule(s, "SYSOP", /*ignore_case=*/false, /*cut_nul=*/true);
  s.FirstName = capitalise(s.FirstName);
  s.LastName = capitalise(s.LastName);
  local_from_port(s);
}

}  // namespace upsift
