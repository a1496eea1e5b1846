// This build installed as the package installs it (cmake --install into a temporary prefix):
// every file lands where a Debian sysop looks for it, and the installed door finds its two
// checkers beside itself, with nothing of them on the PATH.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/temp_dir_for_test.h"
#include "program_run.h"

namespace upsift::whole_run {
namespace {

namespace fs = std::filesystem;

class InstallLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramRunOptions install;
    install.argv = {UPSIFT_CMAKE_COMMAND, "--install", UPSIFT_BINARY_DIR, "--prefix", tmp / "usr"};
    install.env = {"PATH=" + test_env("PATH")};
    ProgramRunResult r = run_program(install);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  }

  bool executable(const std::string& rel) const {
    struct stat st {};
    return stat((tmp / rel).c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXOTH);
  }

  TempDirForTest tmp;
};

TEST_F(InstallLayoutTest, EverythingLandsInItsPlace) {
  for (const char* program :
       {"upsift", "upsift-cmd", "upsift-giftest", "upsift-tdcheck", "upsift-sweep"}) {
    EXPECT_TRUE(executable(std::string("usr/bin/") + program)) << program;
  }
  for (const char* wrapper : {"upsift-stdio", "upsift-door32", "upsift-serial"}) {
    EXPECT_TRUE(executable(std::string("usr/share/doc/upsift/examples/") + wrapper)) << wrapper;
  }
  for (const char* file :
       {"usr/share/doc/upsift/README.md", "usr/share/doc/upsift/docs/formats/door32-sys.md",
        "usr/share/doc/upsift/examples/README", "usr/share/doc/upsift/examples/upsift.toml",
        "usr/share/doc/upsift/examples/KORVANE.INI"}) {
    EXPECT_TRUE(tmp.exists(file)) << file;
  }
  if (UPSIFT_MAN_BUILT) {
    for (const char* page :
         {"man1/upsift.1.gz", "man1/upsift-cmd.1.gz", "man1/upsift-giftest.1.gz",
          "man1/upsift-tdcheck.1.gz", "man1/upsift-sweep.1.gz", "man5/upsift.toml.5.gz"}) {
      EXPECT_TRUE(tmp.exists(std::string("usr/share/man/") + page)) << page;
    }
  }
}

TEST_F(InstallLayoutTest, TheInstalledDoorRunsTheCheckersBesideIt) {
  tmp.mkdir("board/UP");
  tmp.mkdir("empty");
  tmp.write("board/UP/PIC.GIF", "GIF89a, but cut short");
  tmp.write("upsift.toml", "[drives]\nC = \"" + (tmp / "board") + "\"\n");
  auto run_cmd = [&](const std::string& line) {
    ProgramRunOptions options;
    options.argv = {tmp / "usr/bin/upsift-cmd", "--dir", "C:\\UP", line};
    options.env = {"PATH=" + (tmp / "empty"), "UPSIFT_CONFIG=" + (tmp / "upsift.toml")};
    return run_program(options);
  };
  // The checkers' own answers (1: a bad picture, 2: nothing matched), where a checker that
  // could not be found would have ended the line with run-time error 53 and 255.
  ProgramRunResult gif = run_cmd("GIFTEST PIC.GIF");
  EXPECT_EQ(gif.exit_code, 1) << gif.out << gif.err;
  ProgramRunResult td0 = run_cmd("TDCHECK *.TD0");
  EXPECT_EQ(td0.exit_code, 2) << td0.out << td0.err;
  EXPECT_NE(td0.out.find("no file matches"), std::string::npos) << td0.out;
}

}  // namespace
}  // namespace upsift::whole_run
