// DOS-style matching of checker arguments.
#include "image_checks/file_patterns.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/temp_dir_for_test.h"

namespace upsift {
namespace {

// Each case pins one matching rule. Case is ignored in both directions. `*` may match an empty
// run, so "*.TD0" fails on "TD0" only because the dot is literal. `?` takes exactly one character,
// so "?ISK.TD0" cannot match "ISK.TD0". The whole name must be used up, so "a*b" fails on the
// trailing c of "abc".
TEST(FilePatternsTest, Matching) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.TD0", "disk.td0", true},      {"*.td0", "DISK.TD0", true},
      {"*.TD0", "disk.td0.bak", false}, {"*.TD0", "TD0", false},
      {"?ISK*.*", "disk1.td0", true},   {"?ISK.TD0", "ISK.TD0", false},
      {"a*b*c", "aXXbYbc", true},       {"a*b", "abc", false},
      {"*", "anything", true},          {"DISK.TD0", "disk.td0", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(matches_dos_pattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

// The directory "d.td0" matches "*.TD0" by name, but a pattern yields only regular files, so it is
// left out of the first result.
TEST(FilePatternsTest, ExpandsInTheArgumentsDirectory) {
  TempDirForTest dir;
  for (const char* name : {"B.TD0", "a.td0", "c.txt"}) dir.write(name, std::string("x"));
  std::filesystem::create_directory(dir / "d.td0");
  using List = std::vector<std::string>;
  // The expected order puts "B.TD0" before "a.td0", so the sort is by byte value, not with case
  // folded.
  EXPECT_EQ(expand_file_argument(dir / "*.TD0"), (List{dir / "B.TD0", dir / "a.td0"}));
  // The exact path does not exist, so the name is found by a case-blind search in its directory.
  EXPECT_EQ(expand_file_argument(dir / "A.TD0"), (List{dir / "a.td0"}));
  EXPECT_EQ(expand_file_argument(dir / "d.td0"), (List{dir / "d.td0"}));  // named: reported later
  EXPECT_EQ(expand_file_argument(dir / "none.td0"), List{});
  EXPECT_EQ(expand_file_argument(dir / "*.zip"), List{});
}

}  // namespace
}  // namespace upsift
