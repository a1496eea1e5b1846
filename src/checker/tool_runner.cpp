// dobat, clearwork, the work directory and CLEANUP.
#include "checker/tool_runner.h"

#include "base/ascii.h"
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
  std::string caller = c.session.CurrentRoutine;
  c.session.CurrentRoutine = "dobat";
  show_before_tool(c);
  std::optional<int> code = c.platform.interpreter.run(command);
  if (code) c.state.CaughtExitCode = static_cast<int16_t>(*code & 0xFF);
  c.state.ExitLevel = c.state.CaughtExitCode;
  c.session.CurrentRoutine = caller;
  return c.state.ExitLevel;
}

std::optional<int> plain_run(Checker& c, const std::string& command) {
  show_before_tool(c);
  return c.platform.interpreter.run(command);
}

void clearwork(Checker& c) {
  DosFileSystem& files = c.platform.files;
  files.write_file(c.state.WorkDir + "\\X123", "");
  files.remove(c.state.WorkDir + "\\*.*");
}

void set_up_work_dirs(Checker& c) {
  DosFileSystem& files = c.platform.files;
  const RunState& s = c.state;
  // A run that was killed leaves its files (and the private directories the archivers
  // unpack into) behind; they must never end up in this run's conversion.
  if (files.dir_exists(s.WorkDir)) {
    files.empty_dir(s.WorkDir);
  } else {
    files.make_dir(s.WorkDir);
  }
  if (!files.dir_exists(s.JunkDir)) files.make_dir(s.JunkDir);
  files.set_current_drive(drive_letter(s.WorkDrive));
  files.change_dir(s.WorkDir);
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
