// The command interpreter: runs one DOS command line the way the door's checks write it.
//
// Words split at blanks; redirection only at the start of a word; built-ins X:, COPY, CALL;
// batch files interpreted; programs resolved through the configuration's overrides, search
// directories, the built-in stand-ins and the host PATH, and always started with an
// argument vector (no host shell, ever).
#pragma once

#include <optional>
#include <string>

namespace upsift {

class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  /// Runs the command line and waits. Returns the exit code (0..255) of the first program
  /// that ended during the command, or nothing when no program ran (built-ins only).
  /// A program that cannot be found or started shows "Bad command or file name" on the
  /// local screen and raises RunTimeError 53.
  virtual std::optional<int> run(const std::string& command_line) = 0;
};

}  // namespace upsift
