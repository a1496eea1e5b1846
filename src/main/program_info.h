// --help and --version, answered the same way by all four programs.
//
// Only a person at a shell types these words. A BBS starts the door with NODE=, FILE= and
// the like, and the door starts its checkers with switches and file names, never with one of
// these as the first word; so they are looked for as the first word only, and answered
// before any configuration is read.
#pragma once

#include <optional>
#include <string_view>

namespace upsift {

/// The version this build was made from.
std::string_view upsift_version();

/// When the first argument is "--help" (or "-h") or "--version", writes `usage` or
/// "`program` VERSION" and a line end to standard output and returns the exit code: 0, or 1
/// when standard output could not be written. Otherwise writes nothing and returns nothing.
std::optional<int> answer_help_or_version(int argc, char** argv, std::string_view program,
                                          std::string_view usage);

/// Writes `text` to standard output; false when that failed.
bool print_to_stdout(std::string_view text);

}  // namespace upsift
