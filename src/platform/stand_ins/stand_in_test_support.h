// Test support for the stand-ins: a temporary drive C with a work directory, the real
// process runner, and helpers to run a stand-in with a DOS command tail and to make and
// inspect files. Included by the stand-ins' tests only.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/dos_files.h"
#include "platform/process.h"
#include "platform/run_time_error.h"
#include "platform/stand_ins/safe_extract.h"
#include "platform/stand_ins/stand_in.h"

namespace upsift::testing {

/// A drive C over a host directory with a current directory; host paths are resolved the
/// way the door's file system does (components without regard to case, no "." or "..").
class TestDrive : public DosFileSystem {
 public:
  explicit TestDrive(std::string root) : root_(std::move(root)) {}

  char current_drive() const override { return 'C'; }
  void set_current_drive(char) override {}
  std::string current_dir(char = 0) const override { return cwd_; }
  void change_dir(const std::string& path) override { cwd_ = dos_absolute(path); }
  bool dir_exists(const std::string& path) override {
    struct stat info;
    return stat(host_path(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }
  void make_dir(const std::string& path) override { mkdir(host_path(path).c_str(), 0755); }
  void remove_dir(const std::string& path) override { rmdir(host_path(path).c_str()); }
  bool can_open(const std::string& path) override { return file_exists(path); }
  bool file_exists(const std::string& path) override {
    struct stat info;
    return stat(host_path(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
  }
  std::vector<DosDirEntry> find(const std::string&) override { return {}; }
  void remove(const std::string& path) override { unlink(host_path(path).c_str()); }
  void copy(const std::string&, const std::string&) override { throw RunTimeError(75); }
  void rename(const std::string&, const std::string&) override { throw RunTimeError(75); }
  int64_t file_length(const std::string&) override { return 0; }
  void write_file(const std::string&, const std::string&) override { throw RunTimeError(75); }
  void append_file(const std::string&, const std::string&) override { throw RunTimeError(75); }
  std::string read_file(const std::string&, size_t) override { return {}; }
  std::unique_ptr<TextReader> open_text(const std::string&) override { return nullptr; }
  int64_t free_bytes(char) override { return -1; }
  int64_t free_memory() override { return -1; }
  std::optional<std::string> dos_path_of_host(const std::string&) override { return {}; }
  std::string full_path(const std::string& path) override { return "C:" + dos_absolute(path); }

  std::string host_path(const std::string& dos_path) override {
    std::string host = root_;
    std::stringstream parts(dos_absolute(dos_path));
    for (std::string part; std::getline(parts, part, '\\');) {
      if (part.empty()) continue;
      host += "/" + existing_spelling(host, part);
    }
    return host;
  }

 private:
  std::string dos_absolute(std::string path) const {
    if (path.size() >= 2 && path[1] == ':') path.erase(0, 2);
    if (path.empty()) return cwd_;
    if (path[0] == '\\') return path;
    return (cwd_ == "\\" ? "" : cwd_) + "\\" + path;
  }
  static std::string existing_spelling(const std::string& dir, const std::string& part) {
    if (part == "." || part == "..") throw RunTimeError(64, part);
    std::string found = part;
    if (DIR* handle = opendir(dir.c_str())) {
      while (dirent* entry = readdir(handle)) {
        if (entry->d_name == part) {
          found = part;
          break;
        }
        if (strcasecmp(entry->d_name, part.c_str()) == 0 && found == part) found = entry->d_name;
      }
      closedir(handle);
    }
    return found;
  }

  std::string root_;
  std::string cwd_ = "\\WORK";
};

/// A temporary drive C holding \WORK (the current directory) and the stand-in's context.
class StandInTest : public ::testing::Test {
 protected:
  StandInTest() : root_(make_root()), drive_(root_) {
    config_.drives = {{'C', root_}};
    config_.time_limit = 30;
  }
  ~StandInTest() override { remove_tree(root_); }

  /// Runs a stand-in with a DOS command tail split at blanks; the output lands in `shown`.
  int run(StandInFn stand_in, const std::string& tail) {
    std::vector<std::string> args;
    std::istringstream words(tail);
    for (std::string word; words >> word;) args.push_back(word);
    StandInContext context{drive_, config_, runner_,
                           [this](std::string_view text) { shown += text; }};
    return stand_in(args, context);
  }

  /// The host path of a path relative to the drive's root ("WORK/A.ZIP").
  std::string host(const std::string& relative) const { return root_ + "/" + relative; }
  void write(const std::string& relative, const std::string& bytes) const {
    std::ofstream(host(relative), std::ios::binary) << bytes;
  }
  std::string read(const std::string& relative) const {
    std::ifstream in(host(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& relative) const {
    struct stat info;
    return lstat(host(relative).c_str(), &info) == 0;
  }
  /// The plain names in a directory relative to the root, sorted ("." entries left out).
  std::vector<std::string> names_in(const std::string& relative) const {
    std::vector<std::string> names;
    if (DIR* handle = opendir(host(relative).c_str())) {
      while (dirent* entry = readdir(handle)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      closedir(handle);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  /// Runs a host tool directly (to make fixtures and to check results).
  ProcessResult tool(const std::vector<std::string>& argv, const std::string& relative_cwd = "") {
    ProcessOptions options;
    options.cwd = relative_cwd.empty() ? root_ : host(relative_cwd);
    options.time_limit = 30;
    return runner_.run(argv, options);
  }
  /// Sets a file's modification time (local time).
  void set_date(const std::string& relative, int year, int month, int day, int hour, int minute,
                int second) const {
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    when.tm_isdst = -1;
    timespec times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
    utimensat(AT_FDCWD, host(relative).c_str(), times, 0);
  }
  /// A file's modification time as "YYYY-MM-DD HH:MM:SS" (local time).
  std::string date_of(const std::string& relative) const {
    struct stat info;
    if (stat(host(relative).c_str(), &info) != 0) return "missing";
    std::tm when{};
    localtime_r(&info.st_mtime, &when);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &when);
    return text;
  }

  static std::string make_root() {
    char pattern[] = "/tmp/upsift-standin-XXXXXX";
    std::string root = mkdtemp(pattern);
    mkdir((root + "/WORK").c_str(), 0755);
    return root;
  }

  std::string root_;
  HostConfig config_;
  TestDrive drive_;
  PosixProcessRunner runner_;
  std::string shown;
};

}  // namespace upsift::testing
