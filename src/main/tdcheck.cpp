// upsift-tdcheck: the Teledisk image checker, run in its own process so that a hostile file
// can never take the door down. See platform/checkers/tdcheck_command.h.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "image_checks/tdcheck_command.h"
#include "main/program_info.h"

constexpr char kHelp[] = R"usage(Usage: upsift-tdcheck FILE-OR-PATTERN...
       upsift-tdcheck --help | --version

Checks Teledisk disk images (.TD0) and prints one line per image: "NAME: sound
(...)" or the first fault and its offset. A pattern holds the DOS wildcards * and
?, matched without regard to case in the named or the current directory.

Exit codes: 0 every image sound, 1 one is not (or cannot be read), 2 an argument
matches no file. The door runs it for its TDCHECK command. See upsift-tdcheck(1).
)usage";

int main(int argc, char** argv) {
  if (std::optional<int> answered =
          upsift::answer_help_or_version(argc, argv, "upsift-tdcheck", kHelp)) {
    return *answered;
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  return upsift::run_tdcheck(args, std::cout, std::cerr);
}
