// The CD-ROM entries of KORVANE.INI, the entry selection and the piecewise list search.
#include "checks/cdrom_lists.h"

#include <gtest/gtest.h>

#include "door/memory_text_reader.h"

namespace upsift {
namespace {

// A list that remembers how many bytes each read asked for.
class PieceRecorder : public MemoryTextReader {
 public:
  using MemoryTextReader::MemoryTextReader;
  // Each request size is recorded before the bytes are read, so the test can compare the sequence
  // of piece sizes that list_holds asked for.
  std::string read_bytes(size_t n) override {
    asked.push_back(n);
    return MemoryTextReader::read_bytes(n);
  }
  std::vector<size_t> asked;
};

// Builds a list of `size` bytes of 'x' with a newline at 40, 81, 122 and so on. The name is then
// written over the bytes from `at` (npos writes nothing), so it may replace a newline but never
// moves the other bytes.
std::string list_of(size_t size, const std::string& name, size_t at) {
  std::string bytes(size, 'x');
  for (size_t i = 40; i < size; i += 41) bytes[i] = '\n';
  if (at != std::string::npos) bytes.replace(at, name.size(), name);
  return bytes;
}

TEST(CdromLists, SearchFindsTheNameWhereverItLies) {
  const std::string needle = "\\GAMES.ZIP";
  struct Case {
    const char* name;
    size_t size, at;
    std::string stored;
    bool found;
  };
  // Borders come from list_holds' piece rule. With 4000 bytes the first piece is 1000, so the name
  // at 995..1004 crosses it. With 9000 bytes (9000 MOD 3000 = 0) pieces are 3000, so 2999 leaves
  // only the backslash before the border. The 9-byte overlap is what joins the two halves.
  const Case cases[] = {
      {"in the first piece", 4000, 100, "\\GAMES.ZIP", true},
      {"across the first border (1000)", 4000, 995, "\\GAMES.ZIP", true},
      {"across a 3000 border", 9000, 2996, "\\GAMES.ZIP", true},
      {"one byte before a border", 9000, 2999, "\\GAMES.ZIP", true},
      {"at the very end", 9000, 8990, "\\GAMES.ZIP", true},
      // Names are compared without regard to case, as DOS compared them.
      {"lower case", 9000, 4000, "\\games.zip", true},
      {"mixed case across a border", 9000, 2996, "\\Games.Zip", true},
      {"without the backslash", 9000, 4000, "/GAMES.ZIP", false},
      {"not there", 9000, std::string::npos, "", false},
      {"empty list", 0, std::string::npos, "", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    MemoryTextReader list(list_of(k.size, k.stored, k.at));
    EXPECT_EQ(list_holds(list, static_cast<int64_t>(k.size), needle), k.found);
  }
  MemoryTextReader games(list_of(5000, "\\GAMES.ZIP", 2000));
  // The list's backslash is followed by G, so "\AMES.ZIP" appears nowhere.
  EXPECT_FALSE(list_holds(games, 5000, "\\AMES.ZIP"));  // the backslash belongs to the name
  MemoryTextReader upper_list(list_of(5000, "\\GAMES.ZIP", 2000));
  // The needle is upper-cased too, so a lower-case name still meets the upper-case list.
  EXPECT_TRUE(list_holds(upper_list, 5000, "\\games.zip"));  // a Linux BBS's name
}

TEST(CdromLists, PiecesOfThreeThousandBytesAfterTheRest) {
  struct Case {
    size_t size;
    std::vector<size_t> asked;
  };
  // The last request in each row is the read that comes back empty, since list_holds stops only
  // there. 6000 gives no short first piece because 6000 MOD 3000 is 0; 6500 starts with 500.
  const Case cases[] = {
      {6000, {3000, 3000, 3000}},
      {6500, {500, 3000, 3000, 3000}},
      {10, {10, 3000}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.size);
    PieceRecorder list(std::string(k.size, 'x'));
    EXPECT_FALSE(list_holds(list, static_cast<int64_t>(k.size), "\\GAMES.ZIP"));
    EXPECT_EQ(list.asked, k.asked);
  }
}

TEST(CdromLists, CountFromTheFirstLineThatGivesIt) {
  struct Case {
    const char* ini;
    int32_t count;
  };
  // A line whose value is empty does not end the search; with no line giving a value the count is
  // 0.
  const Case cases[] = {
      {"CDROMS=3\r\n", 3},
      {"CHECK CDROMS=12\r\ncdroms=3\r\n", 12},  // the checker's own key counts too
      {"REM cdroms=7\r\ncdroms=\r\n  CdRoms=2  \r\ncdroms=5\r\n", 2},
      {"cdrom name=Disc\r\n", 0},
      {"", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.ini);
    MemoryTextReader ini(k.ini);
    EXPECT_EQ(cdrom_count(ini), k.count);
  }
}

TEST(CdromLists, EntriesEndAtTheirTypeLine) {
  // Fields collect until a cdtype= line. That line pushes the entry and starts an empty one, so
  // TWO gets no directory and THREE gets D:\LATE but no name. FOUR is never read because three
  // entries fill the count.
  MemoryTextReader ini(
      "cdroms=3\r\n"
      "cdtype filepath=C:\\LISTS\r\n"
      "CDROM NAME=First Disc\r\n"
      "cdtype=ONE\r\n"
      "cdrom name=Second Disc\r\n"
      "cdtype=TWO\r\n"
      "cdtype filepath=D:\\LATE\r\n"  // after TWO's type line: belongs to the third entry
      "cdtype=THREE\r\n"
      "cdrom name=Fourth, beyond the count\r\n"
      "cdtype=FOUR\r\n");
  std::vector<CdEntry> entries = read_cdrom_entries(ini, 3);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "First Disc");
  EXPECT_EQ(cdrom_list_path(entries[0]), "C:\\LISTS\\CDTYPE_ONE.3");
  EXPECT_EQ(entries[1].name, "Second Disc");
  EXPECT_EQ(cdrom_list_path(entries[1]), "\\CDTYPE_TWO.3");
  EXPECT_EQ(entries[2].name, "");
  EXPECT_EQ(cdrom_list_path(entries[2]), "D:\\LATE\\CDTYPE_THREE.3");
}

TEST(CdromLists, SelectionByDigits) {
  struct Case {
    std::string setting;
    int32_t count;
    std::vector<int32_t> selected;
  };
  // Every digit run not starting with 0 is taken as a prefix from each start. "105" gives 1, 10,
  // 105 from the first digit and 5 from the last, and the 0 starts nothing. Values above count are
  // dropped: 13 with count 5, 2 with count 1. Runs stop at 10 digits, and 9999999999 exceeds the
  // count here.
  const Case cases[] = {
      {"13", 20, {1, 3, 13}},
      {"13", 5, {1, 3}},
      {"2", 3, {2}},
      {"0", 9, {}},
      {"105", 200, {1, 5, 10, 105}},
      {"1,2", 1, {1}},
      {"9999999999", 2000000000, {9, 99, 999, 9999, 99999, 999999, 9999999, 99999999, 999999999}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.setting);
    EXPECT_EQ(selected_cdroms(k.setting, k.count), k.selected);
  }
}

}  // namespace
}  // namespace upsift
