// ARJ against the real arj, in a temporary drive.
#include <gtest/gtest.h>

#include "platform/stand_ins/stand_in_programs.h"
#include "platform/stand_ins/stand_in_test_support.h"
#include "platform/stand_ins/test_archive_writers.h"

namespace upsift::testing {
namespace {

class ArjStandInTest : public StandInTest {
 protected:
  void make_sample(const std::string& name = "WORK/A.ARJ") {
    write(name, test_arj({{"pic.gif", "GIF89a one"},
                          {"sub/OTHER.GIF", "GIF89a two"},
                          {"NOTE.TXT", "note"},
                          {"FILE_ID.DIZ", "A sample"}},
                         2));
  }
  std::vector<std::string> members(const std::string& name) {
    StandInContext context{*files_, config_, runner_, nullptr};
    return arj_format().members(context, host(name)).value_or(std::vector<std::string>{"?"});
  }
};

// The sample is one the real arj takes for sound, so the contract's cases test the stand-in.
TEST_F(ArjStandInTest, TheSampleIsSoundToArj) {
  make_sample();
  EXPECT_EQ(tool({"arj", "t", "-y", host("WORK/A.ARJ")}).exit_code, 0);
}

TEST_F(ArjStandInTest, ExtractMatchesWithoutCaseDropsPathsAndReplaces) {
  make_sample();
  write("WORK/PIC.GIF", "old");
  EXPECT_EQ(run(arj_stand_in, "e -y C:\\WORK\\A.ARJ *.GIF"), 0);
  EXPECT_EQ(names_in("WORK"), (std::vector<std::string>{"A.ARJ", "OTHER.GIF", "PIC.GIF"}));
  EXPECT_EQ(read("WORK/PIC.GIF"), "GIF89a one");
  EXPECT_NE(run(arj_stand_in, "e -y C:\\WORK\\A.ARJ *.ZIP"), 0);
  mkdir(host("OUT").c_str(), 0755);
  EXPECT_EQ(run(arj_stand_in, "e -y A.ARJ FILE_ID.DIZ DESC.SDI C:\\OUT\\"), 0);
  EXPECT_EQ(names_in("OUT"), std::vector<std::string>{"FILE_ID.DIZ"});
}

TEST_F(ArjStandInTest, NamesBeginningWithADotNeverHangArj) {
  // Unguarded, arj spins at full speed on these until the time limit kills it.
  config_.time_limit = 5;
  write("WORK/DOT.ARJ", test_arj({{".hidden", "h"}, {"sub/.x", "x"}, {"GOOD.TXT", "good"}}, 2));
  EXPECT_EQ(run(arj_stand_in, "e -y DOT.ARJ *.*"), 0);
  EXPECT_EQ(names_in("WORK"), (std::vector<std::string>{"DOT.ARJ", "GOOD.TXT"}));
}

TEST_F(ArjStandInTest, ListAgainstACrLfListFile) {
  make_sample();
  write("ADS", "bbsad.txt\r\nnote.txt\r\n");
  write("NOADS", "BBSAD.TXT\r\n");
  EXPECT_EQ(run(arj_stand_in, "l -y C:\\WORK\\A.ARJ !C:\\ADS"), 0);
  EXPECT_NE(run(arj_stand_in, "l -y C:\\WORK\\A.ARJ !C:\\NOADS"), 0);
  EXPECT_NE(run(arj_stand_in, "l -y C:\\WORK\\A.ARJ !C:\\MISSING"), 0);
}

TEST_F(ArjStandInTest, DeleteByListFileAndByNameAndNothingToDelete) {
  make_sample();
  write("ADS", "note.txt\r\n*.DIZ\r\n");
  EXPECT_EQ(run(arj_stand_in, "d -y C:\\WORK\\A.ARJ !C:\\ADS"), 0);
  EXPECT_EQ(members("WORK/A.ARJ"), (std::vector<std::string>{"pic.gif", "sub/OTHER.GIF"}));
  EXPECT_EQ(run(arj_stand_in, "d -y C:\\WORK\\A.ARJ PIC.GIF"), 0);
  EXPECT_EQ(members("WORK/A.ARJ"), std::vector<std::string>{"sub/OTHER.GIF"});
  EXPECT_NE(run(arj_stand_in, "d -y C:\\WORK\\A.ARJ NOTHERE.GIF"), 0) << "arj itself says 0";
  EXPECT_EQ(tool({"arj", "t", "-y", host("WORK/A.ARJ")}).exit_code, 0);
}

TEST_F(ArjStandInTest, CreatePacksThePlainFilesOfTheCurrentDirectory) {
  write("WORK/ONE.TXT", "one");
  write("WORK/-R.GIF", "dash");
  write("WORK/.hidden", "hidden");
  write("SECRET", "outside");
  symlink(host("SECRET").c_str(), host("WORK/LINK.TXT").c_str());
  EXPECT_EQ(run(arj_stand_in, "a -y NEW.ARJ"), 0);
  EXPECT_EQ(run(arj_stand_in, "t -y NEW.ARJ"), 0);
  EXPECT_EQ(members("WORK/NEW.ARJ"), (std::vector<std::string>{"-R.GIF", "ONE.TXT"}));
  mkdir(host("EMPTY").c_str(), 0755);
  files_->change_dir("\\EMPTY");
  EXPECT_NE(run(arj_stand_in, "a -y EMPTY.ARJ"), 0);
  EXPECT_FALSE(exists("EMPTY/EMPTY.ARJ"));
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
