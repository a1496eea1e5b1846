// --help and --version (see program_info.h). UPSIFT_VERSION comes from project(VERSION) in
// CMakeLists.txt.
#include "main/program_info.h"

#include <cstdio>
#include <string>

namespace upsift {

std::string_view upsift_version() {
  return UPSIFT_VERSION;
}

bool print_to_stdout(std::string_view text) {
  // The stream is flushed even after a short write. Only both succeeding gives true.
  bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return std::fflush(stdout) == 0 && written;
}

std::optional<int> answer_help_or_version(int argc, char** argv, std::string_view program,
                                          std::string_view usage) {
  // Only the first argument is looked at, so these words later on the command line are left to the
  // program.
  if (argc < 2) return std::nullopt;
  const std::string_view word = argv[1];
  std::string text;
  if (word == "--help" || word == "-h") {
    text = std::string(usage);
    // The usage text is printed with exactly one added line end when it lacks one.
    if (!text.empty() && text.back() != '\n') text += '\n';
  } else if (word == "--version") {
    text = std::string(program) + " " + std::string(upsift_version()) + "\n";
  } else {
    return std::nullopt;
  }
  return print_to_stdout(text) ? 0 : 1;
}

}  // namespace upsift
