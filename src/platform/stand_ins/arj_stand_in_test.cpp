// ARJ against the real arj, where arj itself goes wrong. What every format's stand-ins
// promise is tested in stand_in_contract_test.cpp.
#include <gtest/gtest.h>

#include "platform/stand_ins/stand_in_programs.h"
#include "platform/stand_ins/stand_in_test_support.h"
#include "platform/stand_ins/test_archive_writers.h"

namespace upsift::testing {
namespace {

class ArjStandInTest : public StandInTest {};

TEST_F(ArjStandInTest, NamesBeginningWithADotNeverHangArj) {
  // Unguarded, arj spins at full speed on these until the time limit kills it.
  config_.time_limit = 5;
  write("WORK/DOT.ARJ", test_arj({{".hidden", "h"}, {"sub/.x", "x"}, {"GOOD.TXT", "good"}}, 2));
  EXPECT_EQ(run(arj_stand_in, "e -y DOT.ARJ *.*"), 0);
  EXPECT_EQ(names_in("WORK"), (std::vector<std::string>{"DOT.ARJ", "GOOD.TXT"}));
}

// Links as arj itself stores them (a symbolic link to a file outside, two hard links)
// come out as plain files, and the file outside is untouched.
TEST_F(ArjStandInTest, LinksArjStoredComeOutAsPlainFiles) {
  mkdir(host("OUTSIDE").c_str(), 0755);
  write("OUTSIDE/VICTIM", "original");
  mkdir(host("MAKE").c_str(), 0755);
  symlink(host("OUTSIDE/VICTIM").c_str(), host("MAKE/LINK").c_str());
  write("MAKE/HARD1", "hard");
  link(host("MAKE/HARD1").c_str(), host("MAKE/HARD2").c_str());
  ASSERT_EQ(tool({"arj", "a", "-y", "-2s", host("WORK/L.ARJ"), "LINK", "HARD1", "HARD2"}, "MAKE")
                .exit_code,
            0);
  remove_tree(host("MAKE"));
  run(arj_stand_in, "e -y L.ARJ *.*");
  EXPECT_EQ(read("OUTSIDE/VICTIM"), "original");
  EXPECT_EQ(names_in("OUTSIDE"), std::vector<std::string>{"VICTIM"});
  EXPECT_EQ(names_in(""), (std::vector<std::string>{"OUTSIDE", "WORK"}));
  for (const std::string& name : names_in("WORK")) {
    struct stat info;
    ASSERT_EQ(lstat(host("WORK/" + name).c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << name;
    EXPECT_EQ(info.st_nlink, 1u) << name;
  }
}

}  // namespace
}  // namespace upsift::testing
