// The scripted interpreter used by the checks' tests.
#include "platform/shell/fake_command_interpreter.h"

#include "platform/host/run_time_error.h"

namespace upsift {

std::optional<int> FakeCommandInterpreter::run(const std::string& command_line) {
  lines.push_back(command_line);
  if (answers_.empty()) return default_exit_code;
  Answer a = std::move(answers_.front());
  answers_.pop_front();
  if (a.action) a.action();
  if (a.not_found) throw RunTimeError(53, command_line);
  return a.exit_code;
}

}  // namespace upsift
