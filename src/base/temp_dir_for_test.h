// A scoped temporary directory for the tests, unit and whole-run, that use the real file
// system. It also puts the
// process's working directory back, since the DOS file system moves it.
#pragma once

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace upsift {

/// The names in a host directory, sorted, hidden ones included ("." and ".." left out): a
/// link or private directory left behind shows here.
inline std::vector<std::string> entries_in(const std::string& host_dir) {
  std::vector<std::string> names;
  if (DIR* handle = opendir(host_dir.c_str())) {
    while (dirent* entry = readdir(handle)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(handle);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class TempDirForTest {
 public:
  TempDirForTest() {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) != nullptr) cwd_ = cwd;
    std::string templ = (std::filesystem::temp_directory_path() / "upsift-test-XXXXXX").string();
    if (mkdtemp(templ.data()) != nullptr) path_ = templ;
  }
  ~TempDirForTest() {
    if (!cwd_.empty() && chdir(cwd_.c_str()) != 0) {
      // The old working directory is gone; nothing else to do in a test.
    }
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDirForTest(const TempDirForTest&) = delete;
  TempDirForTest& operator=(const TempDirForTest&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

  /// Creates a file (and its directories) below the temporary directory.
  void write(const std::string& rel, const std::string& bytes = "") const {
    const std::filesystem::path p = path_ + "/" + rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  void write(const std::string& rel, const std::vector<std::uint8_t>& bytes) const {
    write(rel, std::string(bytes.begin(), bytes.end()));
  }
  void mkdir(const std::string& rel) const {
    std::filesystem::create_directories(path_ + "/" + rel);
  }
  std::string read(const std::string& rel) const {
    std::ifstream in(path_ + "/" + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& rel) const {
    return std::filesystem::exists(std::filesystem::symlink_status(path_ + "/" + rel));
  }

 private:
  std::string path_;
  std::string cwd_;
};

}  // namespace upsift
