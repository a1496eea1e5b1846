// A DOS file system that hands every call to another one, so that a test can override just
// the operation it wants to fail (a COPY in the middle of a conversion, a remove while
// cleaning up) on top of the real files.
#pragma once

#include "platform/dos/dos_files.h"

namespace upsift {

// Passes each call it declares straight to another DosFileSystem held by reference, adding
// nothing, so a subclass can override one operation and still reach the real behaviour through the
// base version. A subclass such as FailingDosFileSystem checks first and then calls
// ForwardingDosFileSystem::copy and the like, so results, errors and side effects are those of the
// target. The wrapper owns nothing, so the target must outlive it.
class ForwardingDosFileSystem : public DosFileSystem {
 public:
  // Only a reference is kept, so the target's current drive, directories and drive map stay a
  // single state: a change made through the wrapper shows on the target, and the other way round.
  explicit ForwardingDosFileSystem(DosFileSystem& target) : target_(target) {}

  char current_drive() const override { return target_.current_drive(); }
  void set_current_drive(char drive) override { target_.set_current_drive(drive); }
  // A default argument on a virtual comes from the static type of the call, so drive 0 applies
  // here only when called through this class; the value reaches the target unchanged either way.
  std::string current_dir(char drive = 0) const override { return target_.current_dir(drive); }
  void change_dir(const std::string& path) override { target_.change_dir(path); }

  bool dir_exists(const std::string& path) override { return target_.dir_exists(path); }
  void make_dir(const std::string& path) override { target_.make_dir(path); }
  void remove_dir(const std::string& path) override { target_.remove_dir(path); }
  bool empty_dir(const std::string& path) override { return target_.empty_dir(path); }

  bool can_open(const std::string& path) override { return target_.can_open(path); }
  bool file_exists(const std::string& path) override { return target_.file_exists(path); }
  std::vector<DosDirEntry> find(const std::string& pattern) override {
    return target_.find(pattern);
  }
  void visit(const std::string& pattern,
             const std::function<void(const DosDirEntry&)>& each) override {
    target_.visit(pattern, each);
  }
  void remove(const std::string& path_or_wildcard) override { target_.remove(path_or_wildcard); }
  void copy(const std::string& from, const std::string& to) override { target_.copy(from, to); }
  void rename(const std::string& from, const std::string& to) override { target_.rename(from, to); }
  int64_t file_length(const std::string& path) override { return target_.file_length(path); }
  void write_file(const std::string& path, const std::string& bytes) override {
    target_.write_file(path, bytes);
  }
  void append_file(const std::string& path, const std::string& bytes) override {
    target_.append_file(path, bytes);
  }
  bool create_new(const std::string& path) override { return target_.create_new(path); }
  // The lock object comes back as the target made it; the caller owns it, and what releasing it
  // does is up to the target.
  std::unique_ptr<HeldLock> lock(const std::string& path, int64_t wait_ms) override {
    return target_.lock(path, wait_ms);
  }
  std::string read_file(const std::string& path, size_t n = 0) override {
    return target_.read_file(path, n);
  }
  std::unique_ptr<TextReader> open_text(const std::string& path) override {
    return target_.open_text(path);
  }

  int64_t free_bytes(char drive = 0) override { return target_.free_bytes(drive); }
  int64_t free_memory() override { return target_.free_memory(); }

  std::string host_path(const std::string& dos_path) override {
    return target_.host_path(dos_path);
  }
  std::optional<std::string> dos_path_of_host(const std::string& host_path) override {
    return target_.dos_path_of_host(host_path);
  }
  std::string full_path(const std::string& dos_path) override {
    return target_.full_path(dos_path);
  }

 private:
  DosFileSystem& target_;
};

}  // namespace upsift
