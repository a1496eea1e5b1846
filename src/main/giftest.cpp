// upsift-giftest: the GIF picture checker, run in its own process so that a hostile file
// can never take the door down. See platform/checkers/giftest_command.h.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "image_checks/giftest_command.h"
#include "main/program_info.h"

constexpr char kHelp[] = R"usage(Usage: upsift-giftest [/B:n] [/R:n] [/F:DESCFILE] FILE
       upsift-giftest --help | --version

Decodes every image of a GIF picture to its last pixel and prints one line:
"sound: 640x480x256" or why the picture is bad. With /F: the resolution of a sound
picture is appended to DESCFILE (CR LF). /B: and /R: are accepted and ignored.

Exit codes: 0 sound, 10 sound and GIFLITE-compressed, 1 bad, 2 usage error.
The door runs it for its GIFTEST command. See upsift-giftest(1).
)usage";

int main(int argc, char** argv) {
  if (std::optional<int> answered =
          upsift::answer_help_or_version(argc, argv, "upsift-giftest", kHelp)) {
    return *answered;
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  return upsift::run_giftest(args, std::cout, std::cerr);
}
