// imbedded: archives of the upload's own format inside the upload, and Teledisk disk images.
//
// The members with the upload's extension are unpacked into the work directory and tested
// with one command of the upload's archiver; with TEST TD0=YES the .TD0 images are unpacked
// beside them and tested with TDCHECK. A corrupt nested archive or image rejects the
// upload. Nested archives of other formats are not looked at. What was unpacked stays in
// the work directory; the GIF check empties it before it unpacks.
#include "checker/failure.h"
#include "checker/local_output.h"
#include "checker/progress_screen.h"
#include "checker/tool_commands.h"
#include "checker/tool_runner.h"
#include "checker/unpack_failure.h"
#include "checks/checks.h"
#include "terminal/dos_names.h"

namespace upsift {

namespace {

[[noreturn]] void reject(Checker& c, const std::string& failure, const char* label) {
  rejected(c, failure, label);
  bad(c);
}

void show_green(Checker& c, const std::string& text) {
  c.term.ANSIONLY("\x1b[0;32m");
  WORKING(c);
  message(c, text);
}

// The archives of the upload's own format that were unpacked; true when they were found and
// passed their test.
bool nested_archives(Checker& c, bool lzh) {
  RunState& s = c.state;
  const std::string& ext = s.UploadExt;
  announce(c, "`Searching For Imbedded }." + ext + "` files.");
  const std::string unpack = ToolPrefix(s, ArchiveOp::ExtractOver, ext);
  clearwork(c);
  if (lzh) clear_text_window(c);  // LHA writes over the local screen
  dobat(c, unpack + s.UploadPath + " *." + ext + s.NulSuffix);
  if (s.ExitLevel != 0 && s.ExitLevel != kNothingToUnpack) {
    could_not_unpack(c, "Could Not Unpack For Imbedded Test.", "IMB");
  }
  if (s.ExitLevel != 0) {  // nothing with that extension
    show_green(c, "`No Imbedded }" + ext + "` Files Found.");
    c.term.WAIT(1);
    return false;
  }
  announce(c, "`Testing }." + ext + "` Files.");
  const std::string test = ToolPrefix(s, ArchiveOp::Test, ext);
  if (lzh) clear_text_window(c);
  // One command tests every unpacked archive of that extension in the work directory.
  dobat(c, test + "*." + ext + s.NulSuffix);
  if (s.ExitLevel != 0) reject(c, "Imbedded " + ext + " File Integrity is Bad.", "IMB");
  show_green(c, "`Imbedded }" + ext + "` File Integrity is {Good");
  return true;
}

void disk_images(Checker& c, bool lzh) {
  RunState& s = c.state;
  announce(c, "`Searching For Imbedded }.TD0` files");
  const std::string unpack = ToolPrefix(s, ArchiveOp::ExtractOver, s.UploadExt);
  // Unpacked beside the nested archives: the work directory is not emptied here.
  dobat(c, unpack + s.UploadPath + " *.TD0" + s.NulSuffix);
  if (lzh) refresh(c);
  if (s.ExitLevel != 0 && s.ExitLevel != kNothingToUnpack) {
    could_not_unpack(c, "Could Not Unpack For Imbedded Test.", "TD0");
  }
  if (s.ExitLevel != 0) {
    show_green(c, "`No Imbedded }.TD0` Files Found.");
    return;
  }
  announce(c, "`Testing }.TD0` File.");
  dobat(c, "TDCHECK *.TD0" + s.NulSuffix);
  if (s.ExitLevel != 0) reject(c, ".TD0 File Integrity is Bad.", "TD0");
  c.term.ANSIONLY("\x1b[0;32m");
  WORKING(c);
  c.term.ANSIONLY("\x1b[0;1;32m");
  message(c, "TD0 File Integrity is Good");
}

}  // namespace

void imbedded(Checker& c) {
  RunState& s = c.state;
  c.session.CurrentRoutine = "imbedded";
  if (!is_archive(s.UploadExt)) {
    grey_status(c, "IMB");
    return;
  }
  bool lzh = tool_writes_over_screen(s.UploadExt);
  bool good = nested_archives(c, lzh);
  if (lzh) clear_text_window(c);
  if (s.TestTd0 == "YES") disk_images(c, lzh);
  // Bright when nested archives passed, or when the last program ended with 0.
  if (good) s.ExitLevel = 0;
  status(c, "IMB", s.ExitLevel == 0);
}

}  // namespace upsift
