// CRC: the archive integrity test.
#include "checks/checks.h"

#include "checker/failure.h"
#include "checker/local_output.h"
#include "checker/progress_screen.h"
#include "checker/tool_commands.h"
#include "checker/tool_runner.h"
#include "terminal/dos_names.h"

namespace upsift {

namespace {

std::string signed_number(int n) {
  return (n < 0 ? "" : " ") + std::to_string(n);
}

[[noreturn]] void corrupt(Checker& c) {
  RunState& s = c.state;
  c.term.ANSIONLY("\x1b[0;31m");
  WORKING(c);
  c.term.ANSIONLY("\x1b[0;1;31m");
  s.MessageText =
      s.UploadExt + " Error:" + signed_number(s.ExitLevel) + "  Test Failed: Archive is Corrupt!";
  report(c);
  message(c);
  bad(c);
}

}  // namespace

void crc(Checker& c) {
  RunState& s = c.state;
  c.session.CurrentRoutine = "CRC";
  if (!ExtInList(kArchiveKinds, s.UploadExt)) {
    grey_status(c, "CRC");
    return;
  }
  c.term.ANSIONLY(s.BusyColour);
  WORKING(c);
  s.MessageText = "`Testing }" + s.UploadExt + "` Archive Integrity";
  message(c);
  ToolPrefix(s, ArchiveOp::Test, s.UploadExt);
  bool lzh = tool_writes_over_screen(s.UploadExt);
  if (lzh) clear_text_window(c);  // LHA writes over the local screen
  s.MessageText = s.ToolCommand + s.UploadPath + s.NulSuffix;
  dobat(c);
  if (lzh) refresh(c);
  if (s.ExitLevel != 0) corrupt(c);
  c.term.ANSIONLY("\x1b[0;32m");
  WORKING(c);
  s.MessageText = "`Archive Passed }CRC` Integrity Test";
  message(c);
  s.MessageText = "CRC";
  status(c);
}

}  // namespace upsift
