// upsift-giftest: the GIF picture checker, run in its own process so that a hostile file
// can never take the door down. See platform/checkers/giftest_command.h.
#include <iostream>
#include <string>
#include <vector>

#include "platform/checkers/giftest_command.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return upsift::run_giftest(args, std::cout, std::cerr);
}
