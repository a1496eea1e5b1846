// The door's NOFILE over a file system that opens only what a test names.
#include <gtest/gtest.h>

#include <set>

#include "base/temp_dir_for_test.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/forwarding_dos_file_system.h"

namespace upsift {
namespace {

// Answers can_open only for the exact strings in openable, case and length as given; every other
// call reaches the real file system over the temporary directory.
class OpensOnly : public ForwardingDosFileSystem {
 public:
  using ForwardingDosFileSystem::ForwardingDosFileSystem;
  std::set<std::string> openable;
  bool can_open(const std::string& path) override { return openable.count(path) != 0; }
};

TEST(NoFile, TrueUnlessTheFileOpensAndOnlyTheFirst79CharactersCount) {
  TempDirForTest tmp;
  auto real = make_posix_dos_file_system({{'C', tmp.path()}});
  OpensOnly files(*real);
  const std::string long_path = "C:\\" + std::string(76, 'A');
  files.openable = {"C:\\KORVANE.INI", long_path};
  EXPECT_FALSE(NOFILE(files, "C:\\KORVANE.INI"));
  EXPECT_TRUE(NOFILE(files, "C:\\MISSING.INI"));
  EXPECT_TRUE(NOFILE(files, ""));
  // The test expects only the first 79 characters to count: "C:\" plus 76 A's is 79, so once TAIL
  // is cut off the name equals the openable entry and NOFILE is false.
  EXPECT_FALSE(NOFILE(files, long_path + "TAIL"));
}

}  // namespace
}  // namespace upsift
