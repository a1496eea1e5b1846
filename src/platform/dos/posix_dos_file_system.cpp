// The real DOS file system: DOS paths resolved onto the host's directories, one POSIX call
// per operation, host failures turned into the classic run-time error codes.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <fstream>
#include <limits>
#include <utility>

#include "base/ascii.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/posix_text_reader.h"
#include "platform/host/run_time_error.h"

namespace upsift {
namespace {

constexpr int kPathAccess = 75;  // path/file access error
constexpr int kFileNotFound = 53;
constexpr int kAlreadyExists = 58;
constexpr int kDiskFull = 61;
constexpr int kRenameAcrossDisks = 74;

bool is_dir(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string parent_of(const std::string& host) {
  const size_t slash = host.find_last_of('/');
  return slash == 0 ? "/" : host.substr(0, slash);
}

// A missing file in a missing directory is "path not found", as DOS reports it.
[[noreturn]] void throw_file_errno(int err, const std::string& dos, const std::string& host) {
  if (err == ENOENT && !is_dir(parent_of(host))) throw RunTimeError(76, dos);
  throw_errno(err, dos);
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  // Closes now, reporting the error a delayed write can surface only here.
  int close() { return ::close(release()) == 0 ? 0 : errno; }

 private:
  int fd_;
};

// An flock held through an open descriptor: closing it releases the lock, and so does the
// end of the process, however it ends.
struct FlockHeld : HeldLock {
  explicit FlockHeld(int descriptor) : fd(descriptor) {}
  Fd fd;
};

constexpr int64_t kLockPollMs = 50;

void write_all(int fd, const std::string& bytes, const std::string& dos) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw_errno(errno, dos);
    done += static_cast<size_t>(n);
  }
}

// How deep emptying a directory goes: one descriptor stays open per level.
constexpr int kMaxEmptyDepth = 256;

std::vector<std::string> entry_names(int dir_fd) {
  std::vector<std::string> names;
  const int listing = fcntl(dir_fd, F_DUPFD_CLOEXEC, 0);
  if (listing < 0) return names;
  DIR* d = fdopendir(listing);
  if (d == nullptr) {
    ::close(listing);
    return names;
  }
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  return names;
}

bool remove_entries(int dir_fd, dev_t device, int depth);

// Empties and removes one subdirectory, reached through its parent's descriptor and opened
// without following a link, so a link put in its place is never entered.
bool remove_subdir(int parent_fd, const std::string& name, dev_t device, int depth) {
  if (depth >= kMaxEmptyDepth) return false;
  // A tool may leave a directory it cannot be entered or emptied through.
  fchmodat(parent_fd, name.c_str(), 0700, AT_SYMLINK_NOFOLLOW);
  Fd sub(openat(parent_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (sub.get() < 0) return false;
  bool emptied = remove_entries(sub.get(), device, depth + 1);
  sub.close();
  return emptied && unlinkat(parent_fd, name.c_str(), AT_REMOVEDIR) == 0;
}

// Removes every entry of an open directory; links and special files are unlinked, never
// followed, and a mount point (another device) is left alone. False when anything is left.
bool remove_entries(int dir_fd, dev_t device, int depth) {
  bool emptied = true;
  for (const std::string& name : entry_names(dir_fd)) {
    struct stat st;
    if (fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) emptied = false;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      if (st.st_dev != device || !remove_subdir(dir_fd, name, device, depth)) emptied = false;
    } else if (unlinkat(dir_fd, name.c_str(), 0) != 0 && errno != ENOENT) {
      emptied = false;
    }
  }
  return emptied;
}

DosDirEntry entry_of(const std::string& name, const struct stat& st) {
  DosDirEntry e;
  e.name = name;
  e.attribute = static_cast<uint8_t>(0x20 | ((st.st_mode & 0222) == 0 ? 0x01 : 0));
  e.size = static_cast<uint32_t>(std::min<int64_t>(st.st_size, 0x7FFFFFFF));
  std::tm tm{};
  const std::time_t t = st.st_mtime;
  localtime_r(&t, &tm);
  const DosStamp stamp =
      dos_stamp({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec});
  e.date = stamp.date;
  e.time = stamp.time;
  return e;
}

class PosixDosFileSystem : public DosFileSystem {
 public:
  explicit PosixDosFileSystem(const std::map<char, std::string>& drives) : paths_(drives) {
    start_where_the_process_is(drives);
  }

  char current_drive() const override { return paths_.current_drive(); }

  void set_current_drive(char drive) override {
    drive = upper_char(drive);
    const std::string& root = paths_.host_root(drive);
    std::string host = root;
    for (const std::string& part : paths_.current_dir(drive)) host = host_join(host, part);
    // A current directory removed behind our back falls back to the drive's root.
    if (chdir(host.c_str()) != 0) {
      paths_.set_current_dir(drive, {});
      if (chdir(root.c_str()) != 0) throw_errno(errno, std::string(1, drive) + ":", true);
    }
    paths_.set_current_drive(drive);
  }

  std::string current_dir(char drive) const override {
    const char d = drive == 0 ? paths_.current_drive() : drive;
    paths_.host_root(d);  // 68 for an unmapped drive
    return DosPaths::dos_text(d, paths_.current_dir(d)).substr(2);
  }

  void change_dir(const std::string& path) override {
    const ResolvedPath r = paths_.resolve(path);
    struct stat st;
    if (stat(r.host.c_str(), &st) != 0) throw_errno(errno, path, true);
    if (!S_ISDIR(st.st_mode)) throw RunTimeError(76, path);
    if (r.drive == paths_.current_drive() && chdir(r.host.c_str()) != 0) {
      throw_errno(errno, path, true);
    }
    paths_.set_current_dir(r.drive, r.parts);
  }

  bool dir_exists(const std::string& path) override {
    if (path.empty()) return false;
    const DosPathParts parsed = parse_dos_path(path, paths_.current_drive());
    if (!paths_.mapped(parsed.drive)) return false;
    if (parsed.parts.empty()) return true;  // "\", "X:" and "X:\"
    return is_dir(paths_.resolve(path).host);
  }

  void make_dir(const std::string& path) override {
    const ResolvedPath r = paths_.resolve(path);
    if (r.parts.empty()) throw RunTimeError(kPathAccess, path);
    if (mkdir(r.host.c_str(), 0777) != 0) throw_errno(errno, path, true);
  }

  void remove_dir(const std::string& path) override {
    const ResolvedPath r = paths_.resolve(path);
    // DOS will not remove a root or a drive's current directory.
    if (r.parts.empty() || r.parts == paths_.current_dir(r.drive)) {
      throw RunTimeError(kPathAccess, path);
    }
    if (rmdir(r.host.c_str()) != 0) throw_errno(errno, path, true);
  }

  bool empty_dir(const std::string& path) override {
    const ResolvedPath r = paths_.resolve(path);
    if (r.parts.empty()) throw RunTimeError(kPathAccess, path);
    Fd dir(open(r.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) throw_errno(errno, path, true);
    struct stat st;
    if (fstat(dir.get(), &st) != 0) throw_errno(errno, path, true);
    return remove_entries(dir.get(), st.st_dev, 0);
  }

  bool can_open(const std::string& path) override {
    const std::string counted = path.substr(0, 79);
    if (counted.empty()) return false;
    try {
      const ResolvedPath r = paths_.resolve(counted);
      Fd fd(open(r.host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
      struct stat st;
      return fd.get() >= 0 && fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
    } catch (const RunTimeError&) {
      return false;
    }
  }

  bool file_exists(const std::string& path) override {
    struct stat st;
    return stat(paths_.resolve(path).host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }

  std::vector<DosDirEntry> find(const std::string& pattern) override {
    std::vector<DosDirEntry> found;
    visit(pattern, [&found](const DosDirEntry& entry) { found.push_back(entry); });
    std::sort(found.begin(), found.end(),
              [](const DosDirEntry& a, const DosDirEntry& b) { return a.name < b.name; });
    return found;
  }

  void visit(const std::string& pattern,
             const std::function<void(const DosDirEntry&)>& each) override {
    visit_some(pattern, std::numeric_limits<size_t>::max(), each);
  }

  void remove(const std::string& path) override {
    const Search s = split_search(path);
    if (has_wildcard(s.name)) {
      // A batch of names at a time, each batch read before any of it is deleted (a
      // directory changed while it is read may yield an entry twice or not at all), until
      // none is left: a large directory is emptied without holding its list. A file that
      // cannot be deleted raises, so the loop always ends.
      constexpr size_t kBatch = 256;
      for (bool first = true;; first = false) {
        std::vector<std::string> doomed;
        visit_some(path, kBatch, [&doomed](const DosDirEntry& e) { doomed.push_back(e.name); });
        if (doomed.empty()) {
          if (first) throw RunTimeError(kFileNotFound, path);
          return;
        }
        for (const std::string& name : doomed) {
          if (unlink(host_join(s.dir.host, name).c_str()) != 0) throw_errno(errno, path);
        }
      }
    }
    const ResolvedPath r = paths_.resolve(path);
    struct stat st;
    if (lstat(r.host.c_str(), &st) != 0) throw_file_errno(errno, path, r.host);
    if (S_ISDIR(st.st_mode)) throw RunTimeError(kFileNotFound, path);
    if (unlink(r.host.c_str()) != 0) throw_errno(errno, path);
  }

  void copy(const std::string& from, const std::string& to) override {
    const ResolvedPath src = paths_.resolve(from);
    Fd in(open_for_reading(src, from));
    struct stat src_st;
    if (fstat(in.get(), &src_st) != 0) throw_errno(errno, from);
    std::string target = paths_.resolve(to).host;
    if (is_dir(target)) {
      bool found = false;
      target = host_join(target, match_host_name(target, src.parts.back(), found));
    }
    struct stat dst_st;
    if (stat(target.c_str(), &dst_st) == 0 && dst_st.st_dev == src_st.st_dev &&
        dst_st.st_ino == src_st.st_ino) {
      throw RunTimeError(kPathAccess, from + " onto itself");
    }
    Fd out(open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (out.get() < 0) throw_file_errno(errno, to, target);
    try {
      copy_bytes(in.get(), out.get(), to);
      const timespec times[2] = {src_st.st_atim, src_st.st_mtim};
      futimens(out.get(), times);  // DOS COPY keeps the file's date and time
      if (const int err = out.close()) throw_errno(err, to);
    } catch (...) {
      // A half-written copy must not pass for the file.
      unlink(target.c_str());
      throw;
    }
  }

  void rename(const std::string& from, const std::string& to) override {
    const ResolvedPath src = paths_.resolve(from);
    struct stat st;
    if (lstat(src.host.c_str(), &st) != 0) throw_file_errno(errno, from, src.host);
    const ResolvedPath dst = paths_.resolve(to);
    if (dst.host == src.host) return;
    if (renameat2(AT_FDCWD, src.host.c_str(), AT_FDCWD, dst.host.c_str(), RENAME_NOREPLACE) == 0) {
      return;
    }
    int err = errno;
    if (err == EINVAL || err == ENOSYS) {  // a file system without no-replace renames
      if (lstat(dst.host.c_str(), &st) == 0) throw RunTimeError(kAlreadyExists, to);
      err = ::rename(src.host.c_str(), dst.host.c_str()) == 0 ? 0 : errno;
    }
    if (err == 0) return;
    if (err == EEXIST) throw RunTimeError(kAlreadyExists, to);
    if (err == EXDEV) throw RunTimeError(kRenameAcrossDisks, to);
    throw_file_errno(err, from, src.host);
  }

  int64_t file_length(const std::string& path) override {
    const ResolvedPath r = paths_.resolve(path);
    struct stat st;
    if (stat(r.host.c_str(), &st) != 0) throw_file_errno(errno, path, r.host);
    if (!S_ISREG(st.st_mode)) throw RunTimeError(kPathAccess, path);
    return st.st_size;
  }

  void write_file(const std::string& path, const std::string& bytes) override {
    const ResolvedPath r = paths_.resolve(path);
    Fd fd(open(r.host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) throw_file_errno(errno, path, r.host);
    write_all(fd.get(), bytes, path);
    if (const int err = fd.close()) throw_errno(err, path);
  }

  std::unique_ptr<HeldLock> lock(const std::string& path, int64_t wait_ms) override {
    const ResolvedPath r = paths_.resolve(path);
    auto held =
        std::make_unique<FlockHeld>(open(r.host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (held->fd.get() < 0) throw_file_errno(errno, path, r.host);
    for (int64_t waited = 0;; waited += kLockPollMs) {
      if (flock(held->fd.get(), LOCK_EX | LOCK_NB) == 0) return held;
      if (errno != EWOULDBLOCK && errno != EINTR) throw_errno(errno, path);
      if (waited >= wait_ms) return nullptr;
      usleep(kLockPollMs * 1000);
    }
  }

  bool create_new(const std::string& path) override {
    // The name is resolved without regard to case first, so an existing "games1.zip" is
    // found for GAMES1.ZIP; O_EXCL then makes the creation itself the test.
    const ResolvedPath r = paths_.resolve(path);
    Fd fd(open(r.host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() < 0) {
      if (errno == EEXIST) return false;
      throw_file_errno(errno, path, r.host);
    }
    if (const int err = fd.close()) throw_errno(err, path);
    return true;
  }

  void append_file(const std::string& path, const std::string& bytes) override {
    const ResolvedPath r = paths_.resolve(path);
    Fd fd(open(r.host.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    if (fd.get() < 0) throw_file_errno(errno, path, r.host);
    // One write: records appended by several nodes at once never interleave.
    ssize_t n;
    do {
      n = ::write(fd.get(), bytes.data(), bytes.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) throw_errno(errno, path);
    if (static_cast<size_t>(n) != bytes.size()) throw RunTimeError(kDiskFull, path);
    if (const int err = fd.close()) throw_errno(err, path);
  }

  std::string read_file(const std::string& path, size_t n) override {
    Fd fd(open_for_reading(paths_.resolve(path), path));
    std::string out;
    char buf[64 * 1024];
    while (n == 0 || out.size() < n) {
      const size_t want = n == 0 ? sizeof buf : std::min(sizeof buf, n - out.size());
      const ssize_t got = ::read(fd.get(), buf, want);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw_errno(errno, path);
      if (got == 0) break;
      out.append(buf, static_cast<size_t>(got));
    }
    return out;
  }

  std::unique_ptr<TextReader> open_text(const std::string& path) override {
    Fd fd(open_for_reading(paths_.resolve(path), path));
    return make_posix_text_reader(fd.release(), path);
  }

  int64_t free_bytes(char drive) override {
    const std::string& root = paths_.host_root(drive == 0 ? paths_.current_drive() : drive);
    struct statvfs vfs;
    if (statvfs(root.c_str(), &vfs) != 0) return -1;
    return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
  }

  // Every redraw of the status line asks; the kernel composes all of /proc/meminfo for each
  // reading, so a figure younger than a second is shown again.
  int64_t free_memory() override {
    const auto now = std::chrono::steady_clock::now();
    if (memory_read_ && now - memory_read_at_ < std::chrono::seconds(1)) return memory_;
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    int64_t kib = 0;
    std::string unit;
    memory_ = -1;
    while (meminfo >> key >> kib >> unit) {
      if (key == "MemAvailable:") {
        memory_ = kib * 1024;
        break;
      }
    }
    memory_read_ = true;
    memory_read_at_ = now;
    return memory_;
  }

  std::string host_path(const std::string& dos_path) override {
    return paths_.resolve(dos_path).host;
  }

  std::optional<std::string> dos_path_of_host(const std::string& host_path) override {
    const auto r = paths_.from_host(host_path);
    if (!r) return std::nullopt;
    // DOS command lines are split at blanks, so a directory below the drive whose name holds
    // one ("/srv/bbs/my uploads/games.zip" on C = "/srv/bbs") could never be named to an
    // archiver. Such a file is reached through a spare drive mapped to its own directory.
    const bool blank_in_dirs =
        std::any_of(r->parts.begin(), r->parts.end() - (r->parts.empty() ? 0 : 1),
                    [](const std::string& part) { return part.find(' ') != std::string::npos; });
    if (blank_in_dirs) {
      std::string path = host_path;
      while (path.size() > 1 && path.back() == '/') path.pop_back();
      const std::string dir = path.substr(0, path.find_last_of('/') + 1);
      if (auto letter = paths_.spare_drive_for(dir)) {
        return DosPaths::dos_text(*letter, {r->parts.back()});
      }
    }
    return DosPaths::dos_text(r->drive, r->parts);
  }

  std::string full_path(const std::string& dos_path) override {
    const ResolvedPath r = paths_.resolve(dos_path);
    return DosPaths::dos_text(r.drive, r.parts);
  }

 private:
  // A search pattern split into the directory searched and the wildcard for names.
  struct Search {
    ResolvedPath dir;
    std::string name;
  };

  // Hands at most `most` plain files matching the pattern to `each`, as the directory
  // yields them.
  void visit_some(const std::string& pattern, size_t most,
                  const std::function<void(const DosDirEntry&)>& each) {
    const Search s = split_search(pattern);
    if (s.name.empty()) return;
    std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(s.dir.host.c_str()), closedir);
    if (!d) throw_errno(errno, pattern, true);
    size_t handed = 0;
    while (handed < most) {
      const dirent* e = readdir(d.get());
      if (e == nullptr) break;
      const std::string name = e->d_name;
      if (name[0] == '.' || !dos_wildcard_match(s.name, name)) continue;
      struct stat st;
      if (fstatat(dirfd(d.get()), e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
      each(entry_of(name, st));
      ++handed;
    }
  }

  Search split_search(const std::string& pattern) {
    const DosPathParts parsed = parse_dos_path(pattern, paths_.current_drive());
    const size_t start = pattern.size() >= 2 && pattern[1] == ':' ? 2 : 0;
    size_t cut = pattern.find_last_of("\\/");
    cut = (cut == std::string::npos || cut < start) ? start : cut + 1;
    std::string dir = pattern.substr(0, cut);
    if (cut == start) dir = std::string{parsed.drive, ':'} + dir.substr(start);
    Search s{paths_.resolve(dir), pattern.substr(cut)};
    return s;
  }

  // Opens an existing regular file for reading; a directory or a device is 75.
  static int open_for_reading(const ResolvedPath& r, const std::string& dos) {
    const int fd = open(r.host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw_file_errno(errno, dos, r.host);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      throw RunTimeError(kPathAccess, dos);
    }
    return fd;
  }

  static void copy_bytes(int in, int out, const std::string& dos) {
    char buf[64 * 1024];
    for (;;) {
      const ssize_t got = ::read(in, buf, sizeof buf);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw_errno(errno, dos);
      if (got == 0) return;
      write_all(out, std::string(buf, static_cast<size_t>(got)), dos);
    }
  }

  // The current drive and directory begin as the DOS form of the working directory; outside
  // every drive they are the root of C (or of the first drive when C is not mapped), and
  // the working directory moves there so tools run where DOS says they are.
  void start_where_the_process_is(const std::map<char, std::string>& drives) {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) != nullptr) {
      if (const auto here = paths_.from_host(cwd)) {
        paths_.set_current_drive(here->drive);
        paths_.set_current_dir(here->drive, here->parts);
        return;
      }
    }
    if (drives.empty()) return;
    char start = 'C';
    if (!paths_.mapped(start)) start = upper_char(drives.begin()->first);
    paths_.set_current_drive(start);
    if (chdir(paths_.host_root(start).c_str()) != 0) {
      // Nothing to do: the first change of directory reports the problem.
    }
  }

  DosPaths paths_;
  bool memory_read_ = false;
  std::chrono::steady_clock::time_point memory_read_at_;
  int64_t memory_ = -1;
};

}  // namespace

std::unique_ptr<DosFileSystem> make_posix_dos_file_system(
    const std::map<char, std::string>& drives) {
  return std::make_unique<PosixDosFileSystem>(drives);
}

}  // namespace upsift
