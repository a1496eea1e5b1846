// Safe extraction: whatever an archive holds and whatever the Linux tool does with it,
// only plain files land in the target directory, without their paths.
//
// The tool extracts into a fresh private directory (hidden, mode 0700, inside the target so
// the files can be moved without copying). Afterwards only regular files with a single link
// whose names match are moved into the target, under their base names, replacing a file of
// the same name (compared without regard to case). Links, devices, FIFOs, directories and
// names beginning with "." stay behind, and the private directory is removed with all it
// holds. The limit counts the whole extraction: while the tool runs, the private directory
// is measured every few milliseconds, and once it holds more than the limit it is removed
// under the tool (which can then create nothing more) and the extraction fails with
// nothing moved; no single file the tool writes may grow past the limit either.
// Moving keeps the modification time the tool gave each file: the member's stored date.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace upsift {

struct ExtractRequest {
  std::string target_dir;             // host directory the members land in
  std::vector<std::string> patterns;  // DOS wildcards on the members' base names; empty = all
  /// When set, decides instead of `patterns` which base names are kept.
  std::function<bool(const std::string& base_name)> wanted;
  int64_t limit_bytes = 0;  // most bytes the tool may write; 0 = no limit
};

struct ExtractResult {
  bool tool_ok = false;     // the tool ran and reported no damage
  bool over_limit = false;  // the tool wrote more than the limit
  size_t landed = 0;        // the files moved into the target

  /// 0 when the tool reported no damage, the limit held and at least one member landed.
  int exit_code() const;
};

/// Runs `tool` with the path of a fresh private directory to extract into (returning
/// whether the tool reported success), then moves the matching plain files into the target
/// as described above. A target that does not exist fails without running the tool.
ExtractResult safe_extract(const ExtractRequest& request,
                           const std::function<bool(const std::string& private_dir)>& tool);

/// A private directory inside `parent`, removed with everything in it (links are removed,
/// never followed) when the object goes.
class PrivateDir {
 public:
  explicit PrivateDir(const std::string& parent);
  ~PrivateDir();
  PrivateDir(const PrivateDir&) = delete;
  PrivateDir& operator=(const PrivateDir&) = delete;
  /// "" when the directory could not be made.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

/// Removes a directory tree without following any link in it.
void remove_tree(const std::string& host_path);

}  // namespace upsift
