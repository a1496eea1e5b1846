// Finding what a DOS program name stands for.
//
// A bare name resolves, in this order, to: the configuration's [tools.programs] override; a
// file NAME, NAME.COM, NAME.EXE or NAME.BAT (any case) in a [tools] search directory; a
// built-in stand-in; an executable on the host PATH, in lower case. A name with a drive or
// a backslash is a DOS path and is looked up only there (with .COM, .EXE, .BAT tried when it
// has no extension). The current directory is never searched: it holds the upload's files.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_files.h"
#include "platform/host/host_config.h"
#include "platform/stand_ins/stand_in.h"

namespace upsift {

struct ResolvedProgram {
  enum class Kind { kNotFound, kHostProgram, kBatchFile, kStandIn };
  Kind kind = Kind::kNotFound;
  /// kHostProgram: the host command the translated arguments are appended to (the program's
  /// path, or an override's words, or a script's interpreter and the script).
  std::vector<std::string> command;
  /// kBatchFile: the host path of the batch file to interpret.
  std::string batch_path;
  /// kStandIn: the built-in.
  StandInFn stand_in = nullptr;
};

/// Looks up a built-in stand-in by upper-case name (find_stand_in, or a test's own table).
using StandInLookup = std::function<StandInFn(std::string_view)>;

ResolvedProgram resolve_program(const std::string& name, const HostConfig& config,
                                DosFileSystem& files, const StandInLookup& stand_ins);

/// The host command for a batch file that begins with "#!": the interpreter named there,
/// its one optional argument, then the file itself (so the file need not be executable).
/// Empty when the file does not begin with "#!".
std::vector<std::string> script_command(const std::string& host_path);

}  // namespace upsift
