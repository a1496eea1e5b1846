// Running one DOS command line: built-ins, batch files, stand-ins and host programs.
#include <utility>

#include "platform/host/run_time_error.h"
#include "platform/shell/builtin_commands.h"
#include "platform/shell/dos_command_interpreter.h"
#include "platform/shell/host_arguments.h"

namespace upsift {
namespace {

// CALLs within CALLs: a batch file that calls itself must end, not exhaust the stack.
constexpr int kMaxBatchDepth = 32;

// A copy without the first word and with the same redirection, so after CALL the batch name
// becomes %0.
CommandWords without_first_word(CommandWords command) {
  command.words.erase(command.words.begin());
  return command;
}

}  // namespace

DosCommandInterpreter::DosCommandInterpreter(DosFileSystem& files, const HostConfig& config,
                                             ProcessRunner& runner, ProgramOutput screen,
                                             StandInLookup stand_ins)
    : files_(files),
      config_(config),
      runner_(runner),
      screen_(std::move(screen)),
      stand_ins_(std::move(stand_ins)) {}

// Each command line starts with no caught code and no EXIT request, so an EXIT in one command line
// does not stop the next. A syntax error shows its message and raises 5. A blank line runs
// nothing.
std::optional<int> DosCommandInterpreter::run(const std::string& command_line) {
  caught_.reset();
  exit_requested_ = false;
  const CommandWords command = split_command_line(command_line);
  if (command.syntax_error) cannot_run(command_line, "Syntax error", 5);
  if (command.words.empty()) return std::nullopt;
  // nullptr: at the top level there is no calling batch that chaining could end.
  dispatch(command, output_for(command, OutputTarget::shown(screen_)), nullptr);
  return caught_;
}

void DosCommandInterpreter::execute(const CommandWords& command, const OutputTarget& output,
                                    BatchFile& batch) {
  // Lines from a batch carry the batch, so a batch file started without CALL can end it.
  dispatch(command, output, &batch);
}

OutputTarget DosCommandInterpreter::output_for(const CommandWords& command,
                                               const OutputTarget& inherited) {
  // No redirection keeps the inherited target; this is how a whole batch's >NUL reaches each line.
  if (command.output.empty()) return inherited;
  if (is_null_device(command.output)) return OutputTarget::discarded();
  return OutputTarget::file(files_, command.output, command.append);
}

void DosCommandInterpreter::dispatch(const CommandWords& command, const OutputTarget& out,
                                     BatchFile* batch) {
  // Upper-cased only for the built-in checks; the original words are still passed on.
  const std::string first = upper_case(command.words[0]);
  if (is_drive_change(first)) return change_drive_command(files_, first, out);
  const std::vector<std::string> args(command.words.begin() + 1, command.words.end());
  if (first == "COPY") return copy_command(files_, args, out);
  if (first == "CALL") {
    // CALL starts its target with no calling batch, so it returns. CALL with nothing after it does
    // nothing.
    if (!args.empty()) run_program(without_first_word(command), out, nullptr);
    return;
  }
  run_program(command, out, batch);
}

void DosCommandInterpreter::run_program(const CommandWords& command, const OutputTarget& out,
                                        BatchFile* chained_from) {
  const ResolvedProgram program = resolve_program(command.words[0], config_, files_, stand_ins_);
  switch (program.kind) {
    case ResolvedProgram::Kind::kNotFound:
      // cannot_run always throws, so control never reaches the next case.
      cannot_run(command.words[0], "Bad command or file name", 53);
    case ResolvedProgram::Kind::kStandIn:
      return run_stand_in(program.stand_in, command, out);
    case ResolvedProgram::Kind::kHostProgram:
      return run_host_program(program.command, command, out);
    case ResolvedProgram::Kind::kBatchFile:
      run_batch(program.batch_path, command, out);
      // A batch file started without CALL from another one does not return to it.
      if (chained_from) chained_from->end();
      return;
  }
}

void DosCommandInterpreter::run_host_program(const std::vector<std::string>& host_command,
                                             const CommandWords& command, const OutputTarget& out) {
  // The resolved host words (an override such as "override --fixed") come first, then the
  // arguments translated by host_arguments.
  std::vector<std::string> argv = host_command;
  const std::vector<std::string> args =
      host_arguments({command.words.begin() + 1, command.words.end()}, files_);
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessOptions options;
  // The program starts in the host directory of the current DOS location.
  options.cwd = files_.host_path(current_location(files_));
  options.time_limit = config_.time_limit;
  options.stdin_path = input_path(command);
  // The target sets up the process options before the run and takes the result afterwards.
  out.prepare(options);
  const ProcessResult result = runner_.run(argv, options);
  if (!result.started) cannot_run(command.words[0], "Bad command or file name", 53);
  out.deliver(result);
  program_ended(result.exit_code);
}

void DosCommandInterpreter::run_stand_in(StandInFn stand_in, const CommandWords& command,
                                         const OutputTarget& out) {
  input_path(command);  // a missing input file stops the command as for any program
  StandInContext context{files_, config_, runner_,
                         [&out](std::string_view text) { out.write(text); }};
  const int code = stand_in({command.words.begin() + 1, command.words.end()}, context);
  // Keeps the low byte so the code is 0..255: 256 gives 0 and -1 gives 255.
  program_ended(code & 0xFF);
}

void DosCommandInterpreter::run_batch(const std::string& host_path, const CommandWords& command,
                                      const OutputTarget& out) {
  // Checked before loading. The message goes to the screen, not to the redirected output, and no
  // error is raised.
  if (batch_depth_ >= kMaxBatchDepth) {
    screen_("Batch files nested too deeply\r\n");
    return;
  }
  // The command's words are the parameters, so %0 is the name the batch was started by.
  BatchFile batch = BatchFile::load(host_path, command.words);
  ++batch_depth_;
  try {
    run_batch_file(batch, *this, out);
  } catch (...) {
    // The depth is undone on every exit, so an error does not leave the count raised for later
    // runs.
    --batch_depth_;
    throw;
  }
  --batch_depth_;
}

std::string DosCommandInterpreter::input_path(const CommandWords& command) {
  // No input and NUL both give an empty path.
  if (command.input.empty() || is_null_device(command.input)) return {};
  bool exists = false;
  try {
    exists = files_.file_exists(command.input);
  } catch (const RunTimeError&) {
  }
  if (!exists) cannot_run(command.input, "File not found", 53);
  return files_.host_path(command.input);
}

void DosCommandInterpreter::program_ended(int exit_code) {
  // The caught code keeps the first program's code, while ERRORLEVEL follows each one. For "CODE
  // 3" then "CODE 0", the command reports 3 and ERRORLEVEL is 0.
  if (!caught_) caught_ = exit_code;
  errorlevel_ = exit_code;
}

void DosCommandInterpreter::cannot_run(const std::string& what, const std::string& message,
                                       int code) {
  // The message goes to the local screen whatever the command's redirection.
  screen_(message + "\r\n");
  throw RunTimeError(code, what);
}

std::unique_ptr<CommandInterpreter> make_command_interpreter(DosFileSystem& files,
                                                             const HostConfig& config,
                                                             ProcessRunner& runner,
                                                             ProgramOutput screen) {
  return std::make_unique<DosCommandInterpreter>(files, config, runner, std::move(screen));
}

}  // namespace upsift
