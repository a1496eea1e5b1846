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

// A blank goes before a non-negative number and nothing before a negative one: 3 gives " 3", so
// the report reads "ZIP Error: 3", while -2 gives "-2".
std::string signed_number(int n) {
  return (n < 0 ? "" : " ") + std::to_string(n);
}

// corrupt is declared not to return, so bad(c) must end the run after the rejection is reported.
[[noreturn]] void corrupt(Checker& c) {
  RunState& s = c.state;
  rejected(c, s.UploadExt + " Error:" + signed_number(s.ExitLevel) +
                  "  Test Failed: Archive is Corrupt!");
  bad(c);
}

}  // namespace

void crc(Checker& c) {
  RunState& s = c.state;
  c.session.CurrentRoutine = "CRC";
  if (!is_archive(s.UploadExt)) {
    grey_status(c, "CRC");
    return;
  }
  announce(c, "`Testing }" + s.UploadExt + "` Archive Integrity");
  const std::string prefix = ToolPrefix(s, ArchiveOp::Test, s.UploadExt);
  bool lzh = tool_writes_over_screen(s.UploadExt);
  if (lzh) clear_text_window(c);  // LHA writes over the local screen
  dobat(c, prefix + s.UploadPath + s.NulSuffix);
  // The frame is redrawn only after the tool has finished writing over it.
  if (lzh) refresh(c);
  // A non-zero exit level leaves through corrupt. The pass message and the status below are
  // therefore reached only with ExitLevel 0, so the cell is always bright.
  if (s.ExitLevel != 0) corrupt(c);
  c.term.ANSIONLY("\x1b[0;32m");
  WORKING(c);
  message(c, "`Archive Passed }CRC` Integrity Test");
  status(c, "CRC", s.ExitLevel == 0);
}

}  // namespace upsift
