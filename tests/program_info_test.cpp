// --help and --version of the four programs, as a sysop types them at a shell: answered at
// once on standard output, before (and without) reading any configuration, and a bare
// "upsift" prints its usage instead of starting a session.
#include <gtest/gtest.h>

#include <string>

#include "base/temp_dir_for_test.h"
#include "program_run.h"

namespace upsift::whole_run {
namespace {

const char* const kPrograms[] = {"upsift", "upsift-cmd", "upsift-giftest", "upsift-tdcheck",
                                 "upsift-sweep"};

class ProgramInfoTest : public ::testing::Test {
 protected:
  // A host configuration that stops every program that reads it, and no KORVANE.INI: a
  // program that went on past its arguments would say so on standard error.
  void SetUp() override { tmp.write("upsift.toml", "[drives]\nC = 3\n"); }

  ProgramRunResult run(const std::string& program, std::vector<std::string> args) {
    ProgramRunOptions options;
    options.argv = {std::string(UPSIFT_BINARY_DIR) + "/" + program};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.env = {"PATH=" + test_env("PATH"), "UPSIFT_CONFIG=" + (tmp / "upsift.toml"),
                   "KORVANE=C:\\KORVANE\\KORVANE.INI"};
    options.cwd = tmp.path();
    options.time_limit = 30;
    return run_program(options);
  }

  TempDirForTest tmp;
};

TEST_F(ProgramInfoTest, EveryProgramPrintsItsUsageAndVersion) {
  for (const std::string program : kPrograms) {
    SCOPED_TRACE(program);
    for (const char* help : {"--help", "-h"}) {
      ProgramRunResult r = run(program, {help});
      EXPECT_EQ(r.exit_code, 0);
      EXPECT_EQ(r.out.rfind("Usage: " + program + " ", 0), 0u) << r.out;
      EXPECT_NE(r.out.find(program + " --help | --version\n"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("See " + program + "("), std::string::npos) << r.out;
      EXPECT_EQ(r.err, "");
    }
    ProgramRunResult v = run(program, {"--version"});
    EXPECT_EQ(v.exit_code, 0);
    EXPECT_EQ(v.out, program + " " + UPSIFT_VERSION + "\n");
    EXPECT_EQ(v.err, "");
  }
}

TEST_F(ProgramInfoTest, UpsiftWithoutWordsPrintsItsUsageInsteadOfStartingASession) {
  ProgramRunResult r = run("upsift", {});
  EXPECT_EQ(r.exit_code, 1);  // as for a command line that names no usable file
  EXPECT_EQ(r.out.rfind("Usage: upsift NODE=n FILE=", 0), 0u) << r.out;
  EXPECT_EQ(r.err, "");
}

TEST_F(ProgramInfoTest, OnlyTheFirstWordAsksAPersonsQuestion) {
  // Later, the words are the program's own as before: a BBS line goes on to start-up (here
  // it stops at the broken configuration), a checker takes the word as a file.
  ProgramRunResult door = run("upsift", {"NODE=1", "--help"});
  EXPECT_EQ(door.out, "");
  EXPECT_NE(door.err.find("upsift.toml:2"), std::string::npos) << door.err;
  ProgramRunResult td = run("upsift-tdcheck", {"*.TD0", "--version"});
  EXPECT_EQ(td.exit_code, 2);
  EXPECT_EQ(td.out.find(std::string("upsift-tdcheck ") + UPSIFT_VERSION), std::string::npos);
}

}  // namespace
}  // namespace upsift::whole_run
