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
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unordered_map>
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

// The names handled in one go: a directory is read in batches of this many, closed, and
// the batch handled (each entry moved or removed) before it is read again, so no list of a
// whole directory is held. It is never read while entries are moved out of it: a directory
// changed while it is read may yield an entry twice or not at all.
constexpr size_t kBatch = 256;

// Up to kBatch names of `dir`, leaving out those in `skip`.
std::vector<std::string> next_batch(const std::string& dir, const std::vector<std::string>& skip) {
  std::vector<std::string> names;
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) return names;
  while (names.size() < kBatch) {
    dirent* entry = readdir(handle);
    if (entry == nullptr) break;
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (std::find(skip.begin(), skip.end(), name) != skip.end()) continue;
    names.push_back(std::move(name));
  }
  closedir(handle);
  return names;
}

// True when nothing stands under `path` any more.
bool gone(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) != 0 && errno == ENOENT;
}

// Adds up the bytes of every regular file the tool wrote, without following links, and
// opens every directory to this process on the way down (nothing is moved meanwhile).
int64_t measure(const std::string& dir) {
  int64_t total = 0;
  std::vector<std::string> subdirs;
  if (DIR* handle = opendir(dir.c_str())) {
    while (dirent* entry = readdir(handle)) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      struct stat info;
      if (fstatat(dirfd(handle), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (S_ISDIR(info.st_mode)) {
        fchmodat(dirfd(handle), entry->d_name, 0700, 0);
        subdirs.push_back(dir + "/" + name);
      } else if (S_ISREG(info.st_mode)) {
        total += info.st_size;
      }
    }
    closedir(handle);
  }
  for (const std::string& sub : subdirs) total += measure(sub);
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

// The entries of the target, read once per extraction (looking each member up again would
// read the whole directory once per member), kept as case-blind hashes. Where a hash hits,
// the existing spelling is looked up on the disk: the name itself first, then, for the
// names of one batch together, one read of the target. So a hostile archive of many
// variants of names costs one read of the target per batch, never one per member.
class TargetNames {
 public:
  explicit TargetNames(std::string dir) : dir_(std::move(dir)) {
    if (DIR* handle = opendir(dir_.c_str())) {
      while (dirent* entry = readdir(handle)) hashes_.insert(entry->d_name);
      closedir(handle);
    }
  }
  // Called for the names of a batch before any of them is moved: finds the spellings of
  // those whose hash hits but which are not on the disk as they are spelled.
  void look_up(const std::vector<std::string>& names) {
    spellings_.clear();
    std::unordered_set<std::string> pending;
    for (const std::string& name : names) {
      if (!name.empty() && hashes_.contains(name) && !on_disk(name)) {
        pending.insert(upper_case(name));
      }
    }
    if (pending.empty()) return;
    if (DIR* handle = opendir(dir_.c_str())) {
      while (dirent* entry = readdir(handle)) {
        std::string key = upper_case(entry->d_name);
        if (pending.count(key) > 0) spellings_.emplace(std::move(key), entry->d_name);
      }
      closedir(handle);
    }
  }
  // An existing entry's own spelling when one matches without regard to case, so DOS never
  // sees two files of one name.
  std::string spelling(const std::string& name) const {
    if (!hashes_.contains(name) || on_disk(name)) return name;
    auto found = spellings_.find(upper_case(name));
    return found == spellings_.end() ? name : found->second;
  }
  void add(const std::string& name) {
    hashes_.insert(name);
    spellings_[upper_case(name)] = name;
  }

 private:
  bool on_disk(const std::string& name) const {
    struct stat info;
    return lstat((dir_ + "/" + name).c_str(), &info) == 0;
  }

  std::string dir_;
  NameFilter hashes_;                                       // a hit is confirmed on the disk
  std::unordered_map<std::string, std::string> spellings_;  // of the current batch only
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

// Where entries that must not be removed yet are put out of the walk's way: a file with
// more than one link keeps its links (removing one would leave another with a single link,
// which would then be taken for a plain file). Made on first use, inside the private
// directory, under numbered names so nothing in it is ever replaced.
class SetAside {
 public:
  explicit SetAside(const std::string& scratch) : scratch_(scratch) {}
  bool put(const std::string& path) {
    if (dir_.empty()) {
      std::string pattern = scratch_ + "/.upsift-aside-XXXXXX";
      if (mkdtemp(pattern.data()) == nullptr) return false;
      dir_ = pattern;
      base_ = dir_.substr(dir_.rfind('/') + 1);
    }
    return rename(path.c_str(), (dir_ + "/" + std::to_string(count_++)).c_str()) == 0;
  }
  // True for the directory itself, which the walk of the private directory passes over.
  bool is_own(const std::string& dir, const std::string& entry) const {
    return !base_.empty() && dir == scratch_ && entry == base_;
  }

 private:
  std::string scratch_, dir_, base_;
  size_t count_ = 0;
};

// Moves the single-link regular files under `dir` whose base names are wanted into the
// target, in the order the tree is walked: of two members of one name the later one stands.
// Every entry handled is gone from `dir` afterwards (moved, removed or set aside), so the
// next read of it yields only what is left; an entry that cannot be taken away is passed
// over from then on, and a directory with a batch of such entries is left as it stands.
void move_wanted(const std::string& dir, const ExtractRequest& request, TargetNames& existing,
                 SetAside& aside, ExtractResult& result) {
  std::vector<std::string> stuck;
  while (stuck.size() < kBatch) {
    const std::vector<std::string> batch = next_batch(dir, stuck);
    if (batch.empty()) return;
    std::vector<std::string> moving(batch.size());  // the base name each entry lands under
    for (size_t i = 0; i < batch.size(); ++i) {
      if (aside.is_own(dir, batch[i])) continue;
      std::string path = dir + "/" + batch[i];
      struct stat info;
      if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
        continue;
      }
      std::string base = member_base_name(batch[i]);
      if (!acceptable_name(base)) continue;
      if (request.wanted ? request.wanted(base) : member_matches(base, request.patterns)) {
        moving[i] = std::move(base);
      }
    }
    existing.look_up(moving);
    for (size_t i = 0; i < batch.size(); ++i) {
      if (aside.is_own(dir, batch[i])) {
        stuck.push_back(batch[i]);
        continue;
      }
      std::string path = dir + "/" + batch[i];
      struct stat info;
      if (lstat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
          move_wanted(path, request, existing, aside, result);
          remove_tree(path);
          existing.look_up(moving);  // the walk below looked up its own names
        } else if (!moving[i].empty() && move_one(path, moving[i], request.target_dir, existing)) {
          ++result.landed;
          continue;  // renamed away, so not to be looked for again
        } else if (S_ISREG(info.st_mode) && info.st_nlink > 1) {
          aside.put(path);
        } else {
          unlink(path.c_str());
        }
      }
      if (!gone(path)) stuck.push_back(batch[i]);
    }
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
  SetAside aside(scratch.path());
  move_wanted(scratch.path(), request, existing, aside, result);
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
  // In batches, each removed before the directory is read again; an entry that stays is
  // passed over, and a batch of them ends the attempt.
  std::vector<std::string> stuck;
  while (stuck.size() < kBatch) {
    const std::vector<std::string> batch = next_batch(host_path, stuck);
    if (batch.empty()) break;
    for (const std::string& name : batch) {
      remove_tree(host_path + "/" + name);
      if (!gone(host_path + "/" + name)) stuck.push_back(name);
    }
  }
  rmdir(host_path.c_str());
}

}  // namespace upsift
