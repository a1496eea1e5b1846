// Choosing members without holding the archive's list: every member chosen extracts the
// whole archive and keeps what the patterns match, more chosen members than can be named
// are filtered after a full extraction, and the moves work through directories far larger
// than one batch of names. Run against the real tools.
#include <gtest/gtest.h>

#include <set>

#include "base/ascii.h"
#include "platform/stand_ins/stand_in_programs.h"
#include "platform/stand_ins/stand_in_test_support.h"
#include "platform/stand_ins/test_archive_writers.h"

namespace upsift::testing {
namespace {

class MemberChoiceTest : public StandInTest {};

// unzip drops a control character from the name it writes: "A\x01B.TXT" lands as "AB.TXT".
// Every member is chosen, so nothing is chosen by the directory's spelling and that file
// reaches the scan like every other.
TEST_F(MemberChoiceTest, EveryMemberChosenKeepsFilesTheToolSpellsOtherwise) {
  write("WORK/ODD.ZIP",
        test_zip({{std::string("A\x01") + "B.TXT", "odd"}, {"PLAIN.TXT", "plain"}}));
  mkdir(host("WORK/OUT").c_str(), 0755);
  for (const char* words : {"*.*", "*.TXT"}) {
    SCOPED_TRACE(words);
    EXPECT_EQ(run(pkunzip_stand_in, std::string("-o ODD.ZIP ") + words + " OUT"), 0) << shown;
    EXPECT_EQ(names_in("WORK/OUT"), (std::vector<std::string>{"AB.TXT", "PLAIN.TXT"}));
    EXPECT_EQ(read("WORK/OUT/AB.TXT"), "odd");
    remove_tree(host("WORK/OUT"));
    mkdir(host("WORK/OUT").c_str(), 0755);
    shown.clear();
  }
}

// More matches than the tool is handed by name, and fewer than all: the tool extracts
// everything and only the chosen bases stay; a small choice is named to the tool.
TEST_F(MemberChoiceTest, ManyChosenMembersAreFilteredAfterAFullExtraction) {
  std::vector<TestMember> members;
  char name[32];
  for (int i = 0; i < 2100; ++i) {
    std::snprintf(name, sizeof name, "F%04d.TXT", i);
    members.push_back({name, name});
  }
  for (int i = 0; i < 5; ++i) {
    std::snprintf(name, sizeof name, "sub/G%d.DOC", i);
    members.push_back({name, name});
  }
  write("WORK/MANY.ZIP", test_zip(members));
  struct Case {
    const char* words;
    size_t landed;
    const char* one;      // a file that lands
    const char* not_one;  // a file that does not
  } cases[] = {
      {"*.TXT", 2100, "F2099.TXT", "G0.DOC"},
      {"*.DOC", 5, "G4.DOC", "F0000.TXT"},
      {"F0007.TXT g3.doc", 2, "G3.DOC", "F0008.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    mkdir(host("WORK/OUT").c_str(), 0755);
    EXPECT_EQ(run(pkunzip_stand_in, std::string("-o MANY.ZIP ") + c.words + " OUT"), 0) << shown;
    EXPECT_EQ(names_in("WORK/OUT").size(), c.landed);
    EXPECT_TRUE(exists(std::string("WORK/OUT/") + c.one));
    EXPECT_FALSE(exists(std::string("WORK/OUT/") + c.not_one));
    remove_tree(host("WORK/OUT"));
    shown.clear();
  }
}

// A tool's tree of many entries, read in batches: every wanted plain file lands once under
// the spelling the target already has, linked files and unwanted ones stay behind, and the
// later of two members of one name stands.
TEST_F(MemberChoiceTest, MovesWorkThroughDirectoriesOfManyBatches) {
  const int kFiles = 700;
  mkdir(host("WORK/OUT").c_str(), 0755);
  write("WORK/OUT/f0003.txt", "old");  // an existing spelling the member must take
  ExtractRequest request;
  request.target_dir = host("WORK/OUT");
  request.patterns = {"*.TXT"};
  ExtractResult result = safe_extract(request, [&](const std::string& dir) {
    char name[32];
    mkdir((dir + "/LATER").c_str(), 0755);
    for (int i = 0; i < kFiles; ++i) {
      std::snprintf(name, sizeof name, "/F%04d.TXT", i);
      std::ofstream(dir + name) << "top";
      std::snprintf(name, sizeof name, "/F%04d.DOC", i);
      std::ofstream(dir + name) << "unwanted";
    }
    for (int i = 0; i < kFiles; i += 7) {
      std::snprintf(name, sizeof name, "/LATER/f%04d.Txt", i);
      std::ofstream(dir + name) << "deep";
    }
    // Hard links across directories and batches: neither name is a plain file.
    std::ofstream(dir + "/LINKED.TXT") << "linked";
    link((dir + "/LINKED.TXT").c_str(), (dir + "/LATER/ALSO.TXT").c_str());
    return true;
  });
  EXPECT_EQ(result.exit_code(), 0);
  const std::vector<std::string> left = names_in("WORK/OUT");
  EXPECT_EQ(left.size(), static_cast<size_t>(kFiles));
  std::set<std::string> upper;
  for (const std::string& name : left) upper.insert(upper_case(name));
  EXPECT_EQ(upper.size(), left.size()) << "two files of one DOS name";
  EXPECT_FALSE(exists("WORK/OUT/LINKED.TXT"));
  EXPECT_FALSE(exists("WORK/OUT/ALSO.TXT"));
  EXPECT_TRUE(exists("WORK/OUT/f0003.txt"));
  EXPECT_FALSE(exists("WORK/OUT/F0003.TXT"));
  const std::string f7 = exists("WORK/OUT/F0007.TXT") ? "WORK/OUT/F0007.TXT" : "WORK/OUT/f0007.Txt";
  EXPECT_TRUE(exists(f7));
  // Nothing of the private directories is left behind.
  for (const std::string& name : left) EXPECT_NE(name[0], '.') << name;
}

}  // namespace
}  // namespace upsift::testing
