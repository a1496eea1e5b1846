// The host configuration comes from a regular file only: UPSIFT_CONFIG naming a directory,
// a FIFO or a device stops the program at once with the one-line error, instead of reading
// the defaults, waiting for a writer or reading without end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "base/temp_dir_for_test.h"
#include "program_run.h"

namespace upsift::whole_run {
namespace {

TEST(HostConfigSource, OnlyARegularFileIsAConfiguration) {
  TempDirForTest tmp;
  tmp.write("dir/keep", "");
  ASSERT_EQ(mkfifo((tmp / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string path;
  } cases[] = {
      {"directory", tmp / "dir"},
      {"FIFO without a writer", tmp / "fifo"},
      {"endless device", "/dev/zero"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRunOptions options;
    options.argv = {std::string(UPSIFT_BINARY_DIR) + "/upsift-cmd", "CODE 0"};
    options.env = {"PATH=" + test_env("PATH"), "UPSIFT_CONFIG=" + c.path};
    options.cwd = tmp.path();
    options.time_limit = 20;
    ProgramRunResult r = run_program(options);
    EXPECT_EQ(r.exit_code, 255) << r.out << r.err;
    std::string said = r.out + r.err;
    EXPECT_NE(said.find(c.path + ": cannot be read: not a regular file"), std::string::npos)
        << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;  // one line
  }
}

}  // namespace
}  // namespace upsift::whole_run
