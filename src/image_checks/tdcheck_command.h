// The upsift-tdcheck program: checks Teledisk images named by file names or DOS wildcards.
//
//   upsift-tdcheck PATTERN-OR-FILE...
//
// Every match is checked and gets one line on standard output: "NAME: sound (...)" or
// "NAME: <first fault> at offset N". Exit 0: every image is sound. 1: at least one is not
// (or cannot be read). 2: an argument matches no file, or no arguments.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace upsift {

namespace tdcheck_exit {
constexpr int kSound = 0;
constexpr int kBad = 1;
constexpr int kNoMatch = 2;
}  // namespace tdcheck_exit

/// Runs the program on its arguments (without the program name); returns the exit code.
int run_tdcheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace upsift
