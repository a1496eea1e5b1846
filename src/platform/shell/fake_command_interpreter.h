// A command interpreter for tests of the layers above: it records every command line and
// answers with scripted exit codes, optionally running an action first (to leave files in
// the work directory the way a real tool would).
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/command_interpreter.h"

namespace upsift {

class FakeCommandInterpreter : public CommandInterpreter {
 public:
  struct Answer {
    std::optional<int> exit_code;            // nothing = no program ran
    std::function<void()> action = nullptr;  // runs before answering
    bool not_found = false;                  // raise 53 as for a missing program
  };

  /// Queues the answer for the next command line. With nothing queued, the answer is
  /// `default_exit_code`.
  void answer(int exit_code, std::function<void()> action = nullptr) {
    answers_.push_back({exit_code, std::move(action), false});
  }
  void answer(Answer a) { answers_.push_back(std::move(a)); }

  std::optional<int> run(const std::string& command_line) override;

  std::vector<std::string> lines;  // every command line run, in order
  int default_exit_code = 0;

 private:
  std::deque<Answer> answers_;
};

}  // namespace upsift
