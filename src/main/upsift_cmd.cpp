// upsift-cmd: runs one DOS command line through the door's interpreter, with the door's host
// configuration, so a sysop can try the tool set-up (and the whole-run tests can drive the
// stand-ins).
//
//   upsift-cmd [--dir X:\PATH] 'COMMAND LINE'
//
// The command runs in the given current directory (default: the root of drive C). The
// programs' output goes to standard output. The exit code is the caught one (0 when no
// program ran); a run-time error is printed on standard error and gives 255, as does a
// configuration that cannot be read.
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "main/program_info.h"
#include "platform/host/host_config.h"
#include "platform/host/process.h"
#include "platform/host/run_time_error.h"
#include "platform/shell/dos_command_interpreter.h"

namespace upsift {
namespace {

constexpr int kFailure = 255;

struct Arguments {
  std::string dir = "C:\\";
  std::string command_line;
  bool ok = false;
};

Arguments parse_arguments(int argc, char** argv) {
  Arguments a;
  int i = 1;
  if (i + 1 < argc && std::strcmp(argv[i], "--dir") == 0) {
    a.dir = argv[i + 1];
    i += 2;
  }
  for (; i < argc; ++i)
    a.command_line += (a.command_line.empty() ? "" : " ") + std::string(argv[i]);
  a.ok = !a.command_line.empty() && a.command_line.rfind("--", 0) != 0;
  return a;
}

void write_stdout(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// Makes the drive and directory of `dir` current, as "X:" and "CD X:\PATH" would.
void enter(DosFileSystem& files, const std::string& dir) {
  if (dir.size() >= 2 && dir[1] == ':') {
    files.set_current_drive(upper_char(dir[0]));
  }
  files.change_dir(dir);
}

int run(const Arguments& args) {
  const HostConfig config = load_host_config();
  std::unique_ptr<DosFileSystem> files = make_posix_dos_file_system(config.drives);
  enter(*files, args.dir);
  PosixProcessRunner runner;
  std::unique_ptr<CommandInterpreter> interpreter =
      make_command_interpreter(*files, config, runner, write_stdout);
  return interpreter->run(args.command_line).value_or(0);
}

constexpr char kHelp[] = R"usage(Usage: upsift-cmd [--dir X:\PATH] 'COMMAND LINE'
       upsift-cmd --help | --version

Runs one DOS command line the way the door runs it: with the door's host
configuration (UPSIFT_CONFIG, else /etc/upsift/upsift.toml), its stand-ins for the
DOS programs and its batch-file interpreter, in the current directory --dir
(default C:\). Prints the programs' output and exits with the exit code the door
would see (0 when no program ran); a run-time error or a configuration that cannot
be read prints the reason on standard error and gives 255.

Example: upsift-cmd --dir 'C:\UPLOADS' 'PKUNZIP -t GAMES.ZIP'; echo $?
See upsift-cmd(1).
)usage";

}  // namespace
}  // namespace upsift

int main(int argc, char** argv) {
  if (std::optional<int> answered =
          upsift::answer_help_or_version(argc, argv, "upsift-cmd", upsift::kHelp)) {
    return *answered;
  }
  const upsift::Arguments args = upsift::parse_arguments(argc, argv);
  if (!args.ok) {
    std::fprintf(stderr, "usage: upsift-cmd [--dir X:\\PATH] 'COMMAND LINE'\n");
    return upsift::kFailure;
  }
  try {
    return upsift::run(args);
  } catch (const upsift::ConfigError& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (const upsift::RunTimeError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "upsift-cmd: %s\n", e.what());
  }
  return upsift::kFailure;
}
