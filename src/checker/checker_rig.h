// Test support: a whole checker around fakes, on a real DOS file system in a temporary
// directory, reached through a layer that can make one operation fail on purpose. Drive C
// is <tmp>/c and drive D is <tmp>/d; the command interpreter is scripted, the caller's line
// records what it is sent, the clock stands still and pauses cost nothing.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/temp_dir_for_test.h"
#include "checker/checker.h"
#include "platform/dos/failing_dos_file_system.h"
#include "platform/host/run_time_error.h"
#include "platform/serial/fake_serial_port.h"
#include "platform/shell/fake_command_interpreter.h"

namespace upsift {

inline HostConfig rig_config(const TempDirForTest& dir) {
  HostConfig config;
  std::filesystem::create_directories(dir / "c");
  std::filesystem::create_directories(dir / "d");
  config.drives = {{'C', dir / "c"}, {'D', dir / "d"}};
  config.pause_scale = 0;
  config.mirror = "off";
  config.keyboard = "none";
  return config;
}

struct CheckerRig {
  TempDirForTest dir;
  HostConfig config = rig_config(dir);
  std::unique_ptr<DosFileSystem> real_files = make_posix_dos_file_system(config.drives);
  /// The real files, through a layer on which a test can make one operation fail.
  std::unique_ptr<FailingDosFileSystem> files = std::make_unique<FailingDosFileSystem>(*real_files);
  FakeCommandInterpreter interpreter;
  FakeSerialPort port;
  LocalScreen screen;
  NoKeyboard keyboard;
  FakeClock clock{local_seconds(LocalDateTime{1994, 7, 4, 13, 5, 9})};
  Platform platform{config, *files,   interpreter,
                    port,   screen,   keyboard,
                    clock,  "NODE=1", [](const std::string&) { return std::string(); }};
  Session session;
  RunState state;
  Terminal term{session, platform};
  Checker c{session, state, term, platform};

  /// A remote caller with ANSI colour on node 1, an upload C:\UP\GAMES.ZIP in place, work
  /// in C:\UPWORK1 (created and current) and junk in C:\JUNK.
  CheckerRig() {
    session.NodeNumber = 1;
    session.NodeCount = 1;
    session.CrLf = "\r\n";
    session.DoorName = "Upsift";
    session.BbsName = "Demo Board";
    session.BbsType = "LOCAL";  // no sysop status lines in unit tests
    session.FirstName = "John";
    session.LastName = "Smith";
    session.ColorMode = 1;
    session.LocalMode = 0;
    session.DefaultColor = 15;
    port.open(SerialOpenRequest{});
    state.BusyColour = "\x1b[0;1;33;5m";
    state.NulSuffix = " >NUL";
    state.StartDrive = "C:";
    state.StartDir = "C:\\";
    state.WorkDrive = "C:";
    state.WorkDir = "C:\\UPWORK1";
    state.JunkDir = "C:\\JUNK";
    set_upload("C:\\UP\\GAMES.ZIP", "GAMES.ZIP contents");
    dir.mkdir("c/UPWORK1");
    files->change_dir("C:\\UPWORK1");
  }

  void set_upload(const std::string& dos_path, const std::string& bytes) {
    state.UploadPath = dos_path;
    size_t slash = dos_path.rfind('\\');
    state.UploadDir = dos_path.substr(0, slash);
    state.UploadName = dos_path.substr(slash + 1);
    size_t dot = state.UploadName.find('.');
    state.UploadExt = dot == std::string::npos ? "" : state.UploadName.substr(dot + 1);
    std::filesystem::path host = files->host_path(dos_path);
    std::filesystem::create_directories(host.parent_path());
    std::ofstream(host, std::ios::binary) << bytes;
  }

  /// Runs a routine that ends the program; returns its exit code (-1 when it returned).
  template <typename F>
  int exit_code_of(F&& routine) {
    try {
      routine();
    } catch (const ProgramExit& e) {
      return e.exit_code();
    }
    return -1;
  }

  std::string host(const std::string& rel) const { return dir / rel; }
  bool host_exists(const std::string& rel) const { return dir.exists(rel); }
};

}  // namespace upsift
