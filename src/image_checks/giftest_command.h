// The upsift-giftest program: checks one GIF picture and answers with an exit code.
//
//   upsift-giftest [/B:n] [/R:n] [/F:descfile] FILE
//
// Exit 0: sound. 10: sound and carrying the GIFLITE mark. 1: bad (or unreadable), with
// one line on standard output saying why. 2: a usage error. With /F: a sound picture's
// resolution (WIDTHxHEIGHTxCOLOURS) is appended to descfile as one CR LF line; /B: and /R:
// are accepted and ignored.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace upsift {

namespace giftest_exit {
constexpr int kSound = 0;
constexpr int kBad = 1;
constexpr int kUsage = 2;
constexpr int kSoundGiflite = 10;
}  // namespace giftest_exit

/// Runs the program on its arguments (without the program name); returns the exit code.
int run_giftest(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// Appends `line` and CR LF to the file at `path` (created when missing), first ending an
/// unfinished last line. Returns "" or the reason it failed.
std::string append_description_line(const std::string& path, const std::string& line);

}  // namespace upsift
