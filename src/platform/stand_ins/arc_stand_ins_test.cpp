// PKUNPAK and PKPAK against the real nomarch and arc, in a temporary drive.
#include <gtest/gtest.h>

#include <random>

#include "platform/stand_ins/stand_in_programs.h"
#include "platform/stand_ins/stand_in_test_support.h"
#include "platform/stand_ins/test_archive_writers.h"

namespace upsift::testing {
namespace {

class ArcStandInTest : public StandInTest {
 protected:
  void make_sample(const std::string& name = "WORK/A.ARC") {
    write(name, test_arc({{"PIC.GIF", "GIF89a one"},
                          {"OTHER.GIF", "GIF89a two"},
                          {"NOTE.TXT", "note"},
                          {"FILE_ID.DIZ", "A sample"}}));
  }
  std::vector<std::string> members(const std::string& name) {
    StandInContext context{*files_, config_, runner_, nullptr};
    return arc_format().members(context, host(name)).value_or(std::vector<std::string>{"?"});
  }
  // Text over a small, skewed alphabet: arc squeezes it, and decodes such members wrongly.
  static std::string squeezable(size_t n) {
    std::mt19937 generator(1);
    const std::string alphabet = "aaaaaaaabbbbcc d\n";
    std::string text(n, ' ');
    for (char& c : text) c = alphabet[generator() % alphabet.size()];
    return text;
  }
};

TEST_F(ArcStandInTest, SqueezedMembersTestAndExtractExactly) {
  mkdir(host("SRC").c_str(), 0755);
  std::string text = squeezable(5000);
  write("SRC/SQ.TXT", text);
  ASSERT_EQ(tool({"arc", "a", host("WORK/SQ.ARC"), "SQ.TXT"}, "SRC").exit_code, 0);
  EXPECT_EQ(run(pkunpak_stand_in, "-t SQ.ARC"), 0) << "arc t reports false CRC errors here";
  EXPECT_EQ(run(pkunpak_stand_in, "SQ.ARC *.TXT"), 0);
  EXPECT_TRUE(read("WORK/SQ.TXT") == text) << "arc x writes this one byte short";
}

TEST_F(ArcStandInTest, ExtractMatchesWithoutCaseAndReplacesWithoutAsking) {
  make_sample();
  write("WORK/PIC.GIF", "old");  // arc would ask forever whether to overwrite it
  config_.time_limit = 10;
  EXPECT_EQ(run(pkunpak_stand_in, "C:\\WORK\\A.ARC *.gif"), 0);
  EXPECT_EQ(names_in("WORK"), (std::vector<std::string>{"A.ARC", "OTHER.GIF", "PIC.GIF"}));
  EXPECT_EQ(read("WORK/PIC.GIF"), "GIF89a one");
  EXPECT_NE(run(pkunpak_stand_in, "C:\\WORK\\A.ARC *.ZIP"), 0);
  mkdir(host("OUT").c_str(), 0755);
  EXPECT_EQ(run(pkunpak_stand_in, "A.ARC FILE_ID.DIZ  DESC.SDI C:\\OUT"), 0);
  EXPECT_EQ(names_in("OUT"), std::vector<std::string>{"FILE_ID.DIZ"});
}

TEST_F(ArcStandInTest, ListAndDeleteByListFileAndByName) {
  make_sample();
  chmod(host("WORK/A.ARC").c_str(), 0644);
  write("ADS", "bbsad.txt\r\nnote.txt\r\n");
  write("NOADS", "BBSAD.TXT\r\n");
  EXPECT_EQ(run(pkunpak_stand_in, "-v C:\\WORK\\A.ARC @C:\\ADS"), 0);
  EXPECT_NE(run(pkunpak_stand_in, "-v C:\\WORK\\A.ARC @C:\\NOADS"), 0);
  EXPECT_NE(run(pkunpak_stand_in, "-v C:\\WORK\\A.ARC @C:\\MISSING"), 0);
  EXPECT_EQ(run(pkpak_stand_in, "-d C:\\WORK\\A.ARC @C:\\ADS"), 0);
  EXPECT_EQ(members("WORK/A.ARC"),
            (std::vector<std::string>{"PIC.GIF", "OTHER.GIF", "FILE_ID.DIZ"}));
  EXPECT_EQ(run(pkpak_stand_in, "-d C:\\WORK\\A.ARC pic.gif"), 0);
  EXPECT_EQ(members("WORK/A.ARC"), (std::vector<std::string>{"OTHER.GIF", "FILE_ID.DIZ"}));
  EXPECT_NE(run(pkpak_stand_in, "-d C:\\WORK\\A.ARC NOTHERE.GIF"), 0);
  struct stat info;
  ASSERT_EQ(stat(host("WORK/A.ARC").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u) << "arc leaves 0600";
  EXPECT_EQ(run(pkunpak_stand_in, "-t A.ARC"), 0);
}

TEST_F(ArcStandInTest, CreateTakesLongNamesWithoutAPrompt) {
  config_.time_limit = 10;  // arc would ask forever whether to truncate the long name
  write("WORK/ONE.TXT", "one");
  write("WORK/longfilename.txt", squeezable(3000));
  write("WORK/-R.GIF", "dash");
  write("WORK/.hidden", "hidden");
  write("SECRET", "outside");
  symlink(host("SECRET").c_str(), host("WORK/LINK.TXT").c_str());
  EXPECT_EQ(run(pkpak_stand_in, "-A NEW.ARC"), 0);
  EXPECT_EQ(run(pkunpak_stand_in, "-t NEW.ARC"), 0);
  EXPECT_EQ(members("WORK/NEW.ARC"),
            (std::vector<std::string>{"-R.GIF", "ONE.TXT", "longfile.txt"}));
  EXPECT_EQ(names_in("WORK"), (std::vector<std::string>{"-R.GIF", ".hidden", "LINK.TXT", "NEW.ARC",
                                                        "ONE.TXT", "longfilename.txt"}));
  mkdir(host("EMPTY").c_str(), 0755);
  files_->change_dir("\\EMPTY");
  EXPECT_NE(run(pkpak_stand_in, "-A EMPTY.ARC"), 0);
  EXPECT_FALSE(exists("EMPTY/EMPTY.ARC"));
}

}  // namespace
}  // namespace upsift::testing
