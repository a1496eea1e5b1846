// Verified copies, moves and replacements for the sweep's --apply.
#include "sweep/file_moves.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace upsift::sweep {

namespace fs = std::filesystem;

namespace {

std::string name_of(const std::string& path) {
  return fs::path(path).filename().string();
}

std::string directory_of(const std::string& path) {
  return fs::path(path).parent_path().string();
}

// Loops over short writes, retries when interrupted by a signal, and reports failure on an error
// or on a write that makes no progress; the caller reads errno for the message.
bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// Compares the sizes first, through fstat on the open descriptors. It then reads `a` in chunks of
// up to 64 KiB and reads exactly as many bytes of `b` for each chunk. A file that cannot be opened
// makes the answer false, so a missing file never matches.
bool same_bytes(const std::string& a, const std::string& b) {
  int fa = ::open(a.c_str(), O_RDONLY | O_CLOEXEC);
  int fb = ::open(b.c_str(), O_RDONLY | O_CLOEXEC);
  bool same = fa >= 0 && fb >= 0;
  struct stat sa {
  }, sb{};
  if (same) same = fstat(fa, &sa) == 0 && fstat(fb, &sb) == 0 && sa.st_size == sb.st_size;
  std::vector<char> ba(1 << 16), bb(1 << 16);
  while (same) {
    ssize_t na = ::read(fa, ba.data(), ba.size());
    if (na < 0 && errno == EINTR) continue;
    if (na < 0) {
      same = false;
      break;
    }
    size_t got = 0;
    // Reads of `b` may come back short, so this loop keeps reading until it has as many bytes as
    // the chunk from `a`, or until `b` ends.
    while (got < static_cast<size_t>(na)) {
      ssize_t nb = ::read(fb, bb.data() + got, static_cast<size_t>(na) - got);
      if (nb < 0 && errno == EINTR) continue;
      if (nb <= 0) break;
      got += static_cast<size_t>(nb);
    }
    if (got != static_cast<size_t>(na) || std::memcmp(ba.data(), bb.data(), got) != 0) {
      same = false;
      break;
    }
    // At the end of `a`, `b` must also be at its end. This catches a file that grew after the size
    // check, such as two equal 100-byte files when `b` has since gained byte 101.
    if (na == 0) {
      char extra;
      same = ::read(fb, &extra, 1) == 0;
      break;
    }
  }
  if (fa >= 0) ::close(fa);
  if (fb >= 0) ::close(fb);
  return same;
}

bool verified_copy(const std::string& from, const std::string& to, std::string& error) {
  // O_NOFOLLOW makes opening fail when the source's last component is a symlink, so only the
  // regular file itself is copied.
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) {
    error = "cannot read " + from + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  fstat(in, &st);
  // O_EXCL makes creation fail when `to` exists, so nothing already there is overwritten, and a
  // file this call later unlinks is always one it made.
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                   (st.st_mode & 0777) | 0600);
  if (out < 0) {
    error = errno == EEXIST ? to + " already exists"
                            : "cannot create " + to + ": " + std::strerror(errno);
    ::close(in);
    return false;
  }
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      error = "cannot read " + from + ": " + std::strerror(errno);
      break;
    }
    if (n == 0) break;
    if (!write_all(out, buffer.data(), static_cast<size_t>(n))) {
      ok = false;
      error = "cannot write " + to + ": " + std::strerror(errno);
      break;
    }
  }
  // The copy is synced before the compare, so a matching reread stands for bytes that have reached
  // the disk, not only the page cache.
  if (ok && ::fsync(out) != 0) {
    ok = false;
    error = "cannot write " + to + ": " + std::strerror(errno);
  }
  // close can report a write-back failure that write did not, so its error also fails the copy.
  if (::close(out) != 0 && ok) {
    ok = false;
    error = "cannot write " + to + ": " + std::strerror(errno);
  }
  ::close(in);
  // Both files are reopened and read from the start, so the copy counts as good only when its
  // bytes equal the source's.
  if (ok && !same_bytes(from, to)) {
    ok = false;
    error = "the copy " + to + " does not match " + from;
  }
  // The times are set last because every write before this moved the copy's modification time. On
  // failure the incomplete copy is removed; it is always this call's own file, because of O_EXCL.
  if (ok) {
    // The file's date goes with it: the door's age test and the file base read it.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    utimensat(AT_FDCWD, to.c_str(), times, AT_SYMLINK_NOFOLLOW);
  } else {
    ::unlink(to.c_str());
  }
  return ok;
}

// moved_to is filled in before the copy, so a caller can name the target even when the copy fails.
// When the name is taken there, verified_copy fails with "already exists" and the original is left
// untouched.
bool move_verified(const std::string& file, const std::string& directory, std::string& moved_to,
                   std::string& error) {
  moved_to = (fs::path(directory) / name_of(file)).string();
  if (!verified_copy(file, moved_to, error)) return false;
  // When the original cannot be removed, the copy is removed again, so the file never ends up in
  // both places.
  if (::unlink(file.c_str()) != 0) {
    error = "copied to " + moved_to + " but cannot remove " + file + ": " + std::strerror(errno);
    ::unlink(moved_to.c_str());  // the original stays, so the copy is not needed
    return false;
  }
  return true;
}

// Under the same name, the copy goes into the original's own directory so that rename replaces the
// original in one step on one filesystem, and readers see either the old bytes or the new. The
// sweep's file listing skips the temporary's ".upsift-sweep-" prefix.
bool replace_verified(const std::string& original, const std::string& changed,
                      const std::string& new_name, std::string& error) {
  const std::string dir = directory_of(original);
  if (new_name == name_of(original)) {
    const std::string temporary = (fs::path(dir) / (".upsift-sweep-" + new_name)).string();
    if (!verified_copy(changed, temporary, error)) return false;
    if (std::rename(temporary.c_str(), original.c_str()) != 0) {
      error = "cannot replace " + original + ": " + std::strerror(errno);
      ::unlink(temporary.c_str());
      return false;
    }
    return true;
  }
  // Under a new name, verified_copy refuses an existing target. For example, keep.arj converted to
  // keep.zip fails and leaves both files as they were when keep.zip already exists.
  const std::string target = (fs::path(dir) / new_name).string();
  if (!verified_copy(changed, target, error)) return false;
  // When the original cannot be removed, the new file is kept and the error names both paths, so
  // the caller knows two versions now stand side by side.
  if (::unlink(original.c_str()) != 0) {
    error = "wrote " + target + " but cannot remove " + original + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// Creates the file exclusively with mode 0644; a file that exists is reported as such and left as
// it is.
bool write_new_file(const std::string& path, const std::string& text, std::string& error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    error = errno == EEXIST ? path + " already exists"
                            : "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = write_all(fd, text.data(), text.size());
  // A failed close counts as a failed write, and the partly written file is then removed.
  if (::close(fd) != 0) ok = false;
  if (!ok) {
    error = "cannot write " + path;
    ::unlink(path.c_str());
  }
  return ok;
}

}  // namespace upsift::sweep
