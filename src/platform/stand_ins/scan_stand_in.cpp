// SCAN on ClamAV's clamscan (or the command [tools.host] names for it, such as clamdscan).
//
// The targets are the words that are no "/" switches: "*.*" (or "*") is every file of the
// current directory and below; another wildcard, its matches there; a name, that file.
// clamscan answers 0 clean, 1 infected, 2 for its own failures (no or broken database,
// unreadable file); every code other than 0 and 1 is taken as the scanner's failure.
#include "platform/stand_ins/stand_in_programs.h"
#include "platform/stand_ins/stand_in_support.h"

namespace upsift {
namespace {

constexpr int kVirusFound = 1;
constexpr int kScannerFailed = 2;

bool whole_directory(const std::string& word) {
  return word == "*.*" || word == "*";
}

bool is_clamscan(const std::string& program) {
  return program == "clamscan" ||
         (program.size() > 9 && program.compare(program.size() - 9, 9, "/clamscan") == 0);
}

}  // namespace

int scan_stand_in(const std::vector<std::string>& args, StandInContext& context) {
  StandInArgs sorted = split_stand_in_args(args, '/');
  std::vector<std::string> targets;
  bool directory = false;
  for (const std::string& word : sorted.words) {
    if (whole_directory(word)) {
      targets.push_back(current_host_dir(context));
      directory = true;
    } else {
      std::vector<std::string> named = archives_named(context, word);
      targets.insert(targets.end(), named.begin(), named.end());
    }
  }
  if (targets.empty()) {
    show_line(context, "SCAN: nothing to scan");
    return kScannerFailed;
  }
  std::vector<std::string> argv = host_tool_command(context.config, "clamscan");
  argv.push_back("--no-summary");
  // clamdscan always descends and refuses -r; clamscan needs it.
  if (directory && is_clamscan(argv.front())) argv.push_back("-r");
  argv.push_back("--");
  argv.insert(argv.end(), targets.begin(), targets.end());
  int code = run_host_tool(context, argv, current_host_dir(context)).exit_code;
  if (code == 0 || code == kVirusFound) return code;
  return kScannerFailed;
}

}  // namespace upsift
