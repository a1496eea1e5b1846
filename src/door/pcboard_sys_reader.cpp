// PCBOARD.SYS and USERS.SYS: the binary records a PCBoard-style BBS leaves in its directory.
// Offsets count from 0; texts are blank-padded; integers are 16-bit little-endian signed.
#include "base/little_endian.h"
#include "door/drop_file_fields.h"
#include "door/drop_file_readers.h"

namespace upsift {
namespace {

// PCBOARD.SYS
constexpr size_t kColorFlag = 11;
constexpr size_t kPortSpeed = 13;
constexpr size_t kConnectSpeed = 18;
constexpr size_t kSpeedWidth = 5;
constexpr size_t kUserName = 84;
constexpr size_t kUserNameWidth = 25;
constexpr size_t kTimeLeft = 109;
constexpr size_t kComPort = 125;

// USERS.SYS
constexpr size_t kSecurityLevel = 145;
constexpr size_t kTimesOn = 147;
constexpr size_t kUploads = 150;
constexpr size_t kDownloads = 152;

bool says_local(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  }
  return text.find("LOCAL") != std::string::npos;
}

}  // namespace

void decode_pcboard_sys(Session& s, std::string_view record) {
  if (text_at(record, kColorFlag, 1) == "Y") s.ColorMode = true;
  std::string port_speed = text_at(record, kPortSpeed, kSpeedWidth);
  std::string connect_speed = text_at(record, kConnectSpeed, kSpeedWidth);
  s.UserName = text_at(record, kUserName, kUserNameWidth);
  s.TimeLeft = int16_le_at(record, kTimeLeft);
  s.ComPort = digit_at(text_at(record, kComPort, 1), 1);
  if (says_local(port_speed) || says_local(connect_speed)) {
    s.LocalMode = true;
  } else {
    s.LocalMode = false;
    s.PortBaud = clamp_to<int32_t>(value_of_number(port_speed));
    s.ConnectBaud = clamp_to<int32_t>(value_of_number(connect_speed));
  }
  // The stored name keeps its padding, so LastName ends in the padding blanks.
  split_user_name(s);
  s.LastName = capitalise(s.LastName);
}

void decode_users_sys(Session& s, std::string_view record) {
  s.SecurityLevel = int16_le_at(record, kSecurityLevel);
  s.TimesOn = int16_le_at(record, kTimesOn);
  s.Uploads = int16_le_at(record, kUploads);
  s.Downloads = int16_le_at(record, kDownloads);
}

}  // namespace upsift
