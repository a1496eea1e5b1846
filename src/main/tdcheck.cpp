// upsift-tdcheck: the Teledisk image checker, run in its own process so that a hostile file
// can never take the door down. See platform/checkers/tdcheck_command.h.
#include <iostream>
#include <string>
#include <vector>

#include "platform/checkers/tdcheck_command.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return upsift::run_tdcheck(args, std::cout, std::cerr);
}
