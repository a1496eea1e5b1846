// COMMENTS: the ZIP archive comment.
//
// With ADD UPSIFT ZIP COMMENTS=YES the comment of a ZIP upload is replaced by the board's
// own (the file COMMENT in the family directory), or removed when the board has none. RECOM
// does the work; nothing is read back. The check never rejects an upload.
#include "checker/progress_screen.h"
#include "checks/checks.h"
#include "checks/plain_run.h"
#include "terminal/dos_names.h"
#include "terminal/terminal.h"

namespace upsift {

void comments(Checker& c) {
  RunState& s = c.state;
  c.session.CurrentRoutine = "COMMENTS";
  s.ExitLevel = 0;
  if (!same_name(s.UploadExt, "ZIP")) {
    grey_status(c, "COMMENT");
    return;
  }
  c.term.ANSIONLY(s.BusyColour);
  WORKING(c);
  s.MessageText = "`Removing }ZIP` Comments";
  message(c);                             // shown whatever the setting says
  if (s.AddZipComments != "YES") return;  // and then no cell at all
  const std::string comment = c.session.KorvaneDir + "COMMENT";
  if (!NOFILE(c.platform.files, comment)) {
    plain_run(c, "RECOM -s " + comment + " " + s.UploadPath + s.NulSuffix);
    c.term.ANSIONLY("\x1b[0;32m");
    WORKING(c);
    s.MessageText = "}ZIP` Comments Replaced...";
  } else {
    plain_run(c, "RECOM " + s.UploadPath + s.NulSuffix);
    c.term.ANSIONLY("\x1b[0;32m");
    WORKING(c);
    c.term.ANSIONLY("\x1b[0;1;32m");
    s.MessageText = "}ZIP` Comments Removed.";
  }
  message(c);
  s.MessageText = "COMMENT";
  status(c);
}

}  // namespace upsift
