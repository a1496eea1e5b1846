// upsift: the upload checker door.
//
// The BBS starts it on the caller's node right after an upload: "upsift NODE=1
// FILE=D:\UPLOADS\GAMES.ZIP". This is the one place where the real platform objects are
// made (the host configuration, the DOS file system, the command interpreter with its
// stand-ins, the caller's line, the local screen with its mirror and dump, the keyboard and
// the clock); they are handed down by reference to the checker, which runs the whole check
// and ends by throwing ProgramExit with the code for the BBS: 0 done or not tested, 1
// rejected (or no usable file), 62 carrier lost.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checker/checker.h"
#include "main/program_info.h"
#include "platform/archive_census.h"
#include "platform/console/controlling_terminal.h"
#include "platform/console/keyboard.h"
#include "platform/console/local_screen.h"
#include "platform/console/screen_dump.h"
#include "platform/console/screen_mirror.h"
#include "platform/host/host_config.h"
#include "platform/host/process.h"
#include "platform/host/run_time_error.h"
#include "platform/host/stop_signals.h"
#include "platform/serial/serial_port.h"
#include "platform/shell/dos_command_interpreter.h"
#include "platform/shell/program_output.h"
#include "run/check_sequence.h"
#include "terminal/terminal.h"

namespace upsift {
namespace {

std::string environment_variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
}

int run_door(const HostConfig& config, const Invocation& invocation) {
  auto files = make_posix_dos_file_system(config.drives);
  LocalScreen screen;
  ScreenDumpOnExit dump(screen, config.dump);
  int caller_hint = caller_descriptor_hint(config, invocation);
  auto mirror = make_screen_mirror(config, caller_hint);
  if (mirror) screen.attach(mirror.get());
  auto keyboard = make_keyboard(config, caller_hint);
  auto port = make_serial_port(config);
  PosixProcessRunner runner;
  auto interpreter = make_command_interpreter(*files, config, runner, screen_output(screen));
  SystemClock clock;
  Platform platform{config, *files,     *interpreter,        *port, screen, *keyboard,
                    clock,  invocation, environment_variable};
  auto census = make_archive_census(*files, config, runner);
  platform.census = census.get();
  platform.error_line = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  Session session;
  RunState state;
  Terminal terminal(session, platform);
  Checker checker{session, state, terminal, platform};

  int exit_code = 0;
  try {
    run_checker(checker);
  } catch (const ProgramExit& exit) {
    exit_code = exit.exit_code();
  } catch (const RunTimeError&) {
    // A failure inside the error trap itself: the run ends as the trap would end it.
    exit_code = 0;
  }
  // Every way out hands the caller's line back as it was found, without dropping it.
  if (port->is_open()) port->close();
  screen.present();
  if (mirror) screen.attach(nullptr);
  return exit_code;
}

constexpr char kUsage[] = R"usage(Usage: upsift NODE=n FILE=X:\PATH\NAME.EXT [UPDESC=FILE] [WORD...]
       upsift --help | --version

Checks one upload as a BBS door. The BBS runs it on the caller's node right after
the upload; the words may stand in any order and any case. FILE=, UPDESC= and INI=
may also be Linux paths below a drive of the host configuration.

Words: LOCAL, DIAG, COLOR OFF, INI=PATH, FOSSIL, DETECT, OFFLINE, STATUS,
       DATA=PCBOARD.SYS

Environment:
  UPSIFT_CONFIG  the host configuration (else /etc/upsift/upsift.toml)
  KORVANE        the path of KORVANE.INI, unless INI= names it

Exit codes for the BBS: 0 done or not tested, 1 rejected, 62 carrier lost.
Sample board: /usr/share/doc/upsift/examples. See upsift(1) and upsift.toml(5).
)usage";

// A person at a shell, not a BBS: --help, --version, or no words at all, which could
// never name an upload (usage, and the exit code of a command line without a usable
// file). Answered before the configuration is read, so nothing waits or draws a screen.
std::optional<int> answer_person_at_shell(int argc, char** argv) {
  if (argc < 2) {
    print_to_stdout(kUsage);
    return 1;
  }
  return answer_help_or_version(argc, argv, "upsift", kUsage);
}

}  // namespace
}  // namespace upsift

int main(int argc, char** argv) {
  // First of all: a SIGTERM or SIGHUP from now on is noted, never the door's sudden end.
  upsift::install_stop_signal_handlers();
  if (std::optional<int> answered = upsift::answer_person_at_shell(argc, argv)) return *answered;
  upsift::HostConfig config;
  try {
    config = upsift::load_host_config();
  } catch (const upsift::ConfigError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 0;
  }
  return upsift::run_door(config,
                          upsift::Invocation(std::vector<std::string>(argv + 1, argv + argc)));
}
