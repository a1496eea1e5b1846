// The orderly return to the BBS: the caller's line is handed back without hanging up, the
// status lines are cleared, and the program ends with exit code 0 (a start-up failure may
// hand over the code the sysop configured for it).
#include "platform/host/run_time_error.h"
#include "terminal/colour_codes.h"
#include "terminal/terminal.h"

namespace upsift {

void Terminal::LEAVE(int exit_code) {
  // A caller who hung up while the loss was deferred ends the run as a hang-up does.
  if (carrier_gone()) CARRIER();
  LocalScreen& screen = platform_.screen;
  screen.set_color(local_default_color(session_), 0);
  if (!session_.LocalMode) platform_.port.close();
  // Files the door still holds are closed by their owners as the exit unwinds.
  screen.set_band(1, 25);
  screen.set_cursor(24, 1);
  screen.show_cursor(true);
  screen.clear_rows(24, 25, screen.attribute());
  screen.present();
  throw ProgramExit(exit_code);
}

}  // namespace upsift
