// ads: removing BBS advertisement files from the upload.
//
// The sysop lists the advertisement files' names in UPSIFT\BBSADS. The upload's archiver
// is asked whether any member is named there (the list goes to the archiver after its
// list-file marker: "!" for ARJ, "@" for the others), and only then deletes every such
// member. LZH archives are not served: the table has no listing for them. The check never
// rejects an upload.
//
// The removal is shown as done only when the archiver answered 0, the upload still reads as
// an archive and the same listing finds none of the names any more; otherwise the caller is
// told it could not be done and the cell stays grey.
#include "checker/progress_screen.h"
#include "checker/tool_commands.h"
#include "checker/tool_runner.h"
#include "checks/checks.h"
#include "terminal/dos_names.h"
#include "terminal/terminal.h"

namespace upsift {

namespace {

// The outcome in green, or in red when the removal could not be done.
void finish(Checker& c, const char* text, bool done = true) {
  c.term.ANSIONLY(done ? "\x1b[0;32m" : "\x1b[0;31m");
  WORKING(c);
  c.term.ANSIONLY(done ? "\x1b[0;1;32m" : "\x1b[0;1;31m");
  message(c, text);
}

// True when the upload still reads as an archive and the listing that found adverts finds
// none now.
bool adverts_gone(Checker& c, const std::string& listing) {
  RunState& s = c.state;
  ArchiveCensus* census = c.platform.census;
  if (census == nullptr || !census->member_count(s.UploadPath, census_reader(s.UploadExt)))
    return false;
  return dobat(c, listing) != 0;
}

}  // namespace

void ads(Checker& c) {
  RunState& s = c.state;
  c.session.CurrentRoutine = "ads";
  s.ExitLevel = 0;
  const std::string list = c.session.KorvaneDir + "UPSIFT\\BBSADS";
  const std::string tail = std::string(list_marker(s.UploadExt)) + list;
  if (!takes_adverts(s.UploadExt) || NOFILE(c.platform.files, list)) {
    grey_status(c, "AD");
    return;
  }
  c.term.ANSIONLY(s.BusyColour);
  WORKING(c);
  c.term.ANSIONLY("\x1b[0;32m");
  message(c, "Looking For BBS Advertisments.");
  const std::string listing =
      ToolPrefix(s, ArchiveOp::List, s.UploadExt) + s.UploadPath + tail + s.NulSuffix;
  clearwork(c);
  if (dobat(c, listing) != 0) {
    finish(c, "No BBS Advertising Found.");
    status(c, "AD", s.ExitLevel == 0);
    return;
  }
  const std::string remove = ToolPrefix(s, ArchiveOp::Delete, s.UploadExt);
  clearwork(c);
  std::optional<int> code = plain_run(c, remove + s.UploadPath + tail + s.NulSuffix);
  if (code == 0 && adverts_gone(c, listing)) {
    finish(c, "BBS Advertising Removed.");
    s.ExitLevel = 0;
  } else {
    finish(c, "Could Not Remove BBS Advertising.", false);
    s.ExitLevel = 1;
  }
  status(c, "AD", s.ExitLevel == 0);
}

}  // namespace upsift
