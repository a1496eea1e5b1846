/*
 * Tests the file operations on real files in a temporary directory. It checks that moves and
 * replacements land the expected bytes, that a name already taken at the target is never
 * overwritten and the original stays, that no ".upsift-sweep-" temporary is left behind, and how
 * same_bytes and write_new_file behave. Contents are set with put and read back with slurp. The
 * file sizes are chosen to go past the 64 KiB chunk that the copy and compare loops use.
 */
#include "sweep/file_moves.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/temp_dir_for_test.h"

namespace upsift::sweep {
namespace {

namespace fs = std::filesystem;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

void put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(FileMoves, MoveNeverOverwritesAndKeepsTheOriginalOnFailure) {
  TempDirForTest dir;
  // Directory and file names with a space, a comma and quotes check that paths pass through as
  // they are, with no quoting or splitting.
  const std::string area = dir.path() + "/area dir", junk = dir.path() + "/junk";
  fs::create_directories(area);
  fs::create_directories(junk);
  // 100003 bytes is more than one 64 KiB chunk, so the copy loop and the compare loop both run
  // more than once.
  put(area + "/a, \"b\".zip", std::string(100000, 'x') + "end");
  std::string moved_to, error;
  ASSERT_TRUE(move_verified(area + "/a, \"b\".zip", junk, moved_to, error)) << error;
  EXPECT_EQ(moved_to, junk + "/a, \"b\".zip");
  EXPECT_EQ(slurp(moved_to), std::string(100000, 'x') + "end");
  EXPECT_FALSE(fs::exists(area + "/a, \"b\".zip"));

  put(area + "/taken.zip", "new");
  put(junk + "/taken.zip", "old");
  // The junk directory already holds taken.zip, so the move must fail with "already exists" and
  // leave both files as they were.
  EXPECT_FALSE(move_verified(area + "/taken.zip", junk, moved_to, error));
  EXPECT_TRUE(error.find("already exists") != std::string::npos) << error;
  EXPECT_EQ(slurp(area + "/taken.zip"), "new");
  EXPECT_EQ(slurp(junk + "/taken.zip"), "old");

  // A junk directory that cannot be written: the original stays, no partial copy.
  if (geteuid() != 0) {
    // 0500 lets the test list the junk directory but not create files in it, so the exclusive
    // create of the copy fails.
    chmod(junk.c_str(), 0500);
    put(area + "/c.zip", "c");
    EXPECT_FALSE(move_verified(area + "/c.zip", junk, moved_to, error));
    EXPECT_EQ(slurp(area + "/c.zip"), "c");
    // Write permission is restored so the temporary directory can be removed at the end of the
    // test.
    chmod(junk.c_str(), 0700);
  }
}

TEST(FileMoves, ReplaceUnderTheSameOrANewName) {
  TempDirForTest dir;
  const std::string area = dir.path();
  put(area + "/game.zip", "old bytes");
  put(area + "/changed", "new bytes");
  std::string error;
  // The new name equals the original's, so this takes the temporary-and-rename path.
  ASSERT_TRUE(replace_verified(area + "/game.zip", area + "/changed", "game.zip", error)) << error;
  EXPECT_EQ(slurp(area + "/game.zip"), "new bytes");

  put(area + "/old.arj", "arj");
  put(area + "/converted", "zip");
  // A converted archive: the new bytes appear under old.zip, and old.arj is removed.
  ASSERT_TRUE(replace_verified(area + "/old.arj", area + "/converted", "old.zip", error)) << error;
  EXPECT_EQ(slurp(area + "/old.zip"), "zip");
  EXPECT_FALSE(fs::exists(area + "/old.arj"));

  put(area + "/keep.arj", "arj");
  put(area + "/keep.zip", "someone else's");
  // keep.zip belongs to another file, so the conversion must fail and leave keep.arj as it was.
  EXPECT_FALSE(replace_verified(area + "/keep.arj", area + "/converted", "keep.zip", error));
  EXPECT_EQ(slurp(area + "/keep.arj"), "arj");
  EXPECT_EQ(slurp(area + "/keep.zip"), "someone else's");
  // Neither path may leave a temporary named with the sweep's prefix behind.
  for (const auto& entry : fs::directory_iterator(area))
    EXPECT_NE(entry.path().filename().string().rfind(".upsift-sweep-", 0), 0u);
}

TEST(FileMoves, SameBytesAndNewFiles) {
  TempDirForTest dir;
  const std::string a = dir.path() + "/a", b = dir.path() + "/b";
  // 70000 bytes spans two 64 KiB chunks, so the compare loop runs more than once.
  put(a, std::string(70000, 'q'));
  put(b, std::string(70000, 'q'));
  EXPECT_TRUE(same_bytes(a, b));
  // The files differ only in the last byte, which lies in the second chunk, so the compare must
  // read past the first.
  put(b, std::string(69999, 'q') + "r");
  EXPECT_FALSE(same_bytes(a, b));
  EXPECT_FALSE(same_bytes(a, dir.path() + "/missing"));
  std::string error;
  EXPECT_TRUE(write_new_file(dir.path() + "/n.diz", "text", error));
  // A second write to the same path fails, and the first text stays.
  EXPECT_FALSE(write_new_file(dir.path() + "/n.diz", "other", error));
  EXPECT_EQ(slurp(dir.path() + "/n.diz"), "text");
}

}  // namespace
}  // namespace upsift::sweep
