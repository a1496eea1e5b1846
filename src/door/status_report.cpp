// The sysop's diagnostic screen (see status_report.h).
#include "door/status_report.h"

#include <cstdio>

#include "door/local_lines.h"
#include "door/number_text.h"
#include "terminal/terminal.h"

namespace upsift {
namespace {

// Compared with PortIrq to decide whether to show the fossil note.
constexpr int kFossilPresent = 0x1954;
constexpr int kYellow = 14;

// Upper-case hex with no prefix; port_lines puts "0" in front, so 0x2F8 shows as "02F8".
std::string upper_hex(int64_t value) {
  char text[24];
  // 24 bytes hold the 16 hex digits of any 64-bit value plus the NUL.
  std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
  return text;
}

void port_lines(Session& s, LocalScreen& screen, const StartupValues& v) {
  // Uses the port saved when it was opened, not the session's. Port 2 at 38400 reads "This door is
  // running on com port 2 at 38400 baud."
  std::string line = "This door is running on com port" + spaced_number(v.saved_port) + "at" +
                     spaced_number(s.PortBaud) + "baud.";
  if (v.detect) line += " (Auto Baud Detect)";
  // An exact comparison; the second pass upper-cases the value, so "locked" in the file still
  // matches.
  if (v.lock_setting == "LOCKED") line += " (Comport LOCKED)";
  if (s.UseFossil && s.PortIrq == kFossilPresent) line += " * Fossil Detected * ";
  local_line(screen, line);
  local_line(screen, "Remote modem is connected at" + spaced_number(s.ConnectBaud) + "baud.");
  // The IRQ and base line appears only without a fossil and only when an IRQ was set.
  if (!s.UseFossil && s.PortIrq != 0) {
    local_line(screen, "The port IRQ is " + std::to_string(s.PortIrq) +
                           ", the port base address is 0" + upper_hex(s.PortBase));
  }
}

}  // namespace

void status_report(Session& s, Terminal& t, const StartupValues& v) {
  Platform& p = t.platform();
  LocalScreen& screen = p.screen;
  std::string identification = p.port.identification();
  // Cuts the text at its first NUL. With no NUL, find returns npos and substr keeps the whole
  // text.
  identification = identification.substr(0, identification.find('\0'));
  clear_text_area(screen);
  t.beep();
  screen.set_color(kYellow, screen.background());

  if (!s.DoorName.empty()) local_line(screen, "Door              : " + s.DoorName);
  local_line(screen, "Korvane Directory : " + s.KorvaneDir);
  local_line(screen, "BBS Drop File     : " + s.DropPath);
  local_line(screen, "BBS Type          : " + s.BbsType);
  local_line(screen, "BBS Name          : " + s.BbsName);
  local_line(screen);
  local_line(screen, "There are" + spaced_number(s.NodeCount) +
                         "nodes in the system. This is node" + signed_number(s.NodeNumber) + ".");
  // In local mode both rate lines are left out.
  if (s.LocalMode) {
    local_line(screen, "This door is running in LOCAL mode.");
  } else {
    port_lines(s, screen, v);
  }
  local_line(screen, std::string("Color mode is ") + (s.ColorMode ? "on." : "off."));
  // Free bytes in whole KBytes: 655360 shows as " 640 ".
  local_line(screen, "Conventional Memory KBytes :" + spaced_number(p.files.free_memory() / 1024));
  local_line(screen);
  local_line(screen, s.DoorName + " - Copyright (C) the Upsift authors.");
  local_line(screen, identification);
  local_line(screen);
  screen.write("Press [ENTER] To Continue  : ");
  screen.present();
  // Blocks until a line is entered on the local keyboard; the text is thrown away.
  p.keyboard.read_line();
}

}  // namespace upsift
