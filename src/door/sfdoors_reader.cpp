// SFDOORS.DAT: the 33-line drop file. Every line must be there; a short file raises 62.
#include "door/drop_file_fields.h"
#include "door/drop_file_lines.h"
#include "door/drop_file_readers.h"

namespace upsift {
namespace {

// read_lines_strictly needs all 33 lines; a shorter file never reaches the loop's end.
constexpr int kSfDoorsLines = 33;

}  // namespace

void parse_sfdoors(Session& s, TextReader& file) {
  bool port_rate_given = false;  // line 19 "FALSE": the port is not locked, line 20 has its rate
  read_lines_strictly(file, kSfDoorsLines, [&](int number, const std::string& line) {
    // The number is taken from every line, text lines included, but only the numeric cases use it.
    int64_t value = value_of_number(line);
    switch (number) {
      case 2:
        s.UserName = line;
        split_user_name(s);
        s.LastName = capitalise(s.LastName);
        break;
      case 4:
        s.FirstName = line;
        break;
      case 5:
        s.ConnectBaud = clamp_to<int32_t>(value);
        // A connect rate of 0, or a line that is not a number, puts the session in local mode.
        s.LocalMode = s.ConnectBaud == 0;
        break;
      case 6:
        s.ComPort = clamp_to<int16_t>(value);
        break;
      case 7:
        s.TimeLeft = clamp_to<int16_t>(value);
        break;
      case 10:
        // Colour is on for the exact text "TRUE" or any non-zero number; "true" in lower case with
        // no digits leaves it off.
        s.ColorMode = (line == "TRUE" || value != 0);
        break;
      case 11:
        s.SecurityLevel = clamp_to<int32_t>(value);
        break;
      case 12:
        s.Uploads = clamp_to<int32_t>(value);
        break;
      case 13:
        s.Downloads = clamp_to<int32_t>(value);
        break;
      case 19:
        port_rate_given = line == "FALSE";
        break;
      case 20:
        s.PortBaud = port_rate_given ? clamp_to<int32_t>(value) : s.ConnectBaud;
        break;
      case 24:
        s.NodeNumber = clamp_to<int16_t>(value);
        break;
      default:
        break;
    }
  });
  s.FirstName = capitalise(s.FirstName);
}

}  // namespace upsift
