// The progress display routines.
#include "checker/progress_screen.h"

#include "base/ascii.h"
#include "base/text_helpers.h"
#include "checker/failure.h"
#include "checker/local_output.h"
#include "checker/progress_layout.h"
#include "checker/tool_commands.h"
#include "platform/host/run_time_error.h"
#include "terminal/dos_names.h"

namespace upsift {

void DRAWSCREEN(Checker& c) {
  c.session.CurrentRoutine = "DRAWSCREEN";
  const std::string name = centred_bbs_name(c.session.BbsName);
  // Both screens are cleared, then the local text window, before the 19 rows go out and the sysop
  // status line is drawn.
  c.term.CLEARSCR();
  clear_text_window(c);
  for (const std::string& row : progress_rows(name)) c.term.CPRINT(row, 0, 1);
  c.term.STATUS();
}

void refresh(Checker& c) {
  // With an empty StatusLine (the start of a run) this always redraws; once the bar has cells, it
  // redraws only for an extension whose tool writes over the screen.
  if (!c.state.StatusLine.empty() && !tool_writes_over_screen(c.state.UploadExt)) {
    c.session.CurrentRoutine = "refresh";
    return;
  }
  redraw_locally(c);
}

void redraw_locally(Checker& c) {
  c.session.CurrentRoutine = "refresh";
  RunState& s = c.state;
  // LocalMode is saved and restored, so the switch to local-only lasts just this call; it is
  // forced to 1 only once the bar has cells.
  int16_t local_mode = c.session.LocalMode;
  // Only the local screen was disturbed (tools write there); the caller's screen stands.
  if (!s.StatusLine.empty()) c.session.LocalMode = 1;
  // In plain mode nothing is redrawn, and only the local statistics follow.
  if (c.colour()) {
    DRAWSCREEN(c);
    c.term.STATUS();
    c.term.PRINTAT(13, 49, "\x1b[1;44;33m" + c.session.FirstName + " " + c.session.LastName);
    c.term.PRINTAT(16, 23, "\x1b[1;44;33m" + s.UploadName);
    // The accumulated cells are drawn again at row 5, column 4, so every check shown before
    // reappears.
    c.term.PRINTAT(5, 4, s.StatusLine);
  }
  c.session.LocalMode = local_mode;
  SYSTAT(c);
}

void message(Checker& c, std::string_view text) {
  c.session.CurrentRoutine = "message";
  if (text.empty()) return;
  if (c.colour()) {
    // 59 blanks clear columns 13 to 71 first, so a shorter message leaves nothing of the one
    // before.
    c.term.PRINTAT(8, 13, std::string(59, ' '));
    c.term.GOTOXY(8, 13);
    c.term.CPRINT(std::string(text), 0, 0);
  } else {
    c.term.CPRINT(std::string(text), 0, 1);
  }
  c.term.pause_or_key(1);
}

void status(Checker& c, std::string_view label, bool passed) {
  c.session.CurrentRoutine = "status";
  // Every check that did its work is named in the sysop's log, in either display mode.
  if (passed) c.state.ChecksRun.emplace_back(label);
  if (!c.colour()) return;
  c.state.StatusLine += status_cell(std::string(label), passed);
  c.term.PRINTAT(5, 4, c.state.StatusLine);
}

void grey_status(Checker& c, const char* label) {
  // Setting ExitLevel to 1 also makes a later `passed` with the same level show grey and skip
  // ChecksRun.
  c.state.ExitLevel = 1;
  status(c, label, false);
}

void announce(Checker& c, std::string_view text) {
  c.term.ANSIONLY(c.state.BusyColour);
  WORKING(c);
  message(c, text);
}

void passed(Checker& c, std::string_view text, std::string_view label) {
  c.term.ANSIONLY("\x1b[0;32m");
  WORKING(c);
  c.term.ANSIONLY("\x1b[0;1;32m");
  message(c, text);
  // A pass with a nonzero ExitLevel (a tool's warning) gets the grey cell and is left out of
  // ChecksRun.
  status(c, label, c.state.ExitLevel == 0);
}

void rejected(Checker& c, std::string_view text, std::string_view label) {
  c.term.ANSIONLY("\x1b[0;31m");
  WORKING(c);
  c.term.ANSIONLY("\x1b[0;1;31m");
  // The record goes into ERRORS.RPT before the text is shown and paused on.
  report(c, text);
  message(c, text);
  if (!label.empty()) status(c, label, false);
}

void WORKING(Checker& c) {
  c.session.CurrentRoutine = "WORKING";
  if (c.colour()) c.term.PRINTAT(8, 5, std::string(5, '\xDB'));
}

namespace {

// Gives -1 both when no work drive is set and when its free space cannot be read; the drive is
// named by its upper-cased first letter.
int64_t work_drive_free(Checker& c) {
  const std::string& drive = c.state.WorkDrive;
  if (drive.empty()) return -1;
  try {
    return c.platform.files.free_bytes(upper_char(drive[0]));
  } catch (const RunTimeError&) {
    return -1;  // a drive that cannot be read shows -1
  }
}

}  // namespace

void SYSTAT(Checker& c) {
  c.session.CurrentRoutine = "SYSTAT";
  const RunState& s = c.state;
  // The cursor moves to row 20 only in colour mode; in plain mode the lines follow wherever the
  // cursor stands.
  if (c.colour()) c.platform.screen.set_cursor(20, 1);
  local_colour(c, 3);
  local_write(c, "Work Directory: ");
  local_colour(c, 7);
  local_write(c, s.WorkDir);
  local_colour(c, 3);
  local_write(c, "  Work Disk: ");
  local_colour(c, 7);
  local_write(c, COMMAS(work_drive_free(c)));
  local_colour(c, 3);
  local_line(c.platform.screen, " bytes free");
  // The dupe-check line is left out when DupeBatch contains NONE in any case, so "none.bat" hides
  // it too.
  if (upper_case(s.DupeBatch).find("NONE") == std::string::npos) {
    local_write(c, "Dupe Check    : ");
    local_colour(c, 7);
    local_line(c.platform.screen, c.session.KorvaneDir + "UPSIFT\\" + s.DupeBatch);
  }
  // The local colour is left at 15 for whatever writes next.
  local_colour(c, 15);
}

}  // namespace upsift
