// Argument expansion and output of upsift-tdcheck. All arguments are expanded before any
// image is checked, so a pattern that matches nothing stops the run at once.
#include "image_checks/tdcheck_command.h"

#include <set>

#include "image_checks/file_patterns.h"
#include "image_checks/file_source.h"
#include "image_checks/td0_check.h"

namespace upsift {
namespace {

constexpr char kUsage[] = "usage: upsift-tdcheck PATTERN-OR-FILE...";

// "sound (...)", a fault, or why the file could not be read.
bool check_one(const std::string& path, std::ostream& out) {
  std::string open_error;
  std::unique_ptr<FileSource> file = FileSource::open(path, open_error);
  if (!file) {
    out << path << ": " << open_error << "\n";
    return false;
  }
  Td0Result result = check_td0(*file);
  out << path << ": " << describe_td0(result) << "\n";
  return result.sound();
}

}  // namespace

int run_tdcheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << kUsage << "\n";
    return tdcheck_exit::kNoMatch;
  }
  std::vector<std::string> files;
  std::set<std::string> seen;
  for (const std::string& arg : args) {
    std::vector<std::string> matches = expand_file_argument(arg);
    if (matches.empty()) {
      out << "no file matches " << arg << "\n";
      return tdcheck_exit::kNoMatch;
    }
    for (std::string& m : matches) {
      if (seen.insert(m).second) files.push_back(std::move(m));
    }
  }
  bool all_sound = true;
  for (const std::string& path : files) all_sound = check_one(path, out) && all_sound;
  return all_sound ? tdcheck_exit::kSound : tdcheck_exit::kBad;
}

}  // namespace upsift
