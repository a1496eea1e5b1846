// Plain runs.
#include "checker/plain_run.h"

#include "checker/caller_gone.h"

namespace upsift {

std::optional<int> plain_run(Checker& c, const std::string& command_line) {
  stop_if_caller_gone(c);
  // As for dobat: what was drawn reaches the screens before a tool that may take a while.
  c.platform.screen.present();
  if (c.platform.port.is_open()) c.platform.port.flush();
  std::optional<int> code = c.platform.interpreter.run(command_line);
  stop_if_caller_gone(c);  // a tool stopped by SIGTERM is no verdict on the upload
  return code;
}

}  // namespace upsift
