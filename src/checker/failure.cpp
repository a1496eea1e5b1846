// report and bad.
#include "checker/failure.h"

#include <cctype>

#include "base/ascii.h"
#include "checker/tool_runner.h"
#include "platform/host/clock.h"
#include "platform/host/run_time_error.h"

namespace upsift {

namespace {

void write_pcbfail(Checker& c) {
  c.platform.files.write_file(c.session.DropDir + "\\PCBFAIL.TXT",
                              "Sorry! " + c.state.UploadName + " failed the Upsift Test...\r\n");
}

// Deletes a file; true when it is gone. A file that cannot be deleted (a read-only upload
// directory) is no run-time error here: the caller says so instead.
bool delete_file(DosFileSystem& files, const std::string& path) {
  try {
    files.remove(path);
  } catch (const RunTimeError&) {
    // Judged by what is there afterwards.
  }
  return !files.file_exists(path);
}

void delete_upload(Checker& c) {
  RunState& s = c.state;
  if (delete_file(c.platform.files, s.UploadPath)) {
    c.term.CPRINT("{  " + s.UploadName + " Deleted", 0, 1);
    report(c, "");
  } else {
    c.term.CPRINT("{  " + s.UploadName + " ^Not Deleted", 0, 1);
    report(c, "Could not be deleted");
  }
}

std::string junk_path(const RunState& s) {
  return s.JunkDir + "\\" + s.UploadName;
}

}  // namespace

// A failed copy must not cost the sysop the upload, so the copy is checked before the
// upload is deleted; and the upload counts as moved only once it is gone from where it was.
bool move_to_junk(Checker& c) {
  DosFileSystem& files = c.platform.files;
  const RunState& s = c.state;
  std::string target = junk_path(s);
  // Already in the junk directory: copying it onto itself and deleting it would lose it.
  if (upper_case(files.full_path(target)) == upper_case(files.full_path(s.UploadPath))) return true;
  // An earlier upload of that name waits there for the sysop: it is never overwritten.
  if (files.file_exists(target)) return false;
  int64_t size = files.file_length(s.UploadPath);
  try {
    c.platform.interpreter.run("COPY " + s.UploadPath + " " + s.JunkDir + s.NulSuffix);
  } catch (const RunTimeError&) {
    return false;
  }
  if (!files.file_exists(target)) return false;
  if (files.file_length(target) == size && delete_file(files, s.UploadPath)) return true;
  // Not moved: the upload stays where it is, and the copy, ours alone, does not stay as well.
  delete_file(files, target);
  return false;
}

namespace {

void move_upload(Checker& c, bool exists) {
  RunState& s = c.state;
  // An upload a check has already moved is in the junk directory; one that is gone
  // otherwise was not moved, and nothing is claimed for it.
  bool moved = exists ? move_to_junk(c) : c.platform.files.file_exists(junk_path(s));
  if (!exists && !moved) return;
  c.term.NEWLINES(1);
  if (moved) {
    c.term.CPRINT("`" + s.UploadPath + "*` moved `OFFLINE*` for Sysop Review.", 0, 1);
    report(c, "");
  } else {
    c.term.CPRINT("^" + s.UploadPath + "*^ could not be moved OFFLINE and stays where it is.", 0,
                  1);
    report(c, "Could not be moved to " + s.JunkDir);
  }
}

}  // namespace

void report(Checker& c, std::string_view text) {
  c.session.CurrentRoutine = "report";
  LocalDateTime now = c.platform.clock.now();
  const RunState& s = c.state;
  std::string record = c.session.FirstName + " " + c.session.LastName + " on " + date_text(now) +
                       " at " + time_text(now) + "\r\n" + "Upload attempt for " + s.UploadPath +
                       "\r\n" + std::string(text) + "\r\n" + " \r\n";
  c.platform.files.append_file(s.JunkDir + "\\ERRORS.RPT", record);
}

void bad(Checker& c) {
  c.session.CurrentRoutine = "bad";
  RunState& s = c.state;
  if (c.colour()) c.term.GOTOXY(20, 1);
  c.term.CPRINT("%^Sorry! }This Upload Did Not Pass The Upsift Check!       ", 1, 0);
  if (c.session.BbsType == "PCB") write_pcbfail(c);
  bool exists = !NOFILE(c.platform.files, s.UploadPath);
  if ((s.CheckDate == "DEL" || s.BadFiles == "DELETE") && exists) {
    delete_upload(c);
  } else if (s.BadFiles == "MOVE") {
    move_upload(c, exists);
  }
  CLEANUP(c);
  skip_failure(c, [&] {
    if (c.remote()) c.platform.port.close();
  });
  skip_failure(c, [&] { c.term.pause_or_key(3); });
  throw ProgramExit(1);
}

}  // namespace upsift
