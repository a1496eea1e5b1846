// Extraction into a private directory, then a careful move of plain files into the target.
#include "platform/stand_ins/safe_extract.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "base/ascii.h"
#include "platform/stand_ins/stand_in_support.h"

namespace upsift {
namespace {

// Lowers this process's file size limit while a tool runs: the tool inherits it, so a
// member that inflates past the limit stops there (SIGXFSZ or EFBIG) instead of filling
// the disk before the total can be checked.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(int64_t bytes) {
    if (bytes <= 0 || getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
    rlimit lowered = saved_;
    rlim_t wanted = static_cast<rlim_t>(bytes) + 1;
    if (lowered.rlim_max != RLIM_INFINITY && wanted > lowered.rlim_max) wanted = lowered.rlim_max;
    if (lowered.rlim_cur != RLIM_INFINITY && wanted > lowered.rlim_cur) return;
    lowered.rlim_cur = wanted;
    active_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~ScopedFileSizeLimit() {
    if (active_) setrlimit(RLIMIT_FSIZE, &saved_);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  bool active_ = false;
};

struct Candidate {
  std::string path;  // inside the private directory
  std::string name;  // base name to give it in the target
};

// Walks the private tree without following links; collects the single-link regular files
// and adds up the bytes of every regular file the tool wrote.
void collect(const std::string& dir, std::vector<Candidate>& found, int64_t& total) {
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) return;
  std::vector<std::string> names;
  while (dirent* entry = readdir(handle)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(handle);
  for (const std::string& name : names) {
    std::string path = dir + "/" + name;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      chmod(path.c_str(), 0700);
      collect(path, found, total);
    } else if (S_ISREG(info.st_mode)) {
      total += info.st_size;
      if (info.st_nlink == 1) found.push_back({path, member_base_name(name)});
    }
  }
}

// The name a member takes in the target: an existing entry's own spelling when one matches
// without regard to case, so DOS never sees two files of one name.
std::string target_name(const std::string& target_dir, const std::string& name) {
  std::string chosen = name;
  DIR* handle = opendir(target_dir.c_str());
  if (handle == nullptr) return chosen;
  while (dirent* entry = readdir(handle)) {
    if (equal_ignoring_case(entry->d_name, name)) {
      chosen = entry->d_name;
      break;
    }
  }
  closedir(handle);
  return chosen;
}

bool move_one(const Candidate& candidate, const std::string& target_dir, std::string& landed) {
  std::string name = target_name(target_dir, candidate.name);
  std::string target = target_dir + "/" + name;
  struct stat existing;
  if (lstat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) return false;
  chmod(candidate.path.c_str(), 0644);
  if (rename(candidate.path.c_str(), target.c_str()) != 0) return false;
  landed = name;
  return true;
}

bool acceptable_name(const std::string& name) {
  return !name.empty() && name[0] != '.';
}

}  // namespace

int ExtractResult::exit_code() const {
  if (over_limit) return 3;
  if (!tool_ok) return 2;
  return extracted.empty() ? 1 : 0;
}

ExtractResult safe_extract(const ExtractRequest& request,
                           const std::function<bool(const std::string& private_dir)>& tool) {
  ExtractResult result;
  struct stat info;
  if (stat(request.target_dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return result;
  PrivateDir scratch(request.target_dir);
  if (scratch.path().empty()) return result;
  {
    ScopedFileSizeLimit limit(request.limit_bytes);
    result.tool_ok = tool(scratch.path());
  }
  std::vector<Candidate> found;
  int64_t total = 0;
  collect(scratch.path(), found, total);
  if (request.limit_bytes > 0 && total > request.limit_bytes) {
    result.over_limit = true;
    return result;
  }
  for (const Candidate& candidate : found) {
    if (!acceptable_name(candidate.name)) continue;
    if (!member_matches(candidate.name, request.patterns)) continue;
    std::string landed;
    if (move_one(candidate, request.target_dir, landed)) result.extracted.push_back(landed);
  }
  return result;
}

PrivateDir::PrivateDir(const std::string& parent) {
  std::string pattern = parent + "/.upsift-extract-XXXXXX";
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

PrivateDir::~PrivateDir() {
  if (!path_.empty()) remove_tree(path_);
}

void remove_tree(const std::string& host_path) {
  struct stat info;
  if (lstat(host_path.c_str(), &info) != 0) return;
  if (!S_ISDIR(info.st_mode)) {
    unlink(host_path.c_str());
    return;
  }
  chmod(host_path.c_str(), 0700);
  if (DIR* handle = opendir(host_path.c_str())) {
    std::vector<std::string> names;
    while (dirent* entry = readdir(handle)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(handle);
    for (const std::string& name : names) remove_tree(host_path + "/" + name);
  }
  rmdir(host_path.c_str());
}

}  // namespace upsift
