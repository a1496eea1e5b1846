// Test support for the stand-ins: a temporary drive C with a work directory (the real DOS
// file system over it, the process's working directory following), the real process runner, and
// helpers to run a stand-in with a DOS command tail and to make and inspect files. Included by the
// stand-ins' tests only.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>

#include "base/temp_dir_for_test.h"
#include "platform/dos/dos_files.h"
#include "platform/host/process.h"
#include "platform/host/run_time_error.h"
#include "platform/stand_ins/safe_extract.h"
#include "platform/stand_ins/stand_in.h"

namespace upsift::testing {

/// A temporary drive C holding \WORK (the current directory) and the stand-in's context.
class StandInTest : public ::testing::Test {
 protected:
  StandInTest() : root_(tmp_.path()) {
    tmp_.mkdir("WORK");
    char here[4096];
    if (getcwd(here, sizeof here) != nullptr) saved_cwd_ = here;
    config_.drives = {{'C', root_}};
    config_.time_limit = 30;
    files_ = make_posix_dos_file_system(config_.drives);
    files_->change_dir("C:\\WORK");
  }
  ~StandInTest() override {
    if (chdir(saved_cwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << saved_cwd_;
  }

  /// Runs a stand-in with a DOS command tail split at blanks; the output lands in `shown`.
  int run(StandInFn stand_in, const std::string& tail) {
    std::vector<std::string> args;
    std::istringstream words(tail);
    for (std::string word; words >> word;) args.push_back(word);
    StandInContext context{*files_, config_, runner_,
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
    return entries_in(host(relative));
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

  TempDirForTest tmp_;  // removed last, after the file system over it
  std::string root_;
  HostConfig config_;
  std::unique_ptr<DosFileSystem> files_;
  std::string saved_cwd_;
  PosixProcessRunner runner_;
  std::string shown;
};

/// Text over a small, skewed alphabet: arc squeezes it (and decodes such members wrongly).
inline std::string squeezable_text(size_t n) {
  std::mt19937 generator(1);
  const std::string alphabet = "aaaaaaaabbbbcc d\n";
  std::string text(n, ' ');
  for (char& c : text) c = alphabet[generator() % alphabet.size()];
  return text;
}

}  // namespace upsift::testing
