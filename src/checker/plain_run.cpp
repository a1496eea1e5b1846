// Plain runs.
#include "checker/plain_run.h"

namespace upsift {

std::optional<int> plain_run(Checker& c, const std::string& command_line) {
  // As for dobat: what was drawn reaches the screens before a tool that may take a while.
  c.platform.screen.present();
  if (c.platform.port.is_open()) c.platform.port.flush();
  return c.platform.interpreter.run(command_line);
}

}  // namespace upsift
