// report and bad.
#include "checker/failure.h"

#include <cctype>

#include "base/ascii.h"
#include "checker/junk_names.h"
#include "checker/report_files.h"
#include "checker/tool_runner.h"
#include "platform/host/clock.h"
#include "platform/host/run_time_error.h"

namespace upsift {

namespace {

void write_pcbfail(Checker& c) {
  write_report_file(c, c.session.DropDir + "\\PCBFAIL.TXT",
                    "Sorry! " + c.state.UploadName + " failed the Upsift Test...\r\n", false);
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
  if (s.UploadDeleted || delete_file(c.platform.files, s.UploadPath)) {
    c.term.CPRINT("{  " + s.UploadName + " Deleted", 0, 1);
    report(c, "");
  } else {
    c.term.CPRINT("{  " + s.UploadName + " ^Not Deleted", 0, 1);
    report(c, "Could not be deleted");
  }
}

}  // namespace

bool delete_infected_upload(Checker& c) {
  c.state.UploadDeleted = delete_file(c.platform.files, c.state.UploadPath);
  return c.state.UploadDeleted;
}

namespace {

std::string junk_path(const RunState& s) {
  return s.JunkDir + "\\" + s.UploadName;
}

}  // namespace

// A failed copy must not cost the sysop the upload, so the copy is checked before the
// upload is deleted; and the upload counts as moved only once it is gone from where it was.
// The copy goes to a name claimed for this upload alone: never onto an earlier upload of
// that name, and a copy that fails removes only what it wrote itself.
bool move_to_junk(Checker& c) {
  DosFileSystem& files = c.platform.files;
  RunState& s = c.state;
  // Already in the junk directory: copying it onto itself and deleting it would lose it.
  if (upper_case(files.full_path(junk_path(s))) == upper_case(files.full_path(s.UploadPath))) {
    s.JunkName = s.UploadName;
    return true;
  }
  int64_t size = files.file_length(s.UploadPath);
  std::optional<std::string> name;
  try {
    name = claim_junk_name(files, s.JunkDir, s.UploadName);
  } catch (const RunTimeError&) {
    return false;
  }
  if (!name) return false;
  std::string target = s.JunkDir + "\\" + *name;
  bool copied = false;
  try {
    c.platform.interpreter.run("COPY " + s.UploadPath + " " + target + s.NulSuffix);
    copied = files.file_exists(target) && files.file_length(target) == size;
  } catch (const RunTimeError&) {
    // Judged below.
  }
  if (copied && delete_file(files, s.UploadPath)) {
    s.JunkName = *name;
    return true;
  }
  // Not moved: the upload stays where it is, and the copy, ours alone, does not stay as well.
  delete_file(files, target);
  return false;
}

namespace {

void move_upload(Checker& c, bool exists) {
  RunState& s = c.state;
  // An upload a check has already moved is in the junk directory under the name it got
  // there; one that is gone otherwise was not moved, and nothing is claimed for it.
  bool moved = exists ? move_to_junk(c) : !s.JunkName.empty();
  if (!exists && !moved) return;
  c.term.NEWLINES(1);
  if (!moved) {
    c.term.CPRINT("^" + s.UploadPath + "*^ could not be moved OFFLINE and stays where it is.", 0,
                  1);
    report(c, "Could not be moved to " + s.JunkDir);
  } else if (s.JunkName == s.UploadName) {
    c.term.CPRINT("`" + s.UploadPath + "*` moved `OFFLINE*` for Sysop Review.", 0, 1);
    report(c, "");
  } else {
    c.term.CPRINT(
        "`" + s.UploadPath + "*` moved `OFFLINE*` for Sysop Review as `" + s.JunkName + "*`.", 0,
        1);
    report(c, "Moved to " + s.JunkDir + "\\" + s.JunkName);
  }
}

}  // namespace

void report(Checker& c, std::string_view text) {
  c.session.CurrentRoutine = "report";
  c.state.FailureReported = true;
  LocalDateTime now = c.platform.clock.now();
  RunState& s = c.state;
  if (s.RejectReason.empty()) s.RejectReason = std::string(text);
  std::string record = c.session.FirstName + " " + c.session.LastName + " on " + date_text(now) +
                       " at " + time_text(now) + "\r\n" + "Upload attempt for " + s.UploadPath +
                       "\r\n" + std::string(text) + "\r\n" + " \r\n";
  write_report_file(c, s.JunkDir + "\\ERRORS.RPT", record, true);
}

void bad(Checker& c) {
  c.session.CurrentRoutine = "bad";
  RunState& s = c.state;
  if (c.colour()) c.term.GOTOXY(20, 1);
  c.term.CPRINT("%^Sorry! }This Upload Did Not Pass The Upsift Check!       ", 1, 0);
  if (c.session.BbsType == "PCB") write_pcbfail(c);
  bool exists = !NOFILE(c.platform.files, s.UploadPath);
  if ((s.CheckDate == "DEL" || s.BadFiles == "DELETE") && (exists || s.UploadDeleted)) {
    delete_upload(c);
  } else if (s.BadFiles == "MOVE") {
    move_upload(c, exists);
  }
  CLEANUP(c);
  log_unwritten_reports(c);
  // The rejection is carried out; a caller who hung up meanwhile ends it as a hang-up does.
  if (c.term.carrier_gone()) c.term.CARRIER();
  skip_failure(c, [&] {
    if (c.remote()) c.platform.port.close();
  });
  skip_failure(c, [&] { c.term.pause_or_key(3); });
  throw ProgramExit(1);
}

}  // namespace upsift
