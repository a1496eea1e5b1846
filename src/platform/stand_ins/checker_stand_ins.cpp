// GIFTEST and TDCHECK on this project's own checkers, upsift-giftest and upsift-tdcheck,
// each run in its own process so a hostile file can never take the door down.
//
// The checker is the one [tools.host] names, else the one beside the running program,
// else the one on the host PATH. DOS paths in the arguments become host paths (also after
// GIFTEST's "/F:"); TDCHECK's wildcards stay as they are, for the checker matches them in
// the current directory itself. The checker's exit code is passed on unchanged.
#include <unistd.h>

#include <climits>

#include "platform/stand_ins/stand_in_programs.h"
#include "platform/stand_ins/stand_in_support.h"

namespace upsift {
namespace {

std::vector<std::string> checker_command(const HostConfig& config, const std::string& name) {
  if (config.host_tools.count(name) > 0) return host_tool_command(config, name);
  char self[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length > 0) {
    std::string beside = host_dir_of(std::string(self, static_cast<size_t>(length))) + "/" + name;
    if (access(beside.c_str(), X_OK) == 0) return {beside};
  }
  return {name};
}

bool starts_with_switch(const std::string& word, const char* prefix) {
  return word.size() >= 3 && word[0] == '/' &&
         std::toupper(static_cast<unsigned char>(word[1])) == prefix[1] && word[2] == ':';
}

}  // namespace

std::vector<std::string> own_checker_command(const HostConfig& config, const std::string& name) {
  return checker_command(config, name);
}

int giftest_stand_in(const std::vector<std::string>& args, StandInContext& context) {
  std::vector<std::string> argv = checker_command(context.config, "upsift-giftest");
  argv.push_back("--max-pixels=" + std::to_string(context.config.gif_max_pixels));
  bool file_given = false;
  for (const std::string& word : args) {
    if (starts_with_switch(word, "/F:")) {
      argv.push_back("/F:" + host_path_of(context, word.substr(3)));
    } else if (word.size() > 1 && word[0] == '/') {
      argv.push_back(word);
    } else {
      argv.push_back(host_path_of(context, word));
      file_given = true;
    }
  }
  if (!file_given) {
    show_line(context, "GIFTEST: no picture named");
    return kBadArguments;
  }
  return run_host_tool(context, argv, current_host_dir(context)).exit_code;
}

int tdcheck_stand_in(const std::vector<std::string>& args, StandInContext& context) {
  std::vector<std::string> argv = checker_command(context.config, "upsift-tdcheck");
  for (const std::string& word : args) {
    argv.push_back(has_wildcard(word) ? word : host_path_of(context, word));
  }
  if (args.empty()) {
    show_line(context, "TDCHECK: no image named");
    return kBadArguments;
  }
  return run_host_tool(context, argv, current_host_dir(context)).exit_code;
}

}  // namespace upsift
