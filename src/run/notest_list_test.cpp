// The NOTEST list of extensions that are not tested.
#include "run/notest_list.h"

#include <gtest/gtest.h>

#include "checker/checker_rig.h"

namespace upsift {
namespace {

TEST(NotestList, ReadingAndSearching) {
  struct Case {
    std::string file;
    std::string ext;
    bool skipped;
  };
  const Case cases[] = {
      {".zip\r\n", "ZIP", true},
      {"ZIP,ARJ\r\n", "ARJ", true},
      {"ZIP, .arj , LZH\r\n", "LZH", true},
      {"GIF\r\nJPG\r\n", "JPG", true},
      {"GIF\r\nJPG\r\n", "ZIP", false},
      {"GIF\r\n\r\nZIP\r\n", "ZIP", false},  // the search stops at the first empty item
      {"GIF,,ZIP\r\n", "ZIP", false},
      {"..ZIP\r\n", "ZIP", false},  // only one leading dot goes
      {"", "ZIP", false},
      // The upload's extension as a Linux BBS spells it.
      {".zip\r\n", "zip", true},
      {"ZIP,ARJ\r\n", "Arj", true},
      {"GIF\r\nJPG\r\n", "zip", false},
  };
  for (const Case& c : cases) {
    CheckerRig rig;
    rig.dir.write("c/KORVANE/UPSIFT/NOTEST", c.file);
    auto list = read_notest_list(*rig.files, "C:\\KORVANE\\UPSIFT\\NOTEST");
    EXPECT_EQ(in_notest_list(list, c.ext), c.skipped) << c.file;
  }
}

TEST(NotestList, MissingFileAndTheFiftyItemLimit) {
  CheckerRig rig;
  EXPECT_TRUE(read_notest_list(*rig.files, "C:\\KORVANE\\UPSIFT\\NOTEST").empty());

  std::string many;
  for (int i = 1; i <= 60; ++i) many += "E" + std::to_string(i) + (i % 7 ? "," : "\r\n");
  rig.dir.write("c/KORVANE/UPSIFT/NOTEST", many);
  auto list = read_notest_list(*rig.files, "C:\\KORVANE\\UPSIFT\\NOTEST");
  EXPECT_EQ(list.size(), 50u);
  EXPECT_TRUE(in_notest_list(list, "E50"));
  EXPECT_FALSE(in_notest_list(list, "E51"));
}

}  // namespace
}  // namespace upsift
