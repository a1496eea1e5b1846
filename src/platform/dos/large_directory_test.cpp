// A work directory of an archive's thousands of members: the search hands every file on
// once, and a wildcard delete empties it in batches without leaving a file behind.
#include <gtest/gtest.h>

#include <set>

#include "base/temp_dir_for_test.h"
#include "platform/dos/dos_files.h"
#include "platform/host/run_time_error.h"

namespace upsift {
namespace {

TEST(LargeDirectoryTest, VisitAndWildcardDeleteCoverEveryFileOnce) {
  TempDirForTest tmp;
  const int kFiles = 1000;  // several batches of a wildcard delete
  char name[32];
  for (int i = 0; i < kFiles; ++i) {
    std::snprintf(name, sizeof name, "c/w/f%04d.tmp", i);
    tmp.write(name, "x");
  }
  tmp.write("c/w/KEEP.TXT");
  tmp.mkdir("c/w/SUB.TMP");
  auto fs = make_posix_dos_file_system({{'C', tmp / "c"}});

  std::set<std::string> seen;
  size_t visits = 0;
  fs->visit("C:\\W\\*.TMP", [&](const DosDirEntry& entry) {
    ++visits;
    seen.insert(entry.name);
  });
  EXPECT_EQ(visits, static_cast<size_t>(kFiles));
  EXPECT_EQ(seen.size(), static_cast<size_t>(kFiles));
  EXPECT_EQ(fs->find("C:\\W\\*.TMP").size(), static_cast<size_t>(kFiles));

  fs->remove("C:\\W\\*.TMP");
  EXPECT_TRUE(fs->find("C:\\W\\*.TMP").empty());
  EXPECT_TRUE(tmp.exists("c/w/KEEP.TXT"));
  EXPECT_TRUE(tmp.exists("c/w/SUB.TMP"));
  try {
    fs->remove("C:\\W\\*.TMP");
    ADD_FAILURE() << "nothing left to delete, yet no error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code(), 53);
  }
}

}  // namespace
}  // namespace upsift
