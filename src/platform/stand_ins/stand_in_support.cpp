// Shared helpers of the stand-ins: argument sorting, host paths of DOS words, list files,
// DOS name matching and running the Linux tools.
#include "platform/stand_ins/stand_in_support.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "base/ascii.h"
#include "platform/host/run_time_error.h"

namespace upsift {
namespace {

// Strips blanks, tabs and CRs from both ends, so a CR LF list line gives the same name as an LF
// one; a line of blanks only gives "".
std::string trim_blanks(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

// Compares upper-cased copies, so a given "-x" answers a query for "-X"; only the switches are
// searched, never the plain words.
bool StandInArgs::has(const std::string& name) const {
  return std::any_of(switches.begin(), switches.end(),
                     [&](const std::string& s) { return upper_case(s) == upper_case(name); });
}

bool StandInArgs::only(StandInContext& context, const std::string& program,
                       std::initializer_list<const char*> known) const {
  // Stops at the first switch not in `known` and reports only that one; with no switches at all
  // the answer is true, whatever `known` holds.
  for (const std::string& s : switches) {
    if (std::none_of(known.begin(), known.end(),
                     [&](const char* k) { return upper_case(k) == upper_case(s); })) {
      if (context.show) context.show(program + ": option not supported: " + s + "\r\n");
      return false;
    }
  }
  return true;
}

// Empty words are dropped, and a lone switch character has size 1 and so stays a word: with '-',
// {"-v", "A.ZIP", "-"} gives switches {"-v"} and words {"A.ZIP", "-"}.
StandInArgs split_stand_in_args(const std::vector<std::string>& args, char switch_char) {
  StandInArgs sorted;
  for (const std::string& word : args) {
    if (word.empty()) continue;
    if (word.size() > 1 && word[0] == switch_char) {
      sorted.switches.push_back(word);
    } else {
      sorted.words.push_back(word);
    }
  }
  return sorted;
}

std::vector<std::string> host_tool_command(const HostConfig& config, const std::string& tool) {
  auto entry = config.host_tools.find(tool);
  // The result always has at least one word: the tool's own name stands in when there is no entry
  // or the entry splits into no words.
  if (entry == config.host_tools.end()) return {tool};
  std::vector<std::string> argv = host_command_words(entry->second);
  if (argv.empty()) argv.push_back(tool);
  return argv;
}

std::vector<std::string> host_command_words(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  // A double quote flips quoting and is dropped, and blanks or tabs outside quotes end a word.
  // Because a quote sets in_word, `""` yields an empty word. For example, `clamscan
  // --database="/srv/my bbs"` gives {"clamscan", "--database=/srv/my bbs"}.
  for (char ch : command) {
    if (ch == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (!quoted && (ch == ' ' || ch == '\t')) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += ch;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

std::vector<std::string> with_host_archiver(const HostConfig& config,
                                            const std::vector<std::string>& argv) {
  static const std::set<std::string> kArchivers = {"unzip",   "zip",   "arj", "arc",
                                                   "nomarch", "lhasa", "lha"};
  // The name must match exactly, case included; any other program, or an empty argv, comes back
  // unchanged.
  if (argv.empty() || kArchivers.count(argv.front()) == 0) return argv;
  auto entry = config.host_tools.find(argv.front());
  if (entry == config.host_tools.end()) return argv;
  std::vector<std::string> command = host_command_words(entry->second);
  if (command.empty()) return argv;
  // The replacement's words take the place of the program name, and the original arguments follow
  // in order.
  command.insert(command.end(), argv.begin() + 1, argv.end());
  return command;
}

ProcessResult run_host_tool(StandInContext& context, const std::vector<std::string>& given,
                            const std::string& cwd) {
  const std::vector<std::string> argv = with_host_archiver(context.config, given);
  ProcessOptions options;
  options.cwd = cwd;
  options.time_limit = context.config.time_limit;
  ProcessResult result = context.runner.run(argv, options);
  // Only a tool that never started raises error 53, after naming it on the screen. A tool that ran
  // and failed comes back normally, and the caller judges its result.
  if (!result.started) {
    if (context.show) context.show(argv.front() + ": cannot be started\r\n");
    throw RunTimeError(53, argv.front());
  }
  if (context.show && !result.output.empty()) context.show(result.output);
  return result;
}

std::string host_path_of(StandInContext& context, const std::string& dos_word) {
  std::string word = dos_word;
  bool root = word == "\\" || (word.size() == 3 && word[1] == ':' && word[2] == '\\');
  // Keeps the roots "\" and "C:\" whole; any other trailing backslash goes, so "C:\WORK\" becomes
  // "C:\WORK".
  if (!root && word.size() > 1 && word.back() == '\\') word.pop_back();
  return context.files.host_path(word);
}

std::string current_host_dir(StandInContext& context) {
  // Joins the current drive letter, a colon and current_dir() into one DOS word, then maps it like
  // any other.
  return context.files.host_path(std::string(1, context.files.current_drive()) + ":" +
                                 context.files.current_dir());
}

std::vector<std::string> archives_named(StandInContext& context, const std::string& dos_word) {
  // Without a wildcard the path is returned whether or not the file exists, so the caller meets
  // the missing archive itself.
  if (!has_wildcard(dos_word)) return {host_path_of(context, dos_word)};
  // Splits at the last backslash or colon. "C:\IN\*.ZIP" gives "C:\IN\" and "*.ZIP", and "A:*.ZIP"
  // gives "A:" and "*.ZIP". A bare "*.ZIP" has no cut and searches the current directory.
  size_t cut = dos_word.find_last_of("\\:");
  std::string dir_word = cut == std::string::npos ? "" : dos_word.substr(0, cut + 1);
  std::string pattern = cut == std::string::npos ? dos_word : dos_word.substr(cut + 1);
  std::string dir = dir_word.empty() ? current_host_dir(context) : host_path_of(context, dir_word);
  std::vector<std::string> found;
  // An empty `except` excludes nothing; the matches keep the sorted order of plain_files_in.
  for (const std::string& name : plain_files_in(dir, "")) {
    if (dos_wildcard_match(pattern, name)) found.push_back(dir + "/" + name);
  }
  return found;
}

std::optional<std::vector<std::string>> read_name_list(const std::string& host_path) {
  // Checked first, so a directory, a link or a missing file gives nullopt rather than an empty
  // list.
  if (!is_plain_file(host_path)) return std::nullopt;
  std::ifstream in(host_path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    std::string name = trim_blanks(line);
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

std::string member_base_name(const std::string& member_name) {
  size_t cut = member_name.find_last_of("/\\");
  std::string base = cut == std::string::npos ? member_name : member_name.substr(cut + 1);
  // The drive goes after the directories, so "C:NAME.TXT" gives "NAME.TXT" and "A:\B\C.TXT" gives
  // "C.TXT".
  if (base.size() >= 2 && base[1] == ':' && std::isalpha(static_cast<unsigned char>(base[0]))) {
    base.erase(0, 2);
  }
  return base;
}

bool member_matches(const std::string& member_name, const std::vector<std::string>& patterns) {
  if (patterns.empty()) return true;
  std::string base = member_base_name(member_name);
  return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
    // The patterns are cut to base names too, so "SUB\*.TXT" matches a .TXT member in any
    // directory.
    return dos_wildcard_match(member_base_name(pattern), base);
  });
}

std::vector<std::string> plain_files_in(const std::string& host_dir, const std::string& except) {
  std::vector<std::string> names;
  DIR* dir = opendir(host_dir.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // Drops ".", ".." and every hidden name.
    if (name.empty() || name[0] == '.') continue;
    if (!except.empty() && upper_case(name) == upper_case(except)) continue;
    // is_plain_file uses lstat, so links, even to regular files, are left out; the sort below
    // makes the order independent of readdir.
    if (is_plain_file(host_dir + "/" + name)) names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

bool is_plain_file(const std::string& host_path) {
  struct stat info;
  return lstat(host_path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string host_dir_of(const std::string& host_path) {
  size_t cut = host_path.find_last_of('/');
  if (cut == std::string::npos) return ".";
  // A file directly under the root, "/X", gives "/" rather than "".
  if (cut == 0) return "/";
  return host_path.substr(0, cut);
}

std::string escape_zip_wildcards(const std::string& name) {
  std::string escaped;
  for (char c : name) {
    // Wraps each wildcard character in brackets: "a*b" becomes "a[*]b", and a bracket itself
    // becomes "[[]" or "[]]".
    if (c == '[' || c == ']' || c == '*' || c == '?') {
      escaped += '[';
      escaped += c;
      escaped += ']';
    } else {
      escaped += c;
    }
  }
  return escaped;
}

uint64_t case_blind_hash(const std::string& name) {
  // Seeded once a process, so an archive cannot be made of names that all fall into one
  // run of a table and make every lookup walk it.
  static const uint64_t seed = [] {
    std::random_device source;
    // Two draws fill the high and low halves of the seed.
    return (uint64_t{source()} << 32) ^ source();
  }();
  uint64_t hash = 14695981039346656037ull ^ seed;
  // upper_char on each byte makes every case of a name give the same hash.
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(upper_char(c))) * 1099511628211ull;
  // A final mix, so names that differ only in their last characters spread over the table.
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  return hash;
}

}  // namespace upsift
