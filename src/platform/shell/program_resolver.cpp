// Program resolution: overrides, search directories, stand-ins, host PATH.
#include "platform/shell/program_resolver.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/host/process.h"
#include "platform/host/run_time_error.h"
#include "platform/shell/command_words.h"

namespace upsift {
namespace {

namespace fs = std::filesystem;

// Order of tries for a name without an extension: bare first, then .COM, .EXE and .BAT, so "SCAN"
// tries SCAN, SCAN.COM, SCAN.EXE, SCAN.BAT.
const char* const kProgramExtensions[] = {"", ".COM", ".EXE", ".BAT"};

bool is_dos_path(const std::string& name) {
  // A drive prefix or any backslash makes the name a DOS path, resolved through the DOS file
  // system instead of the search directories.
  const bool drive =
      name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
  return drive || name.find('\\') != std::string::npos;
}

// The extension of the last component, upper case, with its dot ("" for none).
std::string extension_of(const std::string& name) {
  const size_t slash = name.find_last_of("\\:");
  const size_t dot = name.rfind('.');
  // A dot before the last '\' or ':' belongs to a directory: "C:\A.B\X" has no extension, while
  // "x.bat" gives ".BAT".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return upper_case(name.substr(dot));
}

std::string without_extension(const std::string& name) {
  // Removes as many characters as the extension has: "scan.exe" becomes "scan".
  return name.substr(0, name.size() - extension_of(name).size());
}

std::vector<std::string> candidates(const std::string& name) {
  // A name that already has an extension is its only candidate, so "A.TXT" never tries
  // "A.TXT.COM".
  if (!extension_of(name).empty()) return {name};
  std::vector<std::string> names;
  for (const char* ext : kProgramExtensions) names.push_back(name + ext);
  return names;
}

std::vector<std::string> split_blanks(const std::string& text) {
  // Override commands are split the same way as command lines, so any redirection in them is
  // dropped from the words.
  return split_command_line(text).words;
}

ResolvedProgram host_program(std::vector<std::string> command) {
  ResolvedProgram p;
  p.kind = ResolvedProgram::Kind::kHostProgram;
  p.command = std::move(command);
  return p;
}

// A found file: a batch file (interpreted, or run as a script after "#!") or a program.
ResolvedProgram found_file(const std::string& host_path, const std::string& name) {
  // The DOS candidate's extension decides, not the host file's spelling.
  if (extension_of(name) != ".BAT") return host_program({host_path});
  std::vector<std::string> script = script_command(host_path);
  // A .BAT whose first line starts with "#!" runs its interpreter on the host instead of being
  // interpreted.
  if (!script.empty()) return host_program(std::move(script));
  ResolvedProgram p;
  p.kind = ResolvedProgram::Kind::kBatchFile;
  p.batch_path = host_path;
  return p;
}

ResolvedProgram by_dos_path(const std::string& name, DosFileSystem& files) {
  for (const std::string& candidate : candidates(name)) {
    try {
      // The first existing candidate wins.
      if (files.file_exists(candidate)) return found_file(files.host_path(candidate), candidate);
    } catch (const RunTimeError&) {
      // A run-time error on any candidate ends the search without trying the remaining extensions.
      return {};  // an unmapped drive or a refused path names no program
    }
  }
  return {};
}

// Nothing when there is no override; an override that names no runnable program replaces
// the program all the same (it resolves to "not found").
std::optional<ResolvedProgram> by_override(const std::string& upper_base,
                                           const HostConfig& config) {
  for (const auto& [key, command] : config.programs) {
    // Keys compare without regard to case; the first match in config.programs' iteration order
    // decides.
    if (upper_case(key) != upper_base) continue;
    std::vector<std::string> words = split_blanks(command);
    // An empty command or a first word not on the host PATH yields the empty ResolvedProgram, the
    // same value the other lookups return for not found.
    if (words.empty()) return ResolvedProgram();
    words[0] = find_on_host_path(words[0]);
    if (words[0].empty()) return ResolvedProgram();
    return host_program(std::move(words));
  }
  return std::nullopt;
}

bool is_plain_file(const fs::path& path) {
  struct stat st;
  // stat follows symbolic links; only regular files count, so a directory named like a program is
  // skipped.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The entry of `dir` named `name` without regard to case: an exact match first, else the
// first in byte order.
std::string entry_named(const std::string& dir, const std::string& name) {
  // The exact-case check avoids listing the directory in the common case.
  if (is_plain_file(fs::path(dir) / name)) return name;
  std::vector<std::string> matches;
  std::error_code ec;
  // With the error_code form, a missing or unreadable directory yields no entries instead of
  // throwing.
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string entry_name = entry.path().filename().string();
    if (upper_case(entry_name) == upper_case(name) && is_plain_file(entry.path()))
      matches.push_back(entry_name);
  }
  if (matches.empty()) return {};
  // Byte order puts upper case before lower case, so between "Scan" and "scan" the result is
  // "Scan".
  return *std::min_element(matches.begin(), matches.end());
}

ResolvedProgram by_search_dirs(const std::string& name, const HostConfig& config) {
  // Directories form the outer loop, so every extension is tried in the first directory before the
  // next directory is searched.
  for (const std::string& dir : config.tool_search) {
    for (const std::string& candidate : candidates(name)) {
      const std::string found = entry_named(dir, candidate);
      // found_file receives the candidate rather than the host name, so a host file "scan.bat"
      // that matched "SCAN.BAT" is still a batch file.
      if (!found.empty()) return found_file((fs::path(dir) / found).string(), candidate);
    }
  }
  return {};
}

ResolvedProgram by_stand_in(const std::string& name, const StandInLookup& stand_ins) {
  const std::string ext = extension_of(name);
  if (!stand_ins || !(ext.empty() || ext == ".EXE" || ext == ".COM")) return {};
  ResolvedProgram p;
  // The lookup key is upper case without the extension: "pkunzip.exe" asks for "PKUNZIP".
  p.stand_in = stand_ins(upper_case(without_extension(name)));
  // When the lookup returns null, the kind keeps its default, which found() treats as not found.
  if (p.stand_in) p.kind = ResolvedProgram::Kind::kStandIn;
  return p;
}

ResolvedProgram by_host_path(const std::string& name) {
  // The host PATH is searched in lower case; "PKUNZIP.EXE" tries "pkunzip.exe" first, then
  // "pkunzip".
  std::string path = find_on_host_path(lower_case(name));
  const std::string ext = extension_of(name);
  if (path.empty() && (ext == ".EXE" || ext == ".COM"))
    path = find_on_host_path(lower_case(without_extension(name)));
  if (path.empty()) return {};
  return host_program({path});
}

bool found(const ResolvedProgram& p) {
  return p.kind != ResolvedProgram::Kind::kNotFound;
}

}  // namespace

ResolvedProgram resolve_program(const std::string& name, const HostConfig& config,
                                DosFileSystem& files, const StandInLookup& stand_ins) {
  // Host-side names are never DOS program names ('/' is the switch character).
  if (name.empty() || name.find('/') != std::string::npos) return {};
  if (is_dos_path(name)) return by_dos_path(name, files);
  const std::string ext = extension_of(name);
  // .BAT keeps its extension in the override key, so "X.BAT" and "X" are separate overrides, while
  // "SCAN.EXE" and "SCAN" both look up "SCAN".
  const std::string base = upper_case(ext == ".BAT" ? name : without_extension(name));
  // Any matching override ends resolution, even one that resolved to not found.
  if (std::optional<ResolvedProgram> p = by_override(base, config)) return *p;
  if (ResolvedProgram p = by_search_dirs(name, config); found(p)) return p;
  if (ResolvedProgram p = by_stand_in(name, stand_ins); found(p)) return p;
  return by_host_path(name);
}

std::vector<std::string> script_command(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  std::string first;
  // A file that cannot be opened, an empty file, or a first line without "#!" gives no script
  // command.
  if (!std::getline(in, first) || first.rfind("#!", 0) != 0) return {};
  // Binary mode keeps the CR of a CRLF line, so it is removed here.
  if (!first.empty() && first.back() == '\r') first.pop_back();  // written on DOS
  std::string rest = first.substr(2);
  const size_t start = rest.find_first_not_of(" \t");
  // "#!" followed only by blanks gives no command, so found_file interprets the file as a batch
  // file.
  if (start == std::string::npos) return {};
  rest = rest.substr(start);
  const size_t blank = rest.find_first_of(" \t");
  // Only the first word is the interpreter; everything after it, trimmed, becomes one argument:
  // "#! /bin/sh -e -x" gives {"/bin/sh", "-e -x", host_path}.
  std::vector<std::string> command{rest.substr(0, blank)};
  if (blank != std::string::npos) {
    const size_t arg = rest.find_first_not_of(" \t", blank);
    // end cannot be npos here, because a non-blank character exists at arg.
    const size_t end = rest.find_last_not_of(" \t");
    if (arg != std::string::npos) command.push_back(rest.substr(arg, end - arg + 1));
  }
  // The script's own path always comes last, after the interpreter and its optional argument.
  command.push_back(host_path);
  return command;
}

}  // namespace upsift
