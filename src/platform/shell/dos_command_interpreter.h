// The real command interpreter: DOS command lines run on the host without a shell.
//
// One command line is split into words and redirections, then run as a built-in (X:, COPY,
// CALL), a batch file, a built-in stand-in, or a host program started with an argument
// vector under the configured time limit. The first program that ends during the command
// sets the caught exit code; the interpreter keeps DOS's ERRORLEVEL (the last program's
// code) between command lines for IF ERRORLEVEL in batch files.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/dos/dos_files.h"
#include "platform/host/host_config.h"
#include "platform/host/process.h"
#include "platform/shell/batch_file.h"
#include "platform/shell/command_interpreter.h"
#include "platform/shell/program_output.h"
#include "platform/shell/program_resolver.h"

namespace upsift {

class DosCommandInterpreter : public CommandInterpreter, private BatchHost {
 public:
  /// `screen` receives the programs' output and the interpreter's own messages. REQUIRES:
  /// the references outlive the interpreter.
  DosCommandInterpreter(DosFileSystem& files, const HostConfig& config, ProcessRunner& runner,
                        ProgramOutput screen, StandInLookup stand_ins = find_stand_in);

  std::optional<int> run(const std::string& command_line) override;

 private:
  void execute(const CommandWords& command, const OutputTarget& output, BatchFile& batch) override;
  OutputTarget output_for(const CommandWords& command, const OutputTarget& inherited) override;
  int errorlevel() const override { return errorlevel_; }
  bool exit_requested() const override { return exit_requested_; }
  void request_exit() override { exit_requested_ = true; }
  DosFileSystem& files() override { return files_; }

  void dispatch(const CommandWords& command, const OutputTarget& out, BatchFile* batch);
  void run_program(const CommandWords& command, const OutputTarget& out, BatchFile* chained_from);
  void run_host_program(const std::vector<std::string>& host_command, const CommandWords& command,
                        const OutputTarget& out);
  void run_stand_in(StandInFn stand_in, const CommandWords& command, const OutputTarget& out);
  void run_batch(const std::string& host_path, const CommandWords& command,
                 const OutputTarget& out);
  std::string input_path(const CommandWords& command);
  void program_ended(int exit_code);
  [[noreturn]] void cannot_run(const std::string& what, const std::string& message, int code);

  DosFileSystem& files_;
  const HostConfig& config_;
  ProcessRunner& runner_;
  ProgramOutput screen_;
  StandInLookup stand_ins_;
  std::optional<int> caught_;
  int errorlevel_ = 0;
  bool exit_requested_ = false;
  int batch_depth_ = 0;
};

/// The interpreter the door and upsift-cmd use.
std::unique_ptr<CommandInterpreter> make_command_interpreter(DosFileSystem& files,
                                                             const HostConfig& config,
                                                             ProcessRunner& runner,
                                                             ProgramOutput screen);

}  // namespace upsift
