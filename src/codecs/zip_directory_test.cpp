// Finding the end record: the short read of the file's last kilobyte must give what the whole
// 64 KB window gives, for comments of every length and for bytes after the archive.
#include "codecs/zip_directory.h"

#include <gtest/gtest.h>

#include "base/temp_dir_for_test.h"

namespace upsift {
namespace {

// An empty archive's end record (no members) with `comment`.
std::string end_record(const std::string& comment) {
  std::string record("PK\x05\x06", 4);
  record += std::string(16, '\0');
  record += static_cast<char>(comment.size() & 0xFF);
  record += static_cast<char>(comment.size() >> 8);
  return record + comment;
}

TEST(ZipEndRecordTest, TheRecordIsFoundWhateverTheCommentAndWhatFollows) {
  struct Case {
    const char* what;
    std::string before, comment, after;
    uint64_t offset;           // where the record taken stands
    std::string read_comment;  // the comment read through it
  };
  const std::string lead(3000, 'x');
  const std::string inner = end_record("inner");
  const Case cases[] = {
      {"no comment", lead, "", "", 3000, ""},
      {"a short comment", lead, "Visit our board", "", 3000, "Visit our board"},
      {"a comment longer than the short read", lead, std::string(5000, 'c'), "", 3000,
       std::string(5000, 'c')},
      // Both records end at the end of the file; the later one is taken, as it always was.
      {"a comment that holds a record of its own", lead, "note " + inner, "", 3000 + 22 + 5,
       "inner"},
      {"bytes after the archive", lead, "", std::string(100, 'z'), 3000, ""},
      {"a record near the start of a small file", "ab", "hi", "", 2, "hi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDirForTest tmp;
    tmp.write("A.ZIP", c.before + end_record(c.comment) + c.after);
    auto record = read_zip_end_record(tmp / "A.ZIP");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->offset, c.offset);
    EXPECT_EQ(read_zip_comment(tmp / "A.ZIP"), c.read_comment);
  }
}

TEST(ZipEndRecordTest, AFileWithoutARecordHasNone) {
  TempDirForTest tmp;
  tmp.write("NOT.ZIP", std::string(70000, 'n'));
  tmp.write("TINY.ZIP", "PK");
  EXPECT_FALSE(read_zip_end_record(tmp / "NOT.ZIP").has_value());
  EXPECT_FALSE(read_zip_end_record(tmp / "TINY.ZIP").has_value());
}

}  // namespace
}  // namespace upsift
