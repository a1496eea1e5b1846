// upsift-giftest's arguments, exit codes, output lines and the description file.
#include "image_checks/giftest_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "base/temp_dir_for_test.h"
#include "image_checks/test_support/gif_writer.h"

namespace upsift {
namespace {

using test_support::GifWriter;

// A damaged picture simply lacks its trailer, so the check reports "no trailer".
std::vector<std::uint8_t> picture(bool giflite, bool damaged = false) {
  GifWriter gif(8, 6, 4);
  if (giflite) gif.extension(0xFF, {"GIFLITE    ", "v1"});
  gif.image(0, 0, 8, 6, test_support::sample_pixels(8, 6, 4), 0, 2);
  if (!damaged) gif.trailer();
  return gif.bytes();
}

class GiftestCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("SOUND.GIF", picture(false));
    dir_.write("LITE.GIF", picture(true));
    dir_.write("BADLITE.GIF", picture(true, true));
  }
  // Clears both streams so that each run's output is compared on its own.
  int run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return run_giftest(args, out_, err_);
  }
  TempDirForTest dir_;
  std::ostringstream out_, err_;
};

TEST_F(GiftestCommandTest, ExitCodesAndReasons) {
  struct Case {
    std::vector<std::string> args;
    int exit;
    std::string out;
  } cases[] = {
      {{dir_ / "SOUND.GIF"}, 0, "sound: 8x6x4\n"},
      {{dir_ / "LITE.GIF"}, 10, "sound: 8x6x4, compressed with GIFLITE\n"},
      {{dir_ / "BADLITE.GIF"}, 1, "no trailer (file ends after image 1)\n"},
      {{dir_ / "NONE.GIF"}, 1, dir_ / "NONE.GIF" + ": no such file\n"},
      {{dir_.path()}, 1, dir_.path() + ": is a directory\n"},
      {{"/B:2", "/R:0", dir_ / "SOUND.GIF"}, 0, "sound: 8x6x4\n"},
      {{}, 2, ""},
      {{dir_ / "SOUND.GIF", dir_ / "LITE.GIF"}, 2, ""},
      {{"/F:", dir_ / "SOUND.GIF"}, 2, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.args), c.exit) << ::testing::PrintToString(c.args);
    EXPECT_EQ(out_.str(), c.out) << ::testing::PrintToString(c.args);
  }
}

TEST_F(GiftestCommandTest, AppendsTheResolutionAsOneLine) {
  dir_.write("UPDESC", std::string("Nice picture"));  // last line not ended
  EXPECT_EQ(run({"/B:2", "/R:0", "/F:" + dir_ / "UPDESC", dir_ / "SOUND.GIF"}), 0);
  // The switch letters are matched in any case.
  EXPECT_EQ(run({"/b:2", "/r:0", "/f:" + dir_ / "UPDESC", dir_ / "LITE.GIF"}), 10);
  // A bad picture adds nothing, so the file gains only the two lines from the sound runs.
  EXPECT_EQ(run({"/F:" + dir_ / "UPDESC", dir_ / "BADLITE.GIF"}), 1);
  EXPECT_EQ(dir_.read("UPDESC"), "Nice picture\r\n8x6x4\r\n8x6x4\r\n");
  // A missing description file is created holding just the one line.
  EXPECT_EQ(run({"/F:" + dir_ / "NEWDESC", dir_ / "SOUND.GIF"}), 0);
  EXPECT_EQ(dir_.read("NEWDESC"), "8x6x4\r\n");
}

// The exit code reports on the picture; a description that cannot be written is said on
// standard error.
TEST_F(GiftestCommandTest, UnwritableDescriptionKeepsTheVerdict) {
  // The directory does not exist, so open() fails. The exit code is still 0, and the reason is
  // strerror's text for the error.
  EXPECT_EQ(run({"/F:" + dir_ / "no/such/dir/UPDESC", dir_ / "SOUND.GIF"}), 0);
  EXPECT_EQ(err_.str(), "cannot add the resolution to " + dir_ / "no/such/dir/UPDESC" +
                            ": No such file or directory\n");
}

}  // namespace
}  // namespace upsift
