// The manual pages as built: each one renders with groff and with man without a single
// warning, and names what it documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_run.h"

namespace upsift::whole_run {
namespace {

namespace fs = std::filesystem;

struct ManPage {
  const char* file;   // in <build>/man/
  const char* title;  // the header line's title
};

const ManPage kPages[] = {
    {"upsift.1", "upsift(1)"},
    {"upsift-cmd.1", "upsift-cmd(1)"},
    {"upsift-giftest.1", "upsift-giftest(1)"},
    {"upsift-tdcheck.1", "upsift-tdcheck(1)"},
    {"upsift-sweep.1", "upsift-sweep(1)"},
    {"upsift.toml.5", "upsift.toml(5)"},
};

ProgramRunResult render(std::vector<std::string> argv) {
  ProgramRunOptions options;
  options.argv = std::move(argv);
  options.env = {"PATH=" + test_env("PATH"), "MANWIDTH=80", "LC_ALL=C.UTF-8"};
  options.time_limit = 60;
  return run_program(options);
}

class ManPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!UPSIFT_MAN_BUILT) GTEST_SKIP() << "configured with UPSIFT_MAN=OFF";
  }
};

TEST_F(ManPagesTest, EveryPageRendersWithoutWarnings) {
  for (const ManPage& page : kPages) {
    SCOPED_TRACE(page.file);
    const std::string roff = std::string(UPSIFT_BINARY_DIR) + "/man/" + page.file;
    ASSERT_TRUE(fs::exists(roff));
    ASSERT_TRUE(fs::exists(roff + ".gz"));

    // groff with every warning on, tables included.
    ProgramRunResult groff = render({"/usr/bin/groff", "-t", "-man", "-Tutf8", "-ww", "-z", roff});
    EXPECT_EQ(groff.exit_code, 0);
    EXPECT_EQ(groff.err, "");

    // man, as a sysop reads the installed (gzipped) page.
    ProgramRunResult man = render({"/usr/bin/man", "--warnings", "-P", "cat", "-l", roff + ".gz"});
    EXPECT_EQ(man.exit_code, 0);
    EXPECT_EQ(man.err, "");
    EXPECT_EQ(man.out.rfind(page.title, 0), 0u) << man.out.substr(0, 200);
    EXPECT_NE(man.out.find("\nNAME\n"), std::string::npos);
    EXPECT_NE(man.out.find("\nSEE ALSO\n"), std::string::npos);
  }
}

TEST_F(ManPagesTest, NoPageIsLeftOut) {
  size_t pages = 0;
  for (const auto& entry : fs::directory_iterator(std::string(UPSIFT_BINARY_DIR) + "/man")) {
    if (entry.path().extension() != ".gz") ++pages;
  }
  EXPECT_EQ(pages, std::size(kPages));
}

}  // namespace
}  // namespace upsift::whole_run
