// Locating the upload.
#include "run/checkfiles.h"

#include <optional>
#include <string>

#include "checker/local_output.h"
#include "platform/host/run_time_error.h"
#include "run/upload_path.h"

namespace upsift {

namespace {

// A path value in the spelling the BBS gave it: the upper-cased text would not match the
// host's directory names of a host path, would name the wrong file where two names differ
// only in case, and would show the caller a name the BBS never gave. A host path is turned
// into the drive path that holds it; one outside every drive stays as it is and is not
// found.
std::string dos_value(Checker& c, const std::string& value, bool& was_host_path) {
  was_host_path = !value.empty() && value[0] == '/';
  if (!was_host_path) return value;
  auto dos = c.platform.files.dos_path_of_host(value);
  return dos ? *dos : value;
}

[[noreturn]] void missing_updesc(Checker& c) {
  c.term.beep();
  local_line(c.platform.screen, "PCBoard COMMAND LINE ERROR : Missing UPDESC=%3");
  c.term.WAIT(4);
  throw ProgramExit(0);
}

[[noreturn]] void unusable_file(Checker& c, const std::string& error) {
  c.term.beep();
  local_line(c.platform.screen);
  local_colour(c, 12);
  local_line(c.platform.screen, error);
  local_colour(c, 15, 0);
  local_line(c.platform.screen);
  local_line(c.platform.screen,
             "Command Line Format: UPSIFT NODE=x FILE=DRIVE\\PATH\\FILENAME.EXT");
  local_line(c.platform.screen);
  local_line(c.platform.screen, "Example: UPSIFT NODE=1 FILE=D:\\UPLOADS\\GAMES.ZIP");
  local_line(c.platform.screen);
  c.term.WAIT(3);
  throw ProgramExit(1);
}

}  // namespace

void checkfiles(Checker& c) {
  RunState& s = c.state;
  c.session.CurrentRoutine = "checkfiles";
  std::string drive_prefix;
  if (s.ExtractDiz == "YES" && c.session.BbsType == "PCB") {
    const std::optional<std::string>& updesc = c.platform.invocation.updesc;
    if (!updesc) missing_updesc(c);
    bool host = false;
    s.UploadDescFile = dos_value(c, *updesc, host);
    drive_prefix = c.session.DropDir.substr(0, 2);
  }
  bool host = false;
  std::string value = dos_value(c, c.platform.invocation.file, host);
  s.UploadPath = host ? value : upload_path_from(value, drive_prefix);

  if (s.UploadPath.size() < 2) {
    unusable_file(c, "COMMAND LINE ERROR : No FILENAME included in command line!");
  }
  if (NOFILE(c.platform.files, s.UploadPath)) {
    unusable_file(c, "ERROR : Can't locate " + s.UploadPath);
  }
  // The work drive becomes current before the checks run: a path without its own drive
  // and directory means the ones current now.
  DosFileSystem& files = c.platform.files;
  s.UploadPath = full_upload_path(s.UploadPath, files.current_drive(),
                                  [&](char drive) { return files.current_dir(drive); });
  split_upload_path(s);
}

}  // namespace upsift
