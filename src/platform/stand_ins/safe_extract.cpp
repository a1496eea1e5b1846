// Extraction into a private directory, then a careful move of plain files into the target.
#include "platform/stand_ins/safe_extract.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unordered_set>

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

// The names in one directory, read before any of them is moved away: a directory changed
// while it is read may yield an entry twice or not at all.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) return names;
  while (dirent* entry = readdir(handle)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  closedir(handle);
  return names;
}

// Adds up the bytes of every regular file the tool wrote, without following links, and
// opens every directory to this process on the way down.
int64_t measure(const std::string& dir) {
  int64_t total = 0;
  for (const std::string& name : names_in(dir)) {
    std::string path = dir + "/" + name;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      chmod(path.c_str(), 0700);
      total += measure(path);
    } else if (S_ISREG(info.st_mode)) {
      total += info.st_size;
    }
  }
  return total;
}

// The bytes of every regular file under `dir` (links not followed).
int64_t bytes_under(const std::string& dir) {
  int64_t total = 0;
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) return 0;
  std::vector<std::string> subdirs;
  while (dirent* entry = readdir(handle)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info;
    if (fstatat(dirfd(handle), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(info.st_mode)) total += info.st_size;
    if (S_ISDIR(info.st_mode)) subdirs.push_back(dir + "/" + name);
  }
  closedir(handle);
  for (const std::string& sub : subdirs) total += bytes_under(sub);
  return total;
}

// Watches the whole of an extraction while the tool runs: once the private directory holds
// more than the limit, it is removed under the tool. The tool's working directory is then
// gone, so every further member fails to be created; what it still writes into a file it
// has open is bounded by the file size limit. The pace follows the room left: the next look
// comes before even the fastest tool could fill what remains below the limit, so an
// extraction far below it is measured a few times a second and one nearing it every few
// milliseconds. The scan's own cost sets a floor, so a directory of many members is not
// measured more often than it can pay for.
class TotalWatch {
 public:
  TotalWatch(std::string dir, int64_t limit) : dir_(std::move(dir)), limit_(limit) {
    if (limit_ > 0) thread_ = std::thread([this] { watch(); });
  }
  ~TotalWatch() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  TotalWatch(const TotalWatch&) = delete;
  TotalWatch& operator=(const TotalWatch&) = delete;
  bool tripped() const { return tripped_; }

 private:
  // Faster than any archiver inflates onto a disk: 4 GB a second, in bytes a millisecond.
  static constexpr int64_t kFastestBytesPerMs = int64_t{4} << 20;

  void watch() {
    using namespace std::chrono;
    milliseconds pause(5);
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, pause, [this] { return stop_; })) {
      auto began = steady_clock::now();
      int64_t total = bytes_under(dir_);
      if (total > limit_) {
        tripped_ = true;
        take_away();
        return;
      }
      auto spent = duration_cast<milliseconds>(steady_clock::now() - began);
      const milliseconds room((limit_ - total) / kFastestBytesPerMs);
      pause = std::clamp(std::max(room, spent * 4), milliseconds(5), milliseconds(200));
    }
  }
  // The tool may create a file between the listing and the rmdir: try again until gone.
  void take_away() {
    struct stat info;
    for (int attempt = 0; attempt < 1000 && lstat(dir_.c_str(), &info) == 0; ++attempt) {
      chmod(dir_.c_str(), 0);
      remove_tree(dir_);
    }
  }

  std::string dir_;
  int64_t limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::atomic<bool> tripped_{false};
  std::thread thread_;
};

// Compares and hashes names the DOS way, so one stored spelling answers every case of it.
struct CaseBlindHash {
  size_t operator()(const std::string& name) const {
    size_t hash = 14695981039346656037ull;
    for (char c : name)
      hash = (hash ^ static_cast<unsigned char>(upper_char(c))) * 1099511628211ull;
    return hash;
  }
};
struct CaseBlindEqual {
  bool operator()(const std::string& a, const std::string& b) const {
    return equal_ignoring_case(a, b);
  }
};

// The entries of the target, read once per extraction: looking each member up again would
// read the whole directory once per member. Each name is kept once, in its own spelling.
class TargetNames {
 public:
  explicit TargetNames(const std::string& dir) {
    if (DIR* handle = opendir(dir.c_str())) {
      while (dirent* entry = readdir(handle)) names_.emplace(entry->d_name);
      closedir(handle);
    }
  }
  // An existing entry's own spelling when one matches without regard to case, so DOS never
  // sees two files of one name.
  const std::string& spelling(const std::string& name) const {
    auto found = names_.find(name);
    return found == names_.end() ? name : *found;
  }
  void add(const std::string& name) { names_.insert(name); }

 private:
  std::unordered_set<std::string, CaseBlindHash, CaseBlindEqual> names_;
};

bool move_one(const std::string& path, const std::string& base, const std::string& target_dir,
              TargetNames& existing) {
  std::string name = existing.spelling(base);
  std::string target = target_dir + "/" + name;
  struct stat info;
  if (lstat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return false;
  chmod(path.c_str(), 0644);
  if (rename(path.c_str(), target.c_str()) != 0) return false;
  existing.add(name);
  return true;
}

bool acceptable_name(const std::string& name) {
  return !name.empty() && name[0] != '.';
}

// Moves the single-link regular files under `dir` whose base names are wanted into the
// target, in the order the tree is walked: of two members of one name the later one stands.
void move_wanted(const std::string& dir, const ExtractRequest& request, TargetNames& existing,
                 ExtractResult& result) {
  for (const std::string& entry : names_in(dir)) {
    std::string path = dir + "/" + entry;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      move_wanted(path, request, existing, result);
      continue;
    }
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1) continue;
    std::string base = member_base_name(entry);
    if (!acceptable_name(base)) continue;
    bool wanted = request.wanted ? request.wanted(base) : member_matches(base, request.patterns);
    if (!wanted) continue;
    if (move_one(path, base, request.target_dir, existing)) ++result.landed;
  }
}

}  // namespace

int ExtractResult::exit_code() const {
  if (over_limit) return 3;
  if (!tool_ok) return 2;
  return landed == 0 ? 1 : 0;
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
    TotalWatch watch(scratch.path(), request.limit_bytes);
    result.tool_ok = tool(scratch.path());
    if (watch.tripped()) {
      result.over_limit = true;
      return result;
    }
  }
  // The total first, so nothing is moved from an extraction over the limit; then a second
  // walk moves the files one directory at a time, holding no list of the whole archive.
  const int64_t total = measure(scratch.path());
  if (request.limit_bytes > 0 && total > request.limit_bytes) {
    result.over_limit = true;
    return result;
  }
  TargetNames existing(request.target_dir);
  move_wanted(scratch.path(), request, existing, result);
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
