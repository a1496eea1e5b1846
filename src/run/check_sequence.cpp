// The main flow.
#include "run/check_sequence.h"

#include <cctype>
#include <new>
#include <stdexcept>

#include "base/text_helpers.h"
#include "checker/caller_gone.h"
#include "checker/local_output.h"
#include "checker/progress_screen.h"
#include "checker/report_files.h"
#include "checker/settings.h"
#include "checker/tool_commands.h"
#include "checker/tool_runner.h"
#include "checks/checks.h"
#include "door/initialize.h"
#include "platform/host/run_time_error.h"
#include "run/checkfiles.h"
#include "run/error_trap.h"
#include "run/notest_list.h"
#include "run/upload_log.h"
#include "terminal/dos_names.h"

namespace upsift {

namespace {

// The KORVANE value as a DOS path ("" when unset or outside every drive).
std::string korvane_path(Checker& c) {
  std::string value = c.platform.environment("KORVANE");
  if (value.empty() || value[0] != '/') return value;
  return c.platform.files.dos_path_of_host(value).value_or("");
}

[[noreturn]] void skipped(Checker& c, const std::string& what) {
  c.state.EndReason = what;
  c.term.ANSIONLY("\x1b[0;1;36m");
  c.term.CPRINT(c.session.CrLf + "[ " + what + " - Upsift Testing Skipped. ]" + c.session.CrLf, 0,
                1);
  c.term.LEAVE();
}

void plain_banner(Checker& c) {
  clear_text_window(c);
  c.term.STATUS();
  c.term.CPRINT("Korvane File Security System", 0, 1);
  local_line(c.platform.screen);
  local_line(c.platform.screen);
  c.term.CPRINT(c.session.CrLf + "Online: " + c.session.FirstName + " " + c.session.LastName, 0, 1);
  c.term.CPRINT("File  : " + c.state.UploadName, 0, 1);
  for (int i = 0; i < 3; ++i) local_line(c.platform.screen);
}

// The count of files the age test will date (at least one), taken right before it runs; the
// dates themselves are read as the test goes, so no table of them is held.
void count_dated_files(Checker& c) {
  RunState& s = c.state;
  std::string pattern =
      is_archive(s.UploadExt) ? s.WorkDir + "\\*.*" : s.UploadDir + "\\" + s.UploadName;
  size_t count = 0;
  c.platform.files.visit(pattern, [&count](const DosDirEntry&) { ++count; });
  s.FileCount = count == 0 ? 1 : count;
}

}  // namespace

void start_checker(Checker& c) {
  RunState& s = c.state;
  Session& session = c.session;
  DosFileSystem& files = c.platform.files;
  s.StartDrive = std::string(1, files.current_drive()) + ":";
  s.StartDir = s.StartDrive + files.current_dir();
  session.DoorName = "Upsift";
  s.BusyColour = "\x1b[0;1;33;5m";
  session.TimeCredit = 30;
  const IniLines ini = initialize(session, c.term);
  if (c.platform.invocation.color_off) session.ColorMode = 0;
  read_settings(ini, s, session);
  checkfiles(c);
  session.CurrentRoutine = "Main";
  if (!derive_settings(s, session, korvane_path(c), c.platform.invocation.diag)) {
    local_line(c.platform.screen, "Error - Newest file DATE format incorrect (MM/YY)");
    s.EndReason = "OLD FILE DATE= is not MM/YY";
    throw ProgramExit(0);
  }
}

void skip_untested(Checker& c) {
  RunState& s = c.state;
  Session& session = c.session;
  if (s.UploadExt.empty()) skipped(c, "File Extension Not Found");
  s.NoTestList = read_notest_list(c.platform.files, c.session.KorvaneDir + "UPSIFT\\NOTEST");
  if (in_notest_list(s.NoTestList, s.UploadExt)) skipped(c, "File Extension " + s.UploadExt);
  NAMECAS2(session.FirstName);
  NAMECAS2(session.LastName);
  if (session.SecurityLevel >= s.SkipLevel && !c.platform.invocation.local) {
    std::string level = std::to_string(session.SecurityLevel);
    skipped(c, "User Level" + std::string(session.SecurityLevel < 0 ? "" : " ") + level);
  }
}

void prepare(Checker& c) {
  // From here on a hang-up ends the run only where that loses nothing (caller_gone.h).
  c.term.defer_carrier_loss();
  form_work_locations(c.state, c.session);
  if (c.colour()) {
    c.state.StatusLine.clear();
    refresh(c);
  } else {
    plain_banner(c);
  }
  SYSTAT(c);
  set_up_work_dirs(c);
  c.state.StatusLine.clear();
}

void run_checks(Checker& c) {
  crc(c);
  stop_if_caller_gone(c);
  imbedded(c);
  if (tool_writes_over_screen(c.state.UploadExt)) refresh(c);
  stop_if_caller_gone(c);
  gif(c);
  stop_if_caller_gone(c);
  scan(c);
  stop_if_caller_gone(c);
  if (!c.colour()) {
    clear_text_window(c);
    c.term.STATUS();
  }
  count_dated_files(c);
  test_age(c);
  for (void (*check)(Checker&) : {do_convert, cdromcheck, ads, diz, comments}) {
    stop_if_caller_gone(c);
    check(c);
  }
}

void finish(Checker& c) {
  CLEANUP(c);
  log_unwritten_reports(c);
  skip_failure(c, [&] {
    c.term.ANSIONLY("\x1b[0;1;36m");
    if (c.colour()) {
      c.platform.screen.set_cursor(20, 1);
      local_write(c, std::string(78, ' '));
      c.term.PRINTAT(20, 3, "Tests Complete." + c.session.CrLf + c.session.CrLf);
    } else {
      local_line(c.platform.screen);
      c.term.CPRINT(c.session.CrLf + "Tests Complete." + c.session.CrLf, 0, 1);
      local_line(c.platform.screen);
      local_line(c.platform.screen);
    }
    local_colour(c, 15);
  });
  c.term.LEAVE();
}

namespace {

// How far the run got: with the exit code, the verdict the sysop's log names.
enum class Phase { kStarting, kDeciding, kChecking, kFinishing, kTrapped };

UploadVerdict verdict_of(Phase phase, int exit_code) {
  if (exit_code == 62) return UploadVerdict::kCarrierLost;
  if (phase == Phase::kTrapped) return UploadVerdict::kError;
  if (phase == Phase::kFinishing) return UploadVerdict::kPassed;
  if (phase == Phase::kChecking && exit_code == 1) return UploadVerdict::kRejected;
  // Skipped, ended before it could be tested, or ended among the checks without a verdict
  // (a CD-ROM list that is missing).
  return UploadVerdict::kNotTested;
}

[[noreturn]] void trapped(Checker& c, Phase& phase, int code) {
  if (c.state.SkipFailures) throw ProgramExit(0);
  phase = Phase::kTrapped;
  c.state.EndReason = "run-time error " + std::to_string(code) + " in " + c.session.CurrentRoutine;
  error_trap(c, code);
}

void run_trapped(Checker& c, Phase& phase) {
  // The trap is armed before anything else: every run-time error of the run ends in it.
  try {
    start_checker(c);
    phase = Phase::kDeciding;
    skip_untested(c);
    phase = Phase::kChecking;
    prepare(c);
    run_checks(c);
    phase = Phase::kFinishing;
    finish(c);
  } catch (const RunTimeError& e) {
    trapped(c, phase, e.code());
  } catch (const std::bad_alloc&) {
    trapped(c, phase, 7);
  } catch (const std::out_of_range&) {
    trapped(c, phase, 9);
  } catch (const std::exception&) {
    // A failure without a classic number of its own.
    trapped(c, phase, 51);
  }
}

}  // namespace

void run_checker(Checker& c) {
  const int64_t started = local_seconds(c.platform.clock.now());
  Phase phase = Phase::kStarting;
  try {
    run_trapped(c, phase);
  } catch (const ProgramExit& end) {
    if (phase == Phase::kChecking && end.exit_code() == 0 && c.state.EndReason.empty()) {
      c.state.EndReason = "ended before its checks were done";
    }
    // Every ending of a run that knows its upload leaves one line in the sysop's log.
    log_upload(c, verdict_of(phase, end.exit_code()),
               local_seconds(c.platform.clock.now()) - started);
    // Every ending (a hang-up, the trap, LEAVE) leaves the node's work directory clean.
    clean_up_at_end(c);
    throw;
  }
  throw ProgramExit(0);  // not reached: every part of the run ends in ProgramExit
}

}  // namespace upsift
