// DOS path parsing, the drive map and the case-blind lookup of names on the host.
//
// A DOS program names files in any case; the host keeps the case it was given. Each
// component is looked up in its directory: the exact name wins, else the first name equal
// without regard to case in byte order (a fixed choice when two host names differ only in
// case). A name that does not exist keeps the case written, so new files get the names
// the program gives them.
#include "platform/dos/dos_paths.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "base/ascii.h"
#include "platform/host/run_time_error.h"

namespace upsift {
namespace {

constexpr size_t kMaxComponent = 255;

std::string strip_trailing_slashes(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// Splits a host path at slashes, dropping empty and "." parts; nothing when a part is "..".
std::optional<std::vector<std::string>> host_parts(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    start = end + 1;
  }
  return parts;
}

// The parts of `path` below `dir` when `dir` is a whole-component prefix of it.
std::optional<std::vector<std::string>> below(const std::vector<std::string>& dir,
                                              const std::vector<std::string>& path) {
  if (dir.size() > path.size()) return std::nullopt;
  for (size_t i = 0; i < dir.size(); ++i) {
    if (dir[i] != path[i]) return std::nullopt;
  }
  return std::vector<std::string>(path.begin() + dir.size(), path.end());
}

}  // namespace

DosPathParts parse_dos_path(const std::string& path, char current_drive) {
  if (path.empty()) throw RunTimeError(64, "empty path");
  if (path.find('\0') != std::string::npos) throw RunTimeError(64, path);
  DosPathParts out;
  out.drive = current_drive;
  size_t pos = 0;
  if (path.size() >= 2 && path[1] == ':') {
    const char d = upper_char(path[0]);
    if (d < 'A' || d > 'Z') throw RunTimeError(64, path);
    out.drive = d;
    pos = 2;
  }
  out.absolute = pos < path.size() && (path[pos] == '\\' || path[pos] == '/');
  while (pos < path.size()) {
    size_t end = path.find_first_of("\\/", pos);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(pos, end - pos);
    if (part == "." || part == ".." || part.size() > kMaxComponent) throw RunTimeError(64, path);
    if (!part.empty()) out.parts.push_back(std::move(part));
    pos = end + 1;
  }
  return out;
}

std::string host_join(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string match_host_name(const std::string& dir, const std::string& want, bool& found) {
  struct stat st;
  found = lstat(host_join(dir, want).c_str(), &st) == 0;
  if (found) return want;
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.c_str()), closedir);
  if (!d) return want;
  std::string best;
  while (const dirent* e = readdir(d.get())) {
    const std::string name = e->d_name;
    if (equal_ignoring_case(name, want) && (!found || name < best)) {
      best = name;
      found = true;
    }
  }
  return found ? best : want;
}

DosPaths::DosPaths(const std::map<char, std::string>& drives) {
  for (const auto& [letter, dir] : drives) {
    Drive drive{strip_trailing_slashes(dir), {}};
    char buf[PATH_MAX];
    if (realpath(drive.dir.c_str(), buf) != nullptr) drive.real = buf;
    drives_[upper_char(letter)] = drive;
  }
}

bool DosPaths::mapped(char drive) const {
  return drives_.count(upper_char(drive)) != 0;
}

const std::string& DosPaths::host_root(char drive) const {
  const auto it = drives_.find(upper_char(drive));
  if (it == drives_.end()) throw RunTimeError(68, std::string(1, drive) + ":");
  return it->second.dir;
}

const std::vector<std::string>& DosPaths::current_dir(char drive) const {
  static const std::vector<std::string> kRoot;
  const auto it = current_dirs_.find(upper_char(drive));
  return it == current_dirs_.end() ? kRoot : it->second;
}

void DosPaths::set_current_dir(char drive, std::vector<std::string> parts) {
  current_dirs_[upper_char(drive)] = std::move(parts);
}

ResolvedPath DosPaths::resolve(const std::string& dos_path) const {
  const DosPathParts parsed = parse_dos_path(dos_path, current_drive_);
  ResolvedPath out;
  out.drive = parsed.drive;
  out.host = host_root(parsed.drive);
  std::vector<std::string> wanted;
  if (!parsed.absolute) wanted = current_dir(parsed.drive);
  wanted.insert(wanted.end(), parsed.parts.begin(), parsed.parts.end());
  // Once a component is missing, nothing below it can exist: keep the rest as written.
  bool parent_exists = true;
  for (const std::string& want : wanted) {
    bool found = false;
    const std::string name = parent_exists ? match_host_name(out.host, want, found) : want;
    parent_exists = found;
    out.host = host_join(out.host, name);
    out.parts.push_back(name);
  }
  return out;
}

std::string DosPaths::dos_text(char drive, const std::vector<std::string>& parts) {
  std::string text{drive, ':'};
  if (parts.empty()) return text + "\\";
  for (const std::string& part : parts) text += "\\" + part;
  return text;
}

std::optional<char> DosPaths::spare_drive_for(const std::string& host_dir) {
  const std::string dir = strip_trailing_slashes(host_dir);
  for (const auto& [letter, drive] : drives_) {
    if (drive.dir == dir) return letter;
  }
  for (char letter = 'Z'; letter >= 'D'; --letter) {
    if (drives_.count(letter) != 0) continue;
    Drive drive{dir, {}};
    char buf[PATH_MAX];
    if (realpath(drive.dir.c_str(), buf) != nullptr) drive.real = buf;
    drives_[letter] = drive;
    return letter;
  }
  return std::nullopt;
}

std::optional<ResolvedPath> DosPaths::from_host(const std::string& host_path) const {
  if (host_path.empty() || host_path[0] != '/') return std::nullopt;
  const auto path = host_parts(host_path);
  if (!path) return std::nullopt;
  std::optional<ResolvedPath> best;
  size_t best_depth = 0;
  for (const auto& [letter, drive] : drives_) {
    for (const std::string* dir : {&drive.dir, &drive.real}) {
      if (dir->empty()) continue;
      const auto dir_parts = host_parts(*dir);
      if (!dir_parts) continue;
      const auto rest = below(*dir_parts, *path);
      if (!rest || (best && dir_parts->size() <= best_depth)) continue;
      // A host name holding a backslash has no DOS spelling.
      bool representable = true;
      for (const std::string& p : *rest) representable &= p.find('\\') == std::string::npos;
      if (!representable) continue;
      best_depth = dir_parts->size();
      best = ResolvedPath{letter, *rest, host_path};
    }
  }
  return best;
}

}  // namespace upsift
