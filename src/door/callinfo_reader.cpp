// CALLINFO.BBS: the caller file of another BBS package. Only its first 21 lines matter; a
// short file keeps what was read. It gives no port rate and names no sysop.
#include "base/text_helpers.h"
#include "door/drop_file_fields.h"
#include "door/drop_file_lines.h"
#include "door/drop_file_readers.h"

namespace upsift {
namespace {

constexpr int kCallinfoLines = 21;

void user_name_from(Session& s, const std::string& line) {
  s.UserName = line;
  // A name without a blank assigns neither part here, unlike the other formats.
  if (line.find(' ') != std::string::npos) split_user_name(s);
  NAMECAS2(s.FirstName);
  NAMECAS2(s.LastName);
}

void rate_from_code(Session& s, const std::string& line) {
  static constexpr struct {
    const char* code;
    int32_t rate;
  } kRates[] = {{"0", 2400}, {"1", 300}, {"2", 1200}, {"3", 9600}, {"4", 19200}};
  for (const auto& entry : kRates) {
    if (line == entry.code) s.ConnectBaud = entry.rate;
  }
}

void line_from(Session& s, const std::string& line) {
  if (line.find("LOCAL") != std::string::npos) {
    s.LocalMode = true;
    s.ConnectBaud = 0;
  } else {
    s.ComPort = digit_at(line, 4);
    s.LocalMode = false;
  }
}

}  // namespace

void parse_callinfo(Session& s, TextReader& file) {
  read_lines_quietly(file, kCallinfoLines, [&](int number, const std::string& line) {
    int64_t value = value_of_number(line);
    switch (number) {
      case 1:
        user_name_from(s, line);
        break;
      case 2:
        rate_from_code(s, line);
        break;
      case 4:
        s.SecurityLevel = clamp_to<int32_t>(value);
        break;
      case 5:
        s.TimeLeft = clamp_to<int16_t>(value);
        break;
      case 6:
        s.ColorMode = line == "COLOR";
        break;
      case 18:
        s.TimesOn = clamp_to<int32_t>(value);
        break;
      case 21:
        line_from(s, line);
        break;
      default:
        break;
    }
  });
}

}  // namespace upsift
