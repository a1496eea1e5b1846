// Test support: a directory whose entries cannot be created, deleted or renamed for as long
// as the object lives, the way a read-only upload directory is for the door. As root a mode
// does not stop anything, so there the directory is made immutable (ext4 and most Linux file
// systems); otherwise its mode becomes 0555. `active()` is false when neither took.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace upsift {

class UnchangeableDirForTest {
 public:
  explicit UnchangeableDirForTest(const std::string& host_dir) : dir_(host_dir) {
    if (geteuid() == 0) {
      active_ = set_immutable(true);
      immutable_ = active_;
    } else {
      struct stat st;
      active_ = stat(dir_.c_str(), &st) == 0 && chmod(dir_.c_str(), 0555) == 0;
      mode_ = st.st_mode & 07777;
    }
  }
  ~UnchangeableDirForTest() {
    if (immutable_) {
      set_immutable(false);
    } else if (active_) {
      chmod(dir_.c_str(), mode_);
    }
  }
  UnchangeableDirForTest(const UnchangeableDirForTest&) = delete;
  UnchangeableDirForTest& operator=(const UnchangeableDirForTest&) = delete;

  bool active() const { return active_; }

 private:
  bool set_immutable(bool on) {
    int fd = open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
  }

  std::string dir_;
  bool active_ = false;
  bool immutable_ = false;
  mode_t mode_ = 0755;
};

}  // namespace upsift
