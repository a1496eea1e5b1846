// Test rig for the terminal: a Terminal over a fake serial port, a fake clock, a real local
// screen model and a file system stub, plus helpers that read the screen back as text.
// Only the unit tests include this header.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "platform/console/keyboard.h"
#include "platform/console/local_screen.h"
#include "platform/host/clock.h"
#include "platform/host/host_config.h"
#include "platform/host/run_time_error.h"
#include "platform/platform.h"
#include "platform/serial/fake_serial_port.h"
#include "platform/shell/fake_command_interpreter.h"
#include "session/session.h"
#include "terminal/terminal.h"

namespace upsift {

/// Answers only what the terminal asks of the file system: can a file be opened, and how
/// much memory is free. Anything else is a test fault.
class StubFiles : public DosFileSystem {
 public:
  std::set<std::string> openable;
  int64_t memory = 345678;

  bool can_open(const std::string& path) override { return openable.count(path) != 0; }
  int64_t free_memory() override { return memory; }

  char current_drive() const override { return 'C'; }
  void set_current_drive(char) override { fault(); }
  std::string current_dir(char) const override { return "\\"; }
  void change_dir(const std::string&) override { fault(); }
  bool dir_exists(const std::string&) override { fault(); }
  void make_dir(const std::string&) override { fault(); }
  void remove_dir(const std::string&) override { fault(); }
  bool empty_dir(const std::string&) override { fault(); }
  bool file_exists(const std::string&) override { fault(); }
  std::vector<DosDirEntry> find(const std::string&) override { fault(); }
  void remove(const std::string&) override { fault(); }
  void copy(const std::string&, const std::string&) override { fault(); }
  void rename(const std::string&, const std::string&) override { fault(); }
  int64_t file_length(const std::string&) override { fault(); }
  void write_file(const std::string&, const std::string&) override { fault(); }
  void append_file(const std::string&, const std::string&) override { fault(); }
  bool create_new(const std::string&) override { fault(); }
  std::unique_ptr<HeldLock> lock(const std::string&, int64_t) override { fault(); }
  std::string read_file(const std::string&, size_t) override { fault(); }
  std::unique_ptr<TextReader> open_text(const std::string&) override { fault(); }
  int64_t free_bytes(char) override { fault(); }
  std::string host_path(const std::string&) override { fault(); }
  std::optional<std::string> dos_path_of_host(const std::string&) override { fault(); }
  std::string full_path(const std::string&) override { fault(); }

 private:
  [[noreturn]] static void fault() { throw std::logic_error("file system not expected here"); }
};

/// A remote caller with colour on a fake port, 1994-03-01 10:00:00 on the fake clock.
struct TerminalRig {
  explicit TerminalRig(SerialPort* real_port = nullptr)
      : platform{
            config,   files, interpreter, real_port != nullptr ? *real_port : port,        screen,
            keyboard, clock, "",          [](const std::string&) { return std::string(); }} {
    session.ColorMode = 1;
    session.LocalMode = 0;
    session.ComPort = 1;
    if (real_port == nullptr) port.open(SerialOpenRequest{});
  }

  /// Runs the action and returns the exit code it ended the program with, -1 if it returned.
  int exit_code_of(const std::function<void()>& action) {
    try {
      action();
    } catch (const ProgramExit& e) {
      return e.exit_code();
    }
    return -1;
  }

  HostConfig config;
  StubFiles files;
  FakeCommandInterpreter interpreter;
  FakeSerialPort port;
  LocalScreen screen;
  NoKeyboard keyboard;
  FakeClock clock{762516000};  // 1994-03-01 10:00:00
  Platform platform;
  Session session;
  Terminal terminal{session, platform};
};

/// A row of the screen without its trailing blanks.
inline std::string screen_row(const LocalScreen& screen, int row) {
  std::string text = screen.row_text(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

/// The attribute bytes of cells row, col .. col + n - 1 as hex pairs ("1F 1F 04").
inline std::string screen_attrs(const LocalScreen& screen, int row, int col, int n) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (int i = 0; i < n; ++i) {
    const uint8_t a = screen.cell(row, col + i).attr;
    if (i > 0) out += ' ';
    out += kHex[a >> 4];
    out += kHex[a & 15];
  }
  return out;
}

}  // namespace upsift
