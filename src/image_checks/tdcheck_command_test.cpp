// upsift-tdcheck's arguments, exit codes and one line per image.
#include "image_checks/tdcheck_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "base/temp_dir_for_test.h"
#include "image_checks/test_support/td0_writer.h"

namespace upsift {
namespace {

class TdcheckCommandTest : public ::testing::Test {
 protected:
  // Both directory files and the sub file share one well-formed image. BAD.TD0 differs in byte 3,
  // which lies inside the header bytes 0-9 covered by the stored CRC at 10-11. So its first fault
  // is the header CRC, at offset 10.
  void SetUp() override {
    std::vector<std::uint8_t> good =
        test_support::write_td0(test_support::sample_image(true, 21, false)).bytes;
    std::vector<std::uint8_t> bad = good;
    bad[3] ^= 0xFF;
    dir_.write("good.td0", good);
    dir_.write("BAD.TD0", bad);
    std::filesystem::create_directory(dir_ / "sub");
    dir_.write("sub/ONE.TD0", good);
  }
  // Both streams are cleared, so each case compares only its own output.
  int run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return run_tdcheck(args, out_, err_);
  }
  TempDirForTest dir_;
  std::ostringstream out_, err_;
};

// "*.TD0" matches both names, whatever their case. GOOD.TD0 and good.td0 lead to the one file,
// which the seen set checks once. A directory fails to open and gives exit 1. A pattern with no
// match stops the run before good.td0 is checked. No arguments writes the usage to err only.
TEST_F(TdcheckCommandTest, ExitCodesAndLines) {
  const std::string sound =
      ": sound (version 21, advanced (LZHUF) compression, 2 tracks, 10 sectors)\n";
  struct Case {
    std::vector<std::string> args;
    int exit;
    std::string out;
  } cases[] = {
      {{dir_ / "sub/*.td0"}, 0, dir_ / "sub/ONE.TD0" + sound},
      {{dir_ / "*.TD0"},
       1,
       dir_ / "BAD.TD0" +
           ": image header CRC mismatch (stored BA3D, computed 708A) at offset 10\n" +
           dir_ / "good.td0" + sound},
      {{dir_ / "GOOD.TD0", dir_ / "good.td0"}, 0, dir_ / "good.td0" + sound},
      {{dir_ / "sub"}, 1, dir_ / "sub" + ": is a directory\n"},
      {{dir_ / "good.td0", dir_ / "*.XYZ"}, 2, "no file matches " + dir_ / "*.XYZ" + "\n"},
      {{}, 2, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.args), c.exit) << ::testing::PrintToString(c.args);
    EXPECT_EQ(out_.str(), c.out) << ::testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace upsift
