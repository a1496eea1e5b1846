// ads: removing BBS advertisement files from the upload.
//
// The sysop lists the advertisement files' names in UPSIFT\BBSADS. The upload's archiver
// is asked whether any member is named there (the list goes to the archiver after its
// list-file marker: "!" for ARJ, "@" for the others), and only then deletes every such
// member. LZH archives are not served: the table has no listing for them. The check never
// rejects an upload.
#include "checker/progress_screen.h"
#include "checker/tool_runner.h"
#include "checks/checks.h"
#include "checks/plain_run.h"
#include "checks/tool_commands.h"
#include "terminal/dos_names.h"
#include "terminal/terminal.h"

namespace upsift {

namespace {

void finish(Checker& c, const char* text) {
  RunState& s = c.state;
  c.term.ANSIONLY("\x1b[0;32m");
  WORKING(c);
  c.term.ANSIONLY("\x1b[0;1;32m");
  s.MessageText = text;
  message(c);
}

}  // namespace

void ads(Checker& c) {
  RunState& s = c.state;
  c.session.CurrentRoutine = "ads";
  s.ExitLevel = 0;
  const std::string list = c.session.KorvaneDir + "UPSIFT\\BBSADS";
  if (!ExtInList(kAdvertKinds, s.UploadExt) || NOFILE(c.platform.files, list)) {
    grey_status(c, "AD");
    return;
  }
  c.term.ANSIONLY(s.BusyColour);
  WORKING(c);
  c.term.ANSIONLY("\x1b[0;32m");
  s.MessageText = "Looking For BBS Advertisments.";
  message(c);
  ToolPrefix(s, ArchiveOp::List, s.UploadExt);
  clearwork(c);
  const std::string tail = (same_name(s.UploadExt, "ARJ") ? " !" : " @") + list;
  s.MessageText = s.ToolCommand + s.UploadPath + tail + s.NulSuffix;
  dobat(c);
  if (s.ExitLevel != 0) {
    finish(c, "No BBS Advertising Found.");
    s.MessageText = "AD";
    status(c);
    return;
  }
  ToolPrefix(s, ArchiveOp::Delete, s.UploadExt);
  clearwork(c);
  plain_run(c, s.ToolCommand + s.UploadPath + tail + s.NulSuffix);
  finish(c, "BBS Advertising Removed.");
  s.ExitLevel = 0;
  s.MessageText = "AD";
  status(c);
}

}  // namespace upsift
