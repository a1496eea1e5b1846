// The main flow.
#include "run/check_sequence.h"

#include <cctype>
#include <new>
#include <stdexcept>

#include "base/text_helpers.h"
#include "checker/local_output.h"
#include "checker/progress_screen.h"
#include "checker/settings.h"
#include "checker/tool_commands.h"
#include "checker/tool_runner.h"
#include "checks/checks.h"
#include "door/initialize.h"
#include "platform/host/run_time_error.h"
#include "run/checkfiles.h"
#include "run/error_trap.h"
#include "run/notest_list.h"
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

// The age test's table: one zero entry per file it will date (at least one).
void size_file_list(Checker& c) {
  RunState& s = c.state;
  std::string pattern =
      is_archive(s.UploadExt) ? s.WorkDir + "\\*.*" : s.UploadDir + "\\" + s.UploadName;
  size_t count = c.platform.files.find(pattern).size();
  s.FileList.assign(count == 0 ? 1 : count, DosDirEntry{0, 0, 0, 0, {}});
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
  imbedded(c);
  if (tool_writes_over_screen(c.state.UploadExt)) refresh(c);
  gif(c);
  scan(c);
  if (!c.colour()) {
    clear_text_window(c);
    c.term.STATUS();
  }
  size_file_list(c);
  test_age(c);
  do_convert(c);
  cdromcheck(c);
  ads(c);
  diz(c);
  comments(c);
}

void finish(Checker& c) {
  CLEANUP(c);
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

void run_checker(Checker& c) {
  // The trap is armed before anything else: every run-time error of the run ends in it.
  try {
    start_checker(c);
    skip_untested(c);
    prepare(c);
    run_checks(c);
    finish(c);
  } catch (const RunTimeError& e) {
    if (c.state.SkipFailures) throw ProgramExit(0);
    error_trap(c, e.code());
  } catch (const std::bad_alloc&) {
    if (c.state.SkipFailures) throw ProgramExit(0);
    error_trap(c, 7);
  } catch (const std::out_of_range&) {
    if (c.state.SkipFailures) throw ProgramExit(0);
    error_trap(c, 9);
  } catch (const std::exception&) {
    // A failure without a classic number of its own.
    if (c.state.SkipFailures) throw ProgramExit(0);
    error_trap(c, 51);
  }
}

}  // namespace upsift
