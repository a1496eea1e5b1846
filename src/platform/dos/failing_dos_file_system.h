// Test support: the real files, with one chosen operation made to fail. A test arms a
// failure ("the next copy whose paths hold UPWORK") and the file system raises the given
// run-time error on that call, as a full disk or a file held by another node would.
#pragma once

#include <string>
#include <vector>

#include "platform/dos/forwarding_dos_file_system.h"
#include "platform/host/run_time_error.h"

namespace upsift {

class FailingDosFileSystem : public ForwardingDosFileSystem {
 public:
  using ForwardingDosFileSystem::ForwardingDosFileSystem;

  /// The next call of `operation` ("copy", "remove", "remove_dir", "make_dir", "rename",
  /// "write_file", "append_file") whose paths hold `path_part` raises run-time error `code`.
  /// Each armed failure happens once.
  void fail_next(std::string operation, std::string path_part = {}, int code = 70) {
    armed_.push_back({std::move(operation), std::move(path_part), code});
  }
  /// The failures that happened, as "operation paths".
  const std::vector<std::string>& failed() const { return failed_; }

  void make_dir(const std::string& path) override {
    check("make_dir", path);
    ForwardingDosFileSystem::make_dir(path);
  }
  void remove_dir(const std::string& path) override {
    check("remove_dir", path);
    ForwardingDosFileSystem::remove_dir(path);
  }
  void remove(const std::string& path_or_wildcard) override {
    check("remove", path_or_wildcard);
    ForwardingDosFileSystem::remove(path_or_wildcard);
  }
  void copy(const std::string& from, const std::string& to) override {
    check("copy", from + " " + to);
    ForwardingDosFileSystem::copy(from, to);
  }
  void rename(const std::string& from, const std::string& to) override {
    check("rename", from + " " + to);
    ForwardingDosFileSystem::rename(from, to);
  }
  void write_file(const std::string& path, const std::string& bytes) override {
    check("write_file", path);
    ForwardingDosFileSystem::write_file(path, bytes);
  }
  void append_file(const std::string& path, const std::string& bytes) override {
    check("append_file", path);
    ForwardingDosFileSystem::append_file(path, bytes);
  }

 private:
  struct Armed {
    std::string operation;
    std::string path_part;
    int code;
  };

  void check(const std::string& operation, const std::string& paths) {
    for (auto it = armed_.begin(); it != armed_.end(); ++it) {
      if (it->operation != operation || paths.find(it->path_part) == std::string::npos) continue;
      const int code = it->code;
      armed_.erase(it);
      failed_.push_back(operation + " " + paths);
      throw RunTimeError(code, paths);
    }
  }

  std::vector<Armed> armed_;
  std::vector<std::string> failed_;
};

}  // namespace upsift
