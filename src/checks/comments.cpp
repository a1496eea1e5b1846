// COMMENTS: the ZIP archive comment.
//
// With ADD UPSIFT ZIP COMMENTS=YES the comment of a ZIP upload is replaced by the board's
// own (the file COMMENT in the family directory), or removed when the board has none. RECOM
// does the work. The change is shown as done only when RECOM answered 0 and the upload's
// comment reads back as the board's text (or empty); otherwise the caller is told it could
// not be done and the cell stays grey. The check never rejects an upload.
#include "checker/progress_screen.h"
#include "checker/tool_runner.h"
#include "checks/checks.h"
#include "terminal/dos_names.h"
#include "terminal/terminal.h"

namespace upsift {

namespace {

// True when RECOM answered 0 and the upload's comment is now `wanted`.
bool comment_is(Checker& c, std::optional<int> code, const std::string& wanted) {
  ArchiveCensus* census = c.platform.census;
  return code == 0 && census != nullptr && census->zip_comment(c.state.UploadPath) == wanted;
}

}  // namespace

void comments(Checker& c) {
  RunState& s = c.state;
  c.session.CurrentRoutine = "COMMENTS";
  s.ExitLevel = 0;
  if (!same_name(s.UploadExt, "ZIP")) {
    grey_status(c, "COMMENT");
    return;
  }
  announce(c, "`Removing }ZIP` Comments");  // shown whatever the setting says
  if (s.AddZipComments != "YES") return;    // and then no cell at all
  const std::string comment = c.session.KorvaneDir + "COMMENT";
  const bool replace = !NOFILE(c.platform.files, comment);
  bool done;
  std::string outcome;
  if (replace) {
    // A stored comment holds at most 65,535 bytes; one byte more is enough to tell.
    const std::string text = c.platform.files.read_file(comment, 0x10000);
    done =
        comment_is(c, plain_run(c, "RECOM -s " + comment + " " + s.UploadPath + s.NulSuffix), text);
  } else {
    done = comment_is(c, plain_run(c, "RECOM " + s.UploadPath + s.NulSuffix), "");
  }
  if (!done) {
    c.term.ANSIONLY("\x1b[0;31m");
    WORKING(c);
    outcome = replace ? "^Could Not Replace }ZIP^ Comments." : "^Could Not Remove }ZIP^ Comments.";
    s.ExitLevel = 1;
  } else if (replace) {
    c.term.ANSIONLY("\x1b[0;32m");
    WORKING(c);
    outcome = "}ZIP` Comments Replaced...";
  } else {
    c.term.ANSIONLY("\x1b[0;32m");
    WORKING(c);
    c.term.ANSIONLY("\x1b[0;1;32m");
    outcome = "}ZIP` Comments Removed.";
  }
  message(c, outcome);
  status(c, "COMMENT", s.ExitLevel == 0);
}

}  // namespace upsift
