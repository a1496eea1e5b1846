// The sysop's diagnostic screen: what the door made of KORVANE.INI, the command line and the
// drop file, shown on the local screen only when the command line holds STATUS.
#pragma once

#include <cstdint>
#include <string>

#include "session/session.h"

namespace upsift {

class Terminal;

/// What start-up knows beyond the session record, for the report.
struct StartupValues {
  std::string lock_setting;  // NODEn LOCK= ("LOCKED" for a fixed-rate port)
  std::string baud_setting;  // NODEn BAUD=, "AUTO" with DETECT
  std::string drop_name;     // the drop file's name as the reader was chosen by
  int16_t saved_port = 0;    // the port number as the port was opened
  bool detect = false;       // DETECT on the command line
};

/// Clears the text area, shows the report and waits for Enter on the local keyboard.
void status_report(Session& session, Terminal& terminal, const StartupValues& values);

}  // namespace upsift
