// The error table, the block and the trap.
#include "run/error_trap.h"

#include <array>
#include <utility>

#include "checker/local_output.h"
#include "checker/tool_runner.h"
#include "platform/host/clock.h"
#include "platform/host/run_time_error.h"

namespace upsift {

namespace {

// Searched in this order; the first matching code gives the text.
constexpr std::array<std::pair<int, std::string_view>, 43> kErrors = {{
    {2, "Syntax error"},
    {3, "RETURN without GOSUB"},
    {4, "Out of DATA"},
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Subscript out of range"},
    {10, "Duplicate definition"},
    {11, "Division by zero"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {16, "String formula too complex"},
    {19, "No RESUME"},
    {20, "RESUME without error"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {27, "Out of paper"},
    {39, "CASE ELSE expected"},
    {40, "Variable required"},
    {50, "FIELD overflow"},
    {51, "Internal error"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {56, "FIELD statement active"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {59, "Bad record length"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {69, "Communication buffer overflow"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk media error"},
    {73, "Advanced feature unavailable"},
    {74, "Rename across disks"},
    {75, "Path/File access error"},
    {76, "Path not found"},
}};

std::string signed_number(int n) {
  return (n < 0 ? "" : " ") + std::to_string(n);
}

}  // namespace

std::string_view error_text(int code) {
  for (const auto& [number, text] : kErrors) {
    if (number == code) return text;
  }
  return {};
}

std::string error_block(const std::string& door_name, int code, const std::string& routine,
                        const std::string& date, const std::string& time,
                        const std::string& line_break) {
  std::string block = "**** ERROR " + std::string(64, '*') + line_break;
  block += door_name + " reports Quellic error" + signed_number(code);
  if (std::string_view text = error_text(code); !text.empty()) {
    block += " (" + std::string(text) + ")";
  }
  if (!routine.empty()) {
    block += line_break + "occured in program subroutine [ " + routine + " ] on " + date + " at " +
             time + "." + line_break;
  }
  return block + std::string(75, '*');
}

void error_trap(Checker& c, int code) {
  Session& session = c.session;
  session.CrLf = "\n\r";
  clear_text_window(c);
  LocalDateTime now = c.platform.clock.now();
  std::string block = error_block(session.DoorName, code, session.CurrentRoutine, date_text(now),
                                  time_text(now), session.CrLf);
  c.term.PUTS(block);
  // The work directory is cleaned up first, so nothing unpacked stays behind and the log
  // lands in the start directory rather than in the directory being removed.
  clean_up_at_end(c);
  try {
    c.platform.files.append_file("ERROR.LOG", block + "\r\n");
  } catch (const RunTimeError&) {
    // The log cannot be written (a full or read-only disk): the block was shown, and the
    // run still ends as it would have.
  }
  if (c.term.carrier_gone()) c.term.CARRIER();
  if (c.remote()) {
    c.term.WAIT(5);
    c.platform.port.close();
  } else {
    for (int i = 0; i < 4; ++i) local_line(c.platform.screen);
    local_colour(c, 15);
    local_write(c, "Hit [ENTER] to Continue : ");
    c.platform.keyboard.read_line();
  }
  throw ProgramExit(0);
}

}  // namespace upsift
