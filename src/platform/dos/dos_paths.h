// DOS paths over the host's directories: the drive map, the current drive and directories,
// and the case-blind lookup that turns "C:\UPWORK1\X123" into a host path.
//
// Used by the POSIX file system only; everything above the platform sees DOS paths alone.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace upsift {

/// A DOS path taken apart. `parts` never holds "", "." or "..".
struct DosPathParts {
  char drive = 'C';
  bool absolute = false;  // began with "\" (after the drive)
  std::vector<std::string> parts;
};

/// Splits a DOS path; "\" and "/" both separate. Raises 64 for an empty path, a "." or ".."
/// component, a component over 255 bytes or a NUL byte. `current_drive` fills a missing
/// drive letter.
DosPathParts parse_dos_path(const std::string& path, char current_drive);

/// A DOS path resolved against the host: the names as they stand on disk where they exist,
/// as written where they do not.
struct ResolvedPath {
  char drive = 'C';
  std::vector<std::string> parts;
  std::string host;  // the host path
};

class DosPaths {
 public:
  /// `drives` maps letters (either case) to host directories.
  explicit DosPaths(const std::map<char, std::string>& drives);

  bool mapped(char drive) const;
  /// The host directory of a mapped drive (68 when unmapped).
  const std::string& host_root(char drive) const;

  /// Resolves against the current directory of the path's drive. Raises 64 and 68.
  ResolvedPath resolve(const std::string& dos_path) const;
  /// "X:\A\B" for a resolved path.
  static std::string dos_text(char drive, const std::vector<std::string>& parts);

  /// The drive and names of a host path under the drive with the longest matching
  /// directory; nothing for a relative path, one with "..", or one outside every drive.
  std::optional<ResolvedPath> from_host(const std::string& host_path) const;

  /// A drive letter for host directory `host_dir` for the rest of the run: the drive that
  /// already maps exactly it, else the first unmapped letter from Z: down to D:; nothing
  /// when every letter is taken.
  std::optional<char> spare_drive_for(const std::string& host_dir);

  char current_drive() const { return current_drive_; }
  void set_current_drive(char drive) { current_drive_ = drive; }
  const std::vector<std::string>& current_dir(char drive) const;
  void set_current_dir(char drive, std::vector<std::string> parts);

 private:
  struct Drive {
    std::string dir;   // as configured, without a trailing slash ("/" stays "/")
    std::string real;  // its realpath, to place paths the kernel reports (getcwd)
  };
  std::map<char, Drive> drives_;
  std::map<char, std::vector<std::string>> current_dirs_;
  char current_drive_ = 'C';
};

/// The name of `want` inside host directory `dir`: an exact match first, else the first
/// case-blind match in byte order; `want` itself when nothing matches. `found` tells which.
std::string match_host_name(const std::string& dir, const std::string& want, bool& found);

/// Joins a host directory and a name with one slash.
std::string host_join(const std::string& dir, const std::string& name);

}  // namespace upsift
