// The built-in stand-ins for the DOS programs the checks call (PKUNZIP, PKZIP, ARJ, LHA,
// PKUNPAK, PKPAK, RECOM, SCAN, GIFTEST, TDCHECK).
//
// Each reads the DOS argument forms the checks send, runs the real Linux tool with an
// argument vector, and answers with the exit codes the checks rely on. They run in the
// door's process with the current DOS directory as the host working directory; the tools
// they start run in their own processes under the configured time limit.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_files.h"
#include "platform/host/host_config.h"
#include "platform/host/process.h"

namespace upsift {

struct StandInContext {
  DosFileSystem& files;
  const HostConfig& config;
  ProcessRunner& runner;
  /// Output for the local screen (or the redirection target, or nowhere for >NUL).
  std::function<void(std::string_view)> show;
};

/// args: the DOS words after the program name, redirections already removed.
/// Returns the exit code 0..255.
using StandInFn = int (*)(const std::vector<std::string>& args, StandInContext& context);

/// The stand-in for an upper-case DOS program name (without .EXE/.COM), or nullptr.
StandInFn find_stand_in(std::string_view upper_name);

}  // namespace upsift
