// The host services the door runs on, made once in main and passed down by reference.
#pragma once

#include <functional>
#include <string>

#include "platform/archive_census.h"
#include "platform/console/keyboard.h"
#include "platform/console/local_screen.h"
#include "platform/dos/dos_files.h"
#include "platform/host/clock.h"
#include "platform/host/host_config.h"
#include "platform/host/invocation.h"
#include "platform/host/system_log.h"
#include "platform/serial/serial_port.h"
#include "platform/shell/command_interpreter.h"

namespace upsift {

struct Platform {
  const HostConfig& config;
  DosFileSystem& files;
  CommandInterpreter& interpreter;
  SerialPort& port;
  LocalScreen& screen;
  Keyboard& keyboard;
  Clock& clock;
  /// The door's command line, read once.
  Invocation invocation;
  /// Reads an environment variable ("" when unset).
  std::function<std::string(const std::string&)> environment;
  /// Counts the member files of an archive; nothing set means no archive can be counted.
  ArchiveCensus* census = nullptr;
  /// Writes one line to the program's standard error (the BBS's log); nothing set means
  /// nowhere.
  std::function<void(const std::string&)> error_line = nullptr;
  /// The sysop's log, one line per upload; nothing set means none.
  SystemLog* system_log = nullptr;
};

}  // namespace upsift
