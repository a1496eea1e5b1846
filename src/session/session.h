// The session record: everything the door knows about the caller and this session.
//
// One plain record for the whole run, owned by main and passed by reference. Start-up fills
// it from KORVANE.INI, the command line and the BBS's drop file; afterwards the checker and
// the terminal layer read it. Every number starts at 0, every flag false and every
// text empty.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace upsift {

struct Session {
  int16_t NodeNumber = 0;
  int16_t NodeCount = 0;
  bool LocalMode = false;  // nobody on a modem: nothing is sent, only the local screen
  int16_t ComPort = 0;     // 1..4, 0 = no port
  bool UseFossil = false;
  int32_t ConnectBaud = 0;
  int32_t PortBaud = 0;    // 0 = keep the rate the BBS left on the port
  bool ColorMode = false;  // ANSI colour
  int16_t DefaultColor = 0;
  int16_t TimeLeft = 0;
  int16_t TimeCredit = 0;
  int16_t MinutesRemaining = 0;
  int64_t SessionStart = 0;  // clock values are 64-bit: nothing overflows in 2038
  int64_t ClockNow = 0;
  std::string DoorStartTime;
  int16_t WarnState = 0;
  std::string TimeWarningMsg;
  std::string TimeExpiredMsg;
  std::string CrLf;
  std::string UserName;
  std::string FirstName;
  std::string LastName;
  int32_t SecurityLevel = 0;
  int32_t TimesOn = 0;
  int32_t Uploads = 0;
  int32_t Downloads = 0;
  std::string SysopName;
  std::string BbsName;
  std::string BbsType;
  std::string DoorName;
  std::string CurrentRoutine;
  std::string IniPath;
  std::string KorvaneDir;
  std::string DropPath;
  std::string DropDir;

  // The port as start-up configures it (the node's COMPORT, LOCK and BAUD keys).
  int32_t PortBase = 0;
  int16_t PortIrq = 0;
  int16_t FlowControl = 0;
  /// The connection a DOOR32.SYS telnet session hands over (its socket handle); unset
  /// means the connection the host configuration names (serial.fossil).
  std::optional<int32_t> HandedOverHandle;
  /// The drop file says the caller is on telnet (DOOR32.SYS comm type 2).
  bool TelnetLine = false;
};

}  // namespace upsift
