// upsift-cmd run as the sysop runs it: a TOML configuration named by UPSIFT_CONFIG, drives in
// a temporary directory, a search directory with small sh scripts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/temp_dir_for_test.h"
#include "platform/host/process.h"

namespace upsift {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary directory. SetUp lays out drives C and D, writes the two sh
// tools and points UPSIFT_CONFIG at a configuration, and TearDown clears the variable again.
class UpsiftCmdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // C:\WORK has to exist before any test runs, because one test copies a file into it and
    // another passes it to ARGS.
    tmp.mkdir("c/WORK");
    tmp.mkdir("d/UP");
    tmp.write("d/UP/A.TXT", "upload");
    // CODE exits with its first argument, so the command line "CODE 3" ends with exit code 3.
    tool("CODE", "exit \"$1\"");
    // ARGS prints each argument on its own line and then its working directory. A test can
    // therefore see both how DOS paths were turned into host paths and which directory the command
    // ran in.
    tool("ARGS", "for a in \"$@\"; do echo \"$a\"; done; pwd");
    // The [drives] table maps the letters C and D to host directories, and the search list is
    // where command names such as CODE and ARGS are looked up.
    configure("[drives]\nC = \"" + (tmp / "c") + "\"\nD = \"" + (tmp / "d") +
              "\"\n[tools]\nsearch = [\"" + (tmp / "tools") + "\"]\ntime_limit = 10\n");
  }
  // UPSIFT_CONFIG belongs to the whole process, so it is unset here to keep one test's
  // configuration from reaching the next.
  void TearDown() override { ::unsetenv("UPSIFT_CONFIG"); }

  void tool(const std::string& name, const std::string& body) {
    tmp.write("tools/" + name, "#!/bin/sh\n" + body + "\n");
    // owner_all includes the execute bit, which the shell script needs before it can be run.
    fs::permissions(tmp / ("tools/" + name), fs::perms::owner_all);
  }

  void configure(const std::string& toml) {
    // Both the file write and setenv (overwrite flag 1) replace what was there, so a second call
    // swaps the whole configuration.
    tmp.write("upsift.toml", toml);
    ::setenv("UPSIFT_CONFIG", (tmp / "upsift.toml").c_str(), 1);
  }

  // Runs upsift-cmd with the arguments; its standard output and error arrive together.
  ProcessResult cmd(const std::vector<std::string>& args) {
    std::vector<std::string> argv{std::string(UPSIFT_BINARY_DIR) + "/upsift-cmd"};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessOptions options;
    options.time_limit = 60;
    return PosixProcessRunner().run(argv, options);
  }

  TempDirForTest tmp;
};

TEST_F(UpsiftCmdTest, ExitsWithTheCaughtCodeAndShowsTheOutput) {
  // A single argument that holds spaces is split into the command and its arguments.
  EXPECT_EQ(cmd({"CODE 3"}).exit_code, 3);
  EXPECT_EQ(cmd({"CODE", "0"}).exit_code, 0);  // several arguments are one command line
  // The redirect to NUL discards everything ARGS prints, so the output is empty even though the
  // command ran.
  const ProcessResult r = cmd({"--dir", "D:\\UP", "ARGS D:\\UP\\A.TXT >NUL"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.output, "");
  const ProcessResult shown = cmd({"--dir", "D:\\UP", "ARGS C:\\WORK"});
  // The argument C:\WORK comes back as the mapped path under tmp/c. pwd's line is compared with
  // the canonical path of D:\UP, the directory that --dir chose.
  EXPECT_EQ(shown.output, (tmp / "c") + "/WORK\n" + fs::canonical(tmp / "d/UP").string() + "\n");
  EXPECT_EQ(cmd({"COPY D:\\UP\\A.TXT C:\\WORK"}).exit_code, 0);  // no program: 0
  EXPECT_EQ(tmp.read("c/WORK/A.TXT"), "upload");
}

TEST_F(UpsiftCmdTest, DefaultDirectoryIsTheRootOfC) {
  EXPECT_EQ(cmd({"ARGS"}).output, fs::canonical(tmp / "c").string() + "\n");
}

TEST_F(UpsiftCmdTest, RunTimeErrorsAndBadConfigurationGive255) {
  ProcessResult r = cmd({"NOSUCHTOOL X"});
  EXPECT_EQ(r.exit_code, 255);
  // Standard output and error are merged, so the DOS-style message with its CRLF arrives first,
  // followed by upsift-cmd's own line.
  EXPECT_EQ(r.output, "Bad command or file name\r\nupsift-cmd: run-time error 53: NOSUCHTOOL\n");
  EXPECT_EQ(cmd({"--dir", "Q:\\", "CODE 0"}).exit_code, 255);
  EXPECT_EQ(cmd({}).exit_code, 255);
  configure("[tools]\nserch = []\n");
  r = cmd({"CODE 0"});
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_NE(r.output.find("upsift.toml:2: tools.serch"), std::string::npos) << r.output;
}

TEST_F(UpsiftCmdTest, RunsTheBuiltInStandIns) {
  // A real ZIP made with Info-ZIP; the PKUNZIP stand-in tests it.
  ProcessOptions in_d;
  in_d.cwd = tmp / "d/UP";
  // The zip program must be on PATH. The test stops here if it fails, since without GOOD.ZIP the
  // checks below would mean nothing.
  ASSERT_EQ(PosixProcessRunner().run({"zip", "-q", "GOOD.ZIP", "A.TXT"}, in_d).exit_code, 0);
  // BAD.ZIP starts with the ZIP local-header signature, so it looks like an archive, but nothing
  // after the signature is valid.
  tmp.write("d/UP/BAD.ZIP", "PK\x03\x04 not really");
  EXPECT_EQ(cmd({"--dir", "C:\\WORK", "PKUNZIP -t D:\\UP\\GOOD.ZIP >NUL"}).exit_code, 0);
  EXPECT_NE(cmd({"--dir", "C:\\WORK", "PKUNZIP -t D:\\UP\\BAD.ZIP >NUL"}).exit_code, 0);
}

}  // namespace
}  // namespace upsift
