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

#include "base/ascii.h"
#include "checker/checker.h"
#include "doctor/doctor.h"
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
#include "platform/host/system_log.h"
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
  auto system_log = make_system_log(config);
  platform.system_log = system_log.get();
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
       upsift --check [INI=PATH] [UPLOAD-DIR...]
       upsift --help | --version

Checks one upload as a BBS door. The BBS runs it on the caller's node right after
the upload; the words may stand in any order and any case. FILE=, UPDESC= and INI=
may also be Linux paths below a drive of the host configuration.

--check looks at the board without a caller or an upload: the host configuration,
KORVANE.INI, each node's drop-file path, the junk, work and upload directories, every
DOS program and the Linux tool behind it, ClamAV's signatures. One line per finding
(ok, note, FIX with what to do); exit 0 when a run has all it needs, 1 otherwise.
Run it first, as the BBS's user.

Words: LOCAL, DIAG, COLOR OFF, INI=PATH, FOSSIL, DETECT, OFFLINE, STATUS,
       DATA=PCBOARD.SYS

Environment:
  UPSIFT_CONFIG  the host configuration (else /etc/upsift/upsift.toml)
  KORVANE        the path of KORVANE.INI, unless INI= names it

Exit codes for the BBS: 0 done or not tested, 1 rejected, 62 carrier lost.
Sample board: /usr/share/doc/upsift/examples. See upsift(1) and upsift.toml(5).
)usage";

// upsift --check: the sysop's doctor, on the configuration a run would read.
int run_check(int argc, char** argv) {
  HostConfig config;
  try {
    config = load_host_config();
  } catch (const ConfigError& error) {
    print_to_stdout(finding_line(config_error_finding(error.what())) + "\n");
    return 1;
  }
  auto files = make_posix_dos_file_system(config.drives);
  PosixProcessRunner runner;
  DoctorInputs in{config, *files, runner, environment_variable, "", {}, "/var/lib/clamav"};
  for (int i = 2; i < argc; ++i) {
    std::string word = argv[i];
    if (word.size() > 4 && upper_case(word.substr(0, 4)) == "INI=") {
      in.ini_path = word.substr(4);
    } else {
      in.upload_dirs.push_back(word);
    }
  }
  std::vector<Finding> findings = check_board(in);
  std::string text;
  int to_fix = 0;
  for (const Finding& finding : findings) {
    text += finding_line(finding) + "\n";
    if (finding.kind == Finding::Kind::kFix) ++to_fix;
  }
  text += to_fix == 0 ? std::string("upsift --check: nothing to fix\n")
                      : "upsift --check: " + std::to_string(to_fix) + " to fix\n";
  if (!print_to_stdout(text)) return 1;
  return check_exit_code(findings);
}

// A person at a shell, not a BBS: --check, --help, --version, or no words at all, which could
// never name an upload (usage, and the exit code of a command line without a usable
// file). Answered without a session, so nothing waits or draws a screen.
std::optional<int> answer_person_at_shell(int argc, char** argv) {
  if (argc < 2) {
    print_to_stdout(kUsage);
    return 1;
  }
  if (std::string(argv[1]) == "--check") return run_check(argc, argv);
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
