// upsift-sweep: checks every file of a file area the way the door checks a local upload.
// See sweep/sweep.h.
#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "main/program_info.h"
#include "sweep/sweep.h"

// The usage text handed to answer_help_or_version. Of the exit codes it lists, main itself returns
// only 2, for arguments that do not parse; the others come from run_sweep.
constexpr char kHelp[] = R"usage(Usage: upsift-sweep [options] DIR...
       upsift-sweep --help | --version

Runs the door's checks, in a local session, on every file under the directories, several
files at a time, each on a private copy. Nothing in the area changes unless --apply.

  --jobs N, -j N     workers (default: the cores)
  --report PATH      one row per file and a summary: CSV, or JSON lines for *.jsonl
  --resume           skip the files the --report of an interrupted sweep already holds
  --apply            carry out the door's verdicts: rejected files go to the junk
                     directory, changed (converted) files replace the originals,
                     each only after a verified copy
  --describe         write each sound archive's FILE_ID.DIZ beside it as NAME.diz
  --dupes            run the board's duplicate search (batch file, CD-ROM lists)
  --node-base N      first node number of the workers (default: NODES= + 1)
  --ini PATH         KORVANE.INI (default: $KORVANE)
  --config PATH      host configuration (default: $UPSIFT_CONFIG, /etc/upsift/upsift.toml)

Ctrl-C stops after the files in hand. Exit codes: 0 every file passed, 1 some failed or
could not be checked, 2 usage or set-up error, 130 interrupted. See upsift-sweep(1).
)usage";

int main(int argc, char** argv) {
  // When a value comes back, main returns it as the exit status at once, before any of the other
  // arguments are parsed.
  if (std::optional<int> answered =
          upsift::answer_help_or_version(argc, argv, "upsift-sweep", kHelp)) {
    return *answered;
  }
  // argv[0], the program name, is left out, so the parser sees only the options and directories.
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  // On failure the parser fills `error` and returns nothing, and main then exits with 2, the usage
  // error code.
  std::optional<upsift::sweep::SweepOptions> options =
      upsift::sweep::parse_sweep_arguments(args, error);
  if (!options) {
    std::cerr << "upsift-sweep: " << error << "\nTry 'upsift-sweep --help'.\n";
    return 2;
  }
  // Progress is switched on only when standard error is a terminal; isatty gives 0 for a pipe or a
  // file, so a redirected stderr leaves it off.
  options->progress = isatty(STDERR_FILENO) != 0;
  // The report and the diagnostics go to the streams passed in here, and run_sweep's result
  // becomes the exit status.
  return upsift::sweep::run_sweep(*options, std::cout, std::cerr);
}
