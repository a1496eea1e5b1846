// upsift-sweep: every file under the given directories checked the way the door checks a
// local upload, several at a time.
//
// The sweep never reaches into the door: it runs the built or installed `upsift` found
// beside itself, once per file, in a local session (OFFLINE LOCAL) on a private copy of the
// file. Each worker is a node of its own with a private board area on a drive letter the
// host configuration does not use: a copy of the family directory (KORVANE.INI with a few
// lines appended, which win over the board's), an upload directory, a junk directory and
// its own work directory. The board's own configuration, lists and batch files are read,
// never changed; only --apply carries the door's dispositions over to the swept files.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace upsift::sweep {

struct SweepOptions {
  std::vector<std::string> dirs;
  int jobs = 0;  // 0: the cores
  bool apply = false;
  std::string report;  // "" none
  bool resume = false;
  bool describe = false;
  bool dupes = false;
  int node_base = 0;      // 0: the first node above the board's NODES=
  std::string ini;        // host path of KORVANE.INI ("" = $KORVANE)
  std::string config;     // host configuration ("" = $UPSIFT_CONFIG, /etc/upsift/upsift.toml)
  std::string door;       // the door program ("" = upsift beside this program)
  bool progress = false;  // a progress bar (standard error is a terminal)
};

/// Parses the words after the program name. Nothing and a message on a usage error.
std::optional<SweepOptions> parse_sweep_arguments(const std::vector<std::string>& args,
                                                  std::string& error);

/// Exit codes: 0 every file passed (or was not tested), 1 some failed or could not be
/// checked, 2 a usage or set-up error, 130 interrupted (resume with --resume).
int run_sweep(const SweepOptions& options, std::ostream& out, std::ostream& err);

/// The name the private copy of a file gets: the door takes FILE= up to the first blank, so
/// blanks and other characters outside a plain set become '_'.
std::string private_name(const std::string& name);

/// ZIP, ARJ, LZH, ARC, GIF, TD0, EXE, COM or OTHER, from the extension in any case.
std::string format_of(const std::string& name);

}  // namespace upsift::sweep
