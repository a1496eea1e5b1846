// The start-up failures' texts, pauses and endings (see startup_failures.h).
#include "door/startup_failures.h"

#include "door/local_lines.h"
#include "door/number_text.h"
#include "platform/run_time_error.h"
#include "terminal/terminal.h"

namespace upsift {
namespace {

constexpr int kPauseSeconds = 3;

[[noreturn]] void end_program() {
  throw ProgramExit(0);
}

}  // namespace

void fail_ini_missing(Session& s, Terminal& t) {
  LocalScreen& screen = t.platform().screen;
  t.beep();
  local_line(screen, (s.IniPath.empty() ? std::string("KORVANE.INI") : s.IniPath) + " not found!");
  local_line(screen);
  local_line(screen, "Please run KORVASET.EXE to create this file.");
  t.WAIT(kPauseSeconds);
  local_line(screen);
  end_program();
}

void fail_wrong_node(Session& s, Terminal& t) {
  t.beep();
  t.PUTS("\r\nCan't find node" + signed_number(s.NodeNumber) + ". There are" +
         signed_number(s.NodeCount) +
         " nodes in the system. Which Node?\r\nCommand Line Format: FILENAME NODE=x\r\n");
  t.PUTS("Change x to the proper node number, 1=Single Node\r\n\r\n");
  t.pause_or_key(kPauseSeconds);
  end_program();
}

void fail_no_bbs_name(Terminal& t) {
  LocalScreen& screen = t.platform().screen;
  clear_text_area(screen);
  t.beep();
  local_line(screen, "BBS Name Not found! Please use KORVASET.EXE to set up your system!");
  t.pause_or_key(kPauseSeconds);
  end_program();
}

void fail_unlisted_drop_file(Terminal& t, const std::string& drop_name) {
  t.PUTS("\r\n\r\nConfiguration Error.  Check KORVANE.INI file statement: bbs data=" + drop_name +
         "\r\n");
  t.LEAVE();
}

void fail_drop_file_unreadable(Session& s, Terminal& t) {
  t.beep();
  t.PUTS("\r\n\r\nCould Not Read " + s.DropPath + "\r\n");
  t.PUTS("Please check KORVANE.INI file statement: node" + std::to_string(s.NodeNumber) + "=" +
         s.DropPath + "\r\n");
  // The readers have closed the drop file; KORVANE.INI is not open at this point.
  t.pause_or_key(kPauseSeconds);
  t.LEAVE();
}

void fail_no_fossil(Terminal& t) {
  LocalScreen& screen = t.platform().screen;
  t.beep();
  clear_text_area(screen);
  screen.set_color(15, screen.background());
  local_line(screen);
  local_line(screen, "* Error - Could Not Open Fossil Driver *");
  local_line(screen);
  t.platform().port.close();
  t.pause_or_key(kPauseSeconds);
  end_program();
}

}  // namespace upsift
