// dobat, clearwork, the work directory and CLEANUP.
#include "checker/tool_runner.h"

#include "base/ascii.h"
#include "checker/caller_gone.h"
#include "platform/host/run_time_error.h"

namespace upsift {

namespace {

char drive_letter(const std::string& drive_text) {
  return upper_char(drive_text.at(0));
}

// The caller should see the progress text before a tool that may take a while.
void show_before_tool(Checker& c) {
  c.platform.screen.present();
  if (c.platform.port.is_open()) c.platform.port.flush();
}

}  // namespace

int dobat(Checker& c, const std::string& command) {
  stop_if_caller_gone(c);  // no tool is started for a caller who is gone
  std::string caller = c.session.CurrentRoutine;
  c.session.CurrentRoutine = "dobat";
  show_before_tool(c);
  std::optional<int> code = c.platform.interpreter.run(command);
  stop_if_caller_gone(c);  // a tool stopped by SIGTERM is no verdict on the upload
  if (code) c.state.CaughtExitCode = static_cast<int16_t>(*code & 0xFF);
  c.state.ExitLevel = c.state.CaughtExitCode;
  c.session.CurrentRoutine = caller;
  return c.state.ExitLevel;
}

std::optional<int> plain_run(Checker& c, const std::string& command) {
  stop_if_caller_gone(c);
  show_before_tool(c);
  std::optional<int> code = c.platform.interpreter.run(command);
  stop_if_caller_gone(c);  // a tool stopped by SIGTERM is no verdict on the upload
  return code;
}

void clearwork(Checker& c) {
  DosFileSystem& files = c.platform.files;
  files.write_file(c.state.WorkDir + "\\X123", "");
  files.remove(c.state.WorkDir + "\\*.*");
}

namespace {

// One run per work directory: two runs sharing one (two drop files naming the same node)
// would empty, unpack and pack each other's files. The lock file lies beside the directory,
// which is emptied and removed while the lock is held. A run that cannot have it in time
// touches nothing and does not pass the upload.
void take_work_dir(Checker& c) {
  RunState& s = c.state;
  int64_t wait_ms = int64_t{c.platform.config.work_dir_wait} * 1000;
  s.WorkDirLock.reset();  // a lock of its own from before would make it wait for itself
  s.WorkDirLock = c.platform.files.lock(s.WorkDir + ".LCK", wait_ms);
  if (s.WorkDirLock) return;
  c.term.ANSIONLY("\x1b[0;1;31m");
  c.term.CPRINT(c.session.CrLf + "[ " + s.WorkDir +
                    " is in use by another run - Upsift Testing Not Done. ]" + c.session.CrLf,
                0, 1);
  throw ProgramExit(1);
}

}  // namespace

void set_up_work_dirs(Checker& c) {
  DosFileSystem& files = c.platform.files;
  RunState& s = c.state;
  take_work_dir(c);
  s.WorkDirInUse = true;
  // A run that was killed leaves its files (and the private directories the archivers
  // unpack into) behind; they must never end up in this run's conversion.
  if (files.dir_exists(s.WorkDir)) {
    files.empty_dir(s.WorkDir);
  } else {
    files.make_dir(s.WorkDir);
  }
  if (!files.dir_exists(s.JunkDir)) {
    try {
      files.make_dir(s.JunkDir);
    } catch (const RunTimeError&) {
      // Another node checking at the same moment may have made it first.
      if (!files.dir_exists(s.JunkDir)) throw;
    }
  }
  files.set_current_drive(drive_letter(s.WorkDrive));
  files.change_dir(s.WorkDir);
}

void clean_up_at_end(Checker& c) {
  if (c.state.WorkDirInUse && !c.state.SkipFailures) CLEANUP(c);
}

void skip_failure(Checker& c, const std::function<void()>& step) {
  if (!c.state.SkipFailures) {
    step();
    return;
  }
  try {
    step();
  } catch (const std::exception&) {
    // Skipped: the run is being wound up and goes on with the next operation.
  }
}

void CLEANUP(Checker& c) {
  // Always does its work, in plain mode and after a first check that failed too, so no
  // unpacked upload is left lying in a work directory until the node's next run.
  c.session.CurrentRoutine = "CLEANUP";
  c.state.SkipFailures = true;
  DosFileSystem& files = c.platform.files;
  const RunState& s = c.state;
  skip_failure(c, [&] { clearwork(c); });
  // What a killed tool left (its private extraction directory) goes as well.
  skip_failure(c, [&] {
    if (files.dir_exists(s.WorkDir)) files.empty_dir(s.WorkDir);
  });
  skip_failure(c, [&] { files.change_dir("\\"); });
  skip_failure(c, [&] {
    if (files.dir_exists(s.WorkDir)) files.remove_dir(s.WorkDir);
  });
  skip_failure(c, [&] { files.set_current_drive(drive_letter(s.StartDrive)); });
  skip_failure(c, [&] {
    if (files.dir_exists(s.StartDir)) files.change_dir(s.StartDir);
  });
}

}  // namespace upsift
