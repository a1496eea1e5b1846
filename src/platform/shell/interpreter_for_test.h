// A fixture for tests of the real interpreter: drives C and D mapped to temporary
// directories, a [tools] search directory for small sh scripts, the programs' output
// collected in `shown`, and a stand-in table of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/temp_dir_for_test.h"
#include "platform/host/run_time_error.h"
#include "platform/shell/dos_command_interpreter.h"

namespace upsift {

// A built-in stand-in for the tests: shows and remembers its DOS words, answers 7.
inline std::vector<std::string> stand_in_args;
inline int recording_stand_in(const std::vector<std::string>& args, StandInContext& context) {
  stand_in_args = args;
  context.show("stand-in\r\n");
  return 7;
}

inline StandInFn test_stand_ins(std::string_view name) {
  return name == "PKUNZIP" || name == "SCAN" ? &recording_stand_in : nullptr;
}

class InterpreterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp.mkdir("c/WORK");
    tmp.mkdir("d/UP");
    tmp.mkdir("tools");
    tmp.mkdir("outside");
    ASSERT_EQ(chdir((tmp / "outside").c_str()), 0);
    config.drives = {{'C', tmp / "c"}, {'D', tmp / "d"}};
    config.tool_search = {tmp / "tools"};
    config.time_limit = 0;
    files = make_posix_dos_file_system(config.drives);
    files->change_dir("C:\\WORK");
    stand_in_args.clear();
    interpreter =
        std::make_unique<DosCommandInterpreter>(*files, config, runner, show, test_stand_ins);
    // Prints each argument on its own line.
    tool("ARGS", "for a in \"$@\"; do echo \"$a\"; done");
    tool("CODE", "exit \"$1\"");
  }

  // An executable sh script in the search directory.
  void tool(const std::string& name, const std::string& body, const std::string& dir = "tools") {
    tmp.write(dir + "/" + name, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(tmp / (dir + "/" + name), std::filesystem::perms::owner_all);
  }

  std::optional<int> run(const std::string& line) { return interpreter->run(line); }

  // The run-time error code a command line raises, 0 when it returns.
  int error_of(const std::string& line) {
    try {
      run(line);
    } catch (const RunTimeError& e) {
      return e.code();
    }
    return 0;
  }

  // Every file and directory below the temporary directory, relative.
  std::set<std::string> tree() {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(tmp.path()))
      names.insert(std::filesystem::relative(e.path(), tmp.path()).string());
    return names;
  }

  TempDirForTest tmp;
  HostConfig config;
  std::unique_ptr<DosFileSystem> files;
  PosixProcessRunner runner;
  std::string shown;
  ProgramOutput show = [this](std::string_view text) { shown += text; };
  std::unique_ptr<DosCommandInterpreter> interpreter;
};

}  // namespace upsift
