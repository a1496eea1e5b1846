// The start-up failures' texts, pauses and endings (see startup_failures.h).
#include "door/startup_failures.h"

#include "door/local_lines.h"
#include "door/number_text.h"
#include "platform/host/run_time_error.h"
#include "terminal/terminal.h"

namespace upsift {
namespace {

// The seconds each failure waits before it ends, so its message can be read.
constexpr int kPauseSeconds = 3;

// Every failure ends with this one code taken from the host configuration.
int failure_exit_code(Terminal& t) {
  return t.platform().config.startup_failure_exit;
}

[[noreturn]] void end_program(Terminal& t) {
  // Ends by throwing ProgramExit carrying the failure code, so the stack unwinds instead of the
  // process stopping here.
  throw ProgramExit(failure_exit_code(t));
}

// The line for standard error: "upsift: start-up failed: <what>; <what to do>", on one line
// whatever the paths hold.
void tell_the_log(Terminal& t, const std::string& what, const std::string& to_do) {
  const auto& error_line = t.platform().error_line;
  // With no error_line sink set, nothing is logged; the screen messages still appear.
  if (!error_line) return;
  std::string line = "upsift: start-up failed: " + what + "; " + to_do;
  // CR and LF inside the paths become blanks, so one failure always makes exactly one log line.
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  error_line(line);
}

// A DOS path with the host file it stands for, so the sysop can look for it on Linux.
std::string file_named(Terminal& t, const std::string& dos_path) {
  // Empty names and host paths (a leading '/') need no mapping and are shown as given. A DOS path
  // such as C:\BBS\DOOR.SYS gets its host path added in brackets.
  if (dos_path.empty() || dos_path[0] == '/') return dos_path;
  try {
    return dos_path + " (" + t.platform().files.host_path(dos_path) + ")";
  } catch (const RunTimeError&) {
    // host_path raising RunTimeError is reported as the drive not being mapped.
    return dos_path + " (a drive not in [drives] of the host configuration)";
  }
}

// Reads the path from the terminal's session, so it works for failures that have no Session
// parameter.
std::string korvane_ini(Terminal& t) {
  return "KORVANE.INI " + file_named(t, t.session().IniPath);
}

}  // namespace

void fail_ini_missing(Session& s, Terminal& t) {
  LocalScreen& screen = t.platform().screen;
  // Three cases: no name at all, a host path that no drive maps, or a DOS path whose file is not
  // there.
  if (s.IniPath.empty()) {
    tell_the_log(t, "KORVANE.INI is not named",
                 "set the KORVANE environment variable, or INI= on the command line, to its "
                 "full path");
  } else if (s.IniPath[0] == '/') {
    tell_the_log(t, "KORVANE.INI " + s.IniPath + " lies outside every drive",
                 "map a drive that holds it in [drives] of the host configuration");
  } else {
    tell_the_log(t, "KORVANE.INI not found: " + file_named(t, s.IniPath),
                 "check the KORVANE environment variable or INI= on the command line");
  }
  t.beep();
  // The screen shows the bare KORVANE.INI when no name was given.
  local_line(screen, (s.IniPath.empty() ? std::string("KORVANE.INI") : s.IniPath) + " not found!");
  local_line(screen);
  local_line(screen, "Please run KORVASET.EXE to create this file.");
  t.WAIT(kPauseSeconds);
  local_line(screen);
  // Never returns; the function is declared [[noreturn]].
  end_program(t);
}

void fail_wrong_node(Session& s, Terminal& t) {
  tell_the_log(t,
               "node " + std::to_string(s.NodeNumber) + " is not one of the " +
                   std::to_string(s.NodeCount) + " nodes of NODES= in " + korvane_ini(t),
               "give NODE=n on the command line with n from 1 to NODES=, or raise NODES=");
  t.beep();
  // signed_number supplies the blank before each count. Node 3 of 2 gives "Can't find node 3.
  // There are 2 nodes in the system."
  t.PUTS("\r\nCan't find node" + signed_number(s.NodeNumber) + ". There are" +
         signed_number(s.NodeCount) +
         " nodes in the system. Which Node?\r\nCommand Line Format: FILENAME NODE=x\r\n");
  t.PUTS("Change x to the proper node number, 1=Single Node\r\n\r\n");
  t.pause_or_key(kPauseSeconds);
  end_program(t);
}

void fail_no_bbs_name(Terminal& t) {
  tell_the_log(t, "no BBS NAME= in " + korvane_ini(t), "add a line BBS NAME=<the board's name>");
  LocalScreen& screen = t.platform().screen;
  // Rows 1 to 23 are blanked first, so the message stands alone on the local screen.
  clear_text_area(screen);
  t.beep();
  local_line(screen, "BBS Name Not found! Please use KORVASET.EXE to set up your system!");
  t.pause_or_key(kPauseSeconds);
  end_program(t);
}

void fail_unlisted_drop_file(Session& s, Terminal& t, const std::string& drop_name) {
  // For example, "NODE2=" for node 2, the key the log tells the sysop to add or check.
  const std::string key = "NODE" + std::to_string(s.NodeNumber) + "=";
  // An empty DropPath means no NODEn= line gave one. Otherwise the file was named, but its name
  // had no reader.
  if (s.DropPath.empty()) {
    tell_the_log(t, "no " + key + " line in " + korvane_ini(t),
                 "add " + key + "<full path of the drop file the BBS writes for the node>");
  } else {
    tell_the_log(
        t,
        "no reader for the drop file " + drop_name + " named by " + key + " in " + korvane_ini(t),
        "name a DOOR.SYS, DOOR32.SYS, SFDOORS.DAT, CHAIN.TXT, DORINFOn.DEF, "
        "PCBOARD.SYS or CALLINFO.BBS");
  }
  t.PUTS("\r\n\r\nConfiguration Error.  Check KORVANE.INI file statement: bbs data=" + drop_name +
         "\r\n");
  // Ends through LEAVE rather than end_program, with the same exit code.
  t.LEAVE(failure_exit_code(t));
}

void fail_drop_file_unreadable(Session& s, Terminal& t) {
  tell_the_log(t,
               "cannot read the drop file " + file_named(t, s.DropPath) + " named by NODE" +
                   std::to_string(s.NodeNumber) + "= in " + korvane_ini(t),
               "check that the BBS writes the node's drop file there");
  t.beep();
  t.PUTS("\r\n\r\nCould Not Read " + s.DropPath + "\r\n");
  t.PUTS("Please check KORVANE.INI file statement: node" + std::to_string(s.NodeNumber) + "=" +
         s.DropPath + "\r\n");
  // The readers have closed the drop file; KORVANE.INI is not open at this point.
  t.pause_or_key(kPauseSeconds);
  t.LEAVE(failure_exit_code(t));
}

void fail_no_fossil(Terminal& t, int descriptor) {
  const HostConfig& config = t.platform().config;
  // The log names the file that set serial.fossil. When that source is empty, it falls back to a
  // general wording.
  const std::string source = config.source.empty() ? "the host configuration" : config.source;
  // A descriptor of 0 or more came from the drop file; -1 means the host configuration's
  // serial.fossil.
  if (descriptor >= 0) {
    tell_the_log(t,
                 "the caller's connection, descriptor " + std::to_string(descriptor) +
                     " named by the drop file " + file_named(t, t.session().DropPath) +
                     ", is not open for writing",
                 "let the BBS leave the socket open when it starts the door");
  } else {
    tell_the_log(t,
                 "the caller's connection serial.fossil = \"" + config.fossil + "\" of " + source +
                     " is not open for writing",
                 "set [serial] fossil to the descriptor the BBS hands over");
  }
  LocalScreen& screen = t.platform().screen;
  t.beep();
  clear_text_area(screen);
  // Colour 15 on the current background for the error box.
  screen.set_color(15, screen.background());
  local_line(screen);
  local_line(screen, "* Error - Could Not Open Fossil Driver *");
  local_line(screen);
  // The port is closed before the pause and the ending.
  t.platform().port.close();
  t.pause_or_key(kPauseSeconds);
  end_program(t);
}

}  // namespace upsift
