// upsift --check: the sysop's doctor.
//
// Reads what a run would read (the host configuration, KORVANE.INI, each node's drop-file
// path) without a caller or an upload, and says for each thing a run needs whether it is
// there, one finding a line, with what to do when it is not: drives, the junk, work and
// upload directories, each DOS program and the Linux tool behind it, ClamAV's signatures,
// settings that make the checker test nothing, and keys in KORVANE.INI that nothing reads.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/dos/dos_files.h"
#include "platform/host/host_config.h"
#include "platform/host/process.h"

namespace upsift {

struct Finding {
  enum class Kind { kOk, kNote, kFix };
  Kind kind;
  std::string text;
};

struct DoctorInputs {
  const HostConfig& config;
  DosFileSystem& files;
  /// Runs the Linux tools to ask their versions.
  ProcessRunner& runner;
  /// Reads an environment variable ("" when unset).
  std::function<std::string(const std::string&)> environment;
  /// KORVANE.INI as given on the command line (INI=); "" takes the environment's KORVANE.
  std::string ini_path;
  /// The upload directories to check (host or DOS paths), as the sysop names them.
  std::vector<std::string> upload_dirs;
  /// Where clamscan looks for signatures unless its command names a database.
  std::string clamav_dir = "/var/lib/clamav";
};

/// Every finding, in the order a run meets the things checked.
std::vector<Finding> check_board(DoctorInputs& in);

/// The finding as the sysop reads it: "ok    ...", "note  ..." or "FIX   ...".
std::string finding_line(const Finding& finding);

/// 0 when nothing is to be fixed, 1 otherwise.
int check_exit_code(const std::vector<Finding>& findings);

/// The finding for a host configuration that could not be read (the ConfigError's text).
Finding config_error_finding(const std::string& message);

}  // namespace upsift
