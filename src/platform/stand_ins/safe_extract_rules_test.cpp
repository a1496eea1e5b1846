// What lands in the target after a tool has written its tree: plain single-link files under
// their base names, an existing name kept in its own spelling, and nothing else.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "base/temp_dir_for_test.h"
#include "platform/stand_ins/safe_extract.h"

namespace upsift {
namespace {

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A tool that writes a tree with every kind of entry the moves must sort out.
bool write_awkward_tree(const std::string& dir) {
  mkdir((dir + "/SUB").c_str(), 0755);
  mkdir((dir + "/SUB/DEEP").c_str(), 0);  // left closed: the walk must open it
  put(dir + "/TOP.TXT", "top");
  put(dir + "/SUB/INNER.TXT", "inner");
  put(dir + "/readme.doc", "new readme");  // the target holds README.DOC already
  put(dir + "/.HIDDEN", "hidden");
  put(dir + "/TWICE.A", "twice");
  link((dir + "/TWICE.A").c_str(), (dir + "/TWICE.B").c_str());
  symlink("/etc/passwd", (dir + "/LINK.TXT").c_str());
  mkfifo((dir + "/PIPE").c_str(), 0600);
  put(dir + "/SUB/DEEP/LOW.TXT", "low");
  chmod((dir + "/SUB/DEEP").c_str(), 0);
  return true;
}

TEST(SafeExtractRulesTest, OnlyPlainFilesLandUnderTheirBaseNames) {
  TempDirForTest tmp;
  tmp.write("target/README.DOC", "old readme");
  ExtractRequest request;
  request.target_dir = tmp / "target";
  ExtractResult result = safe_extract(request, write_awkward_tree);
  EXPECT_EQ(result.exit_code(), 0);
  EXPECT_EQ(entries_in(tmp / "target"),
            (std::vector<std::string>{"INNER.TXT", "LOW.TXT", "README.DOC", "TOP.TXT"}));
  EXPECT_EQ(contents(tmp / "target/README.DOC"), "new readme");
  EXPECT_EQ(contents(tmp / "target/LOW.TXT"), "low");
  EXPECT_EQ(result.landed, 4u);
}

TEST(SafeExtractRulesTest, ChosenNamesAndTheTotalDecideWhatIsKept) {
  struct Case {
    const char* what;
    std::vector<std::string> patterns;
    int64_t limit;
    std::vector<std::string> left;
    int exit_code;
  };
  const Case cases[] = {
      {"a pattern keeps its matches only", {"*.TXT"}, 0, {"INNER.TXT", "LOW.TXT", "TOP.TXT"}, 0},
      {"no match keeps nothing", {"*.ZIP"}, 0, {}, 1},
      // 37 bytes in regular files, the hard-linked one counted under both its names
      {"a total over the limit keeps nothing", {}, 20, {}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDirForTest tmp;
    mkdir((tmp / "target").c_str(), 0755);
    ExtractRequest request;
    request.target_dir = tmp / "target";
    request.patterns = c.patterns;
    request.limit_bytes = c.limit;
    ExtractResult result = safe_extract(request, write_awkward_tree);
    EXPECT_EQ(result.exit_code(), c.exit_code);
    EXPECT_EQ(entries_in(tmp / "target"), c.left);
  }
}

TEST(SafeExtractRulesTest, TwoMembersOfOneNameInAnyCaseLeaveOneFile) {
  TempDirForTest tmp;
  mkdir((tmp / "target").c_str(), 0755);
  ExtractRequest request;
  request.target_dir = tmp / "target";
  ExtractResult result = safe_extract(request, [](const std::string& dir) {
    mkdir((dir + "/A").c_str(), 0755);
    put(dir + "/A/Game.Txt", "first");
    mkdir((dir + "/A/B").c_str(), 0755);
    put(dir + "/A/B/GAME.TXT", "second");
    return true;
  });
  EXPECT_EQ(result.exit_code(), 0);
  const std::vector<std::string> left = entries_in(tmp / "target");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(left[0] == "Game.Txt" || left[0] == "GAME.TXT") << left[0];
}

}  // namespace
}  // namespace upsift
