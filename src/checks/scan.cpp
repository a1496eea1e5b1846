// scan: the virus scan. A program upload (EXE, COM) is scanned where it lies; an archive is
// unpacked whole into the work directory and the scanner runs over what came out. Those
// files stay there for the age test and the conversion.
//
// Exit code 1 is a virus: the upload is moved off line (or left for `bad` to delete) and
// rejected. Exit code 2, and 255 (the scanner was killed or ran out of time), is the
// scanner's own failure: with a caller on line the upload is rejected, in local mode the
// run ends without a verdict. Every other code passes. With no tester configured nothing is
// scanned and the cell stays grey; the archive is still unpacked for the later checks.
#include "checker/failure.h"
#include "checker/progress_screen.h"
#include "checker/tool_commands.h"
#include "checker/tool_runner.h"
#include "checker/unpack_failure.h"
#include "checks/checks.h"
#include "door/local_lines.h"
#include "terminal/dos_names.h"

namespace upsift {

namespace {

bool tester_configured(const std::string& tester) {
  return tester.find_first_not_of(' ') != std::string::npos;
}

// Clears the local text window, whatever rows it spans now.
void clear_window(Checker& c) {
  LocalScreen& screen = c.platform.screen;
  upsift::clear_window(screen, screen.band_top(), screen.band_bottom(), cleared_attribute(screen));
}

// The scanners write over the whole local screen: it is cleared and the progress screen
// redrawn in any case.
void restore_screen(Checker& c) {
  clear_window(c);
  redraw_locally(c);
  c.platform.screen.set_band(1, 23);
}

// Unpacks the whole archive into the emptied work directory; true when the archiver
// answered 0. The archiver's output is left visible on the local screen.
bool unpack_upload(Checker& c) {
  RunState& s = c.state;
  const std::string unpack = ToolPrefix(s, ArchiveOp::ExtractOver, s.UploadExt);
  clearwork(c);
  clear_window(c);
  std::optional<int> code = plain_run(c, unpack + s.UploadPath + " *.*");
  clear_window(c);
  return code == 0;
}

std::string scanner_command(const RunState& s, bool program) {
  if (s.VirusTester == "SCAN") {
    return program ? "SCAN " + s.UploadPath + " /A /NOBREAK /NOMEM /NOPAUSE /SUB"
                   : "SCAN *.* /a /nobreak /nomem /nopause /sub";
  }
  return s.VirusTester + " " + (program ? s.UploadPath : "*.*");
}

void failure_colours(Checker& c) {
  c.term.ANSIONLY("\x1b[0;31m");
  WORKING(c);
  c.term.ANSIONLY("\x1b[0;1;31m");
}

[[noreturn]] void infected(Checker& c) {
  RunState& s = c.state;
  failure_colours(c);  // before the move, whose COPY may show on the local screen
  std::string text;
  if (s.BadFiles != "DELETE") {
    if (!move_to_junk(c)) {
      text = "Virus Detected! File could not be moved OFFLINE.";
    } else if (s.JunkName == s.UploadName) {
      text = "Virus Detected! File Moved OFFLINE for Sysop Review.";
    } else {  // an earlier upload of that name waits there
      text = "Virus Detected! File Moved OFFLINE as " + s.JunkName + " for Sysop Review.";
    }
  } else {
    text = delete_infected_upload(c) ? "Virus Detected! File Exterminated."
                                     : "Virus Detected! File could not be deleted.";
  }
  report(c, text);
  message(c, text);
  bad(c);
}

[[noreturn]] void scanner_failed(Checker& c) {
  rejected(c, "Abnormal Termination of Scan. (Program Error)", "VIRUS");
  if (c.remote()) bad(c);
  // In local mode the sysop sees the failure: no verdict, the remaining checks do not run.
  CLEANUP(c);
  c.term.LEAVE();
}

void not_scanned(Checker& c) {
  c.term.ANSIONLY("\x1b[0;33m");
  WORKING(c);
  message(c, "{No Virus Tester Configured }- Not Scanned");
  grey_status(c, "VIRUS");
}

}  // namespace

void scan(Checker& c) {
  RunState& s = c.state;
  c.session.CurrentRoutine = "scan";
  s.ExitLevel = 0;
  if (!is_archive(s.UploadExt) && !is_program(s.UploadExt)) {
    grey_status(c, "VIRUS");
    return;
  }
  announce(c, "`Scanning For Known {Viruses");
  c.term.ANSIONLY("\x1b[0;36m");
  bool program = is_program(s.UploadExt);
  bool configured = tester_configured(s.VirusTester);
  if (!program) {
    // A scanner that sees only part of the upload (over the extraction limit, a full work
    // drive, an archiver that failed) would pass what it was never shown.
    if (!unpack_upload(c)) {
      restore_screen(c);
      could_not_unpack(c, "Could Not Unpack For Virus Scan.", "VIRUS");
    }
  } else if (configured) {
    c.platform.screen.set_band(1, 25);
    clear_window(c);
  }
  if (!configured) {
    if (!program) restore_screen(c);
    not_scanned(c);
    return;
  }
  dobat(c, scanner_command(s, program));
  restore_screen(c);
  if (s.ExitLevel == 1) infected(c);
  if (s.ExitLevel == 2 || s.ExitLevel == 255) scanner_failed(c);
  passed(c, "Passed Virus Test", "VIRUS");  // bright for 0, grey for any other passing code
}

}  // namespace upsift
