// cdromcheck: the duplicate search.
//
// First the sysop's duplicate-check batch file, when there is one: it is CALLed with the
// upload's path, and an exit code other than 0 and DUPE ERRORLEVEL= means a duplicate.
// Then the file lists of the CD-ROMs that CHECK CDROMS= selects, searched for "\" + the
// upload's name. A duplicate rejects the upload; a list that is missing ends the checking
// without a verdict, since the search could not be made.
#include "checker/failure.h"
#include "checker/local_output.h"
#include "checker/progress_screen.h"
#include "checker/tool_runner.h"
#include "checks/cdrom_lists.h"
#include "checks/checks.h"

namespace upsift {

namespace {

std::string korvane_ini(const Checker& c) {
  return c.session.KorvaneDir + "KORVANE.INI";
}

int32_t configured_cdroms(Checker& c) {
  if (c.state.CheckCdroms == "0") return 0;
  std::unique_ptr<TextReader> ini = c.platform.files.open_text(korvane_ini(c));
  return cdrom_count(*ini);
}

// Runs the batch file; true when its exit code says the upload is a duplicate.
bool batch_finds_duplicate(Checker& c, const std::string& batch) {
  RunState& s = c.state;
  clear_text_window(c);
  local_colour(c, 15);
  local_line(c.platform.screen, "Running : " + batch);
  dobat(c, "CALL " + batch + " " + s.UploadPath);
  // The batch file may have changed the drive and directory; the checks run in WorkDir.
  c.platform.interpreter.run(s.WorkDrive);
  c.platform.files.change_dir(s.WorkDir);
  redraw_locally(c);
  return s.ExitLevel != 0 && s.ExitLevel != s.DupeErrorLevel;
}

// A list that should be there is not: the search cannot be made, so the checking ends
// without passing or failing the upload.
[[noreturn]] void list_missing(Checker& c, const std::string& path) {
  c.platform.screen.set_cursor(22, 1);
  c.term.beep();
  local_colour(c, 15, 0);
  local_write(c, "Error - Can't locate " + path);
  c.term.WAIT(3);
  CLEANUP(c);
  c.term.LEAVE();
}

bool list_finds_duplicate(Checker& c, const std::string& path) {
  DosFileSystem& files = c.platform.files;
  if (NOFILE(files, path)) list_missing(c, path);
  std::unique_ptr<TextReader> list = files.open_text(path);
  return list_holds(*list, files.file_length(path), "\\" + c.state.UploadName);
}

bool lists_find_duplicate(Checker& c, int32_t count) {
  RunState& s = c.state;
  std::vector<CdEntry> entries;
  {
    std::unique_ptr<TextReader> ini = c.platform.files.open_text(korvane_ini(c));
    entries = read_cdrom_entries(*ini, count);
  }
  s.ExitLevel = 0;  // a search that ran makes the cell bright
  for (int32_t k : selected_cdroms(s.CheckCdroms, count)) {
    CdEntry entry = static_cast<size_t>(k) <= entries.size() ? entries[k - 1] : CdEntry{};
    message(c, "`Searching CDROM #" + std::to_string(k) + ": }" + entry.name);
    if (list_finds_duplicate(c, cdrom_list_path(entry))) return true;
  }
  return false;
}

[[noreturn]] void duplicate(Checker& c) {
  RunState& s = c.state;
  c.term.ANSIONLY("\x1b[0;31m");
  WORKING(c);
  const std::string text = "}" + s.UploadName + " - %^Duplicate Found!";
  report(c, text);
  s.ExitLevel = 1;
  message(c, text);
  c.term.WAIT(2);
  bad(c);
}

}  // namespace

void cdromcheck(Checker& c) {
  RunState& s = c.state;
  c.session.CurrentRoutine = "cdromcheck";
  const int32_t count = configured_cdroms(c);
  const std::string batch = c.session.KorvaneDir + "UPSIFT\\" + s.DupeBatch;
  const bool has_batch = !NOFILE(c.platform.files, batch);
  if (!has_batch && count <= 0) {
    grey_status(c, "DUPES");
    return;
  }
  c.term.ANSIONLY(s.BusyColour);
  WORKING(c);
  c.term.ANSIONLY("\x1b[0;32m");
  message(c, "Searching For Duplicates.");
  c.term.WAIT(1);
  if (has_batch && batch_finds_duplicate(c, batch)) duplicate(c);
  if (count > 0 && lists_find_duplicate(c, count)) duplicate(c);
  c.term.WAIT(2);
  passed(c, "No Duplicate Files Found.", "DUPES");
}

}  // namespace upsift
