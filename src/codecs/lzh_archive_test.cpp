// The LZH writer and deleter, checked by lhasa: every archive written must pass `lhasa t`
// and extract byte for byte.
#include "codecs/lzh_archive.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/stand_ins/stand_in_test_support.h"

namespace upsift::testing {
namespace {

class LzhArchiveTest : public StandInTest {};

// The fixed seed makes every run produce the same bytes. `alphabet` limits the values: 5 gives
// only bytes 0 to 4.
std::string random_bytes(size_t n, unsigned seed, int alphabet = 256) {
  std::mt19937 generator(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() % alphabet);
  return bytes;
}

TEST_F(LzhArchiveTest, LhasaTestsAndExtractsWhatWeWriteByteForByte) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "Line " + std::to_string(i % 97) + " of a text file.\r\n";
  std::string all_bytes;
  // 40 rounds of every byte value make 10240 bytes.
  for (int round = 0; round < 40; ++round) {
    for (int c = 0; c < 256; ++c) all_bytes += static_cast<char>(c);
  }
  // LONGMATCH repeats the same 9000 seeded bytes twice, so the repeat lies at distance 9000,
  // beyond the 8 KB window.
  struct Case {
    const char* name;
    std::string data;
  } cases[] = {
      {"EMPTY.TXT", ""},
      {"ONE.TXT", "x"},
      {"SAME.DAT", std::string(300000, 'A')},   // one symbol only: the single-code tables
      {"TEXT.TXT", text},                       // several blocks of codes
      {"RANDOM.BIN", random_bytes(100000, 7)},  // stored: compression does not pay
      {"SMALLSET.BIN", random_bytes(200000, 9, 5)},
      {"ALLBYTES.BIN", all_bytes},
      {"LONGMATCH.DAT", random_bytes(9000, 3) + random_bytes(9000, 3) + random_bytes(50, 4)},
  };
  std::vector<std::string> names;
  for (const Case& c : cases) {
    write("WORK/" + std::string(c.name), c.data);
    names.push_back(c.name);
  }
  ASSERT_TRUE(write_lzh_archive(host("NEW.LZH"), host("WORK"), names));
  ProcessResult test = tool({"lhasa", "t", host("NEW.LZH")});
  EXPECT_EQ(test.exit_code, 0) << test.output;
  std::string archive = read("NEW.LZH");
  // At least one member must have been compressed rather than stored.
  EXPECT_NE(archive.find("-lh5-"), std::string::npos);
  // The 100000 random bytes alone are stored at full size, so the other cases must shrink a lot
  // for the archive to stay under this bound.
  EXPECT_LT(archive.size(), 250000u);
  mkdir(host("OUT").c_str(), 0755);
  ASSERT_EQ(tool({"lhasa", "xf", host("NEW.LZH")}, "OUT").exit_code, 0);
  for (const Case& c : cases) {
    std::string lower = c.name;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // lhasa may extract a name in lower case, so either spelling is accepted.
    std::string got = exists("OUT/" + std::string(c.name)) ? read("OUT/" + std::string(c.name))
                                                           : read("OUT/" + lower);
    EXPECT_TRUE(got == c.data) << c.name << ": " << got.size() << " bytes for " << c.data.size();
  }
}

TEST_F(LzhArchiveTest, MembersKeepTheirDates) {
  write("WORK/A92.TXT", "a");
  write("WORK/B24.TXT", "b");
  // The modification times go into the level 2 header as Unix seconds, and lhasa must restore them
  // exactly, leap day included.
  set_date("WORK/A92.TXT", 1992, 3, 4, 5, 6, 8);
  set_date("WORK/B24.TXT", 2024, 2, 29, 12, 0, 2);
  ASSERT_TRUE(write_lzh_archive(host("D.LZH"), host("WORK"), {"A92.TXT", "B24.TXT"}));
  mkdir(host("OUT").c_str(), 0755);
  ASSERT_EQ(tool({"lhasa", "xf", host("D.LZH")}, "OUT").exit_code, 0);
  EXPECT_EQ(date_of("OUT/A92.TXT"), "1992-03-04 05:06:08");
  EXPECT_EQ(date_of("OUT/B24.TXT"), "2024-02-29 12:00:02");
}

TEST_F(LzhArchiveTest, DeleteRewritesWithoutTheNamedMembers) {
  for (const char* name : {"A.TXT", "B.GIF", "C.TXT"}) write("WORK/" + std::string(name), name);
  ASSERT_TRUE(write_lzh_archive(host("X.LZH"), host("WORK"), {"A.TXT", "B.GIF", "C.TXT"}));
  // Deletion keeps the order of the members that remain, as the checks below expect.
  ASSERT_TRUE(delete_lzh_members(host("X.LZH"), {"B.GIF"}));
  auto members = read_lzh_members(host("X.LZH"));
  ASSERT_TRUE(members);
  ASSERT_EQ(members->size(), 2u);
  EXPECT_EQ((*members)[0].name, "A.TXT");
  EXPECT_EQ((*members)[1].name, "C.TXT");
  EXPECT_EQ(tool({"lhasa", "t", host("X.LZH")}).exit_code, 0);
}

TEST_F(LzhArchiveTest, TheMemberListRefusesWhatIsNoCompleteArchive) {
  write("WORK/A.TXT", std::string(5000, 'a'));
  ASSERT_TRUE(write_lzh_archive(host("X.LZH"), host("WORK"), {"A.TXT"}));
  std::string sound = read("X.LZH");
  // Each case fails a different way. The empty file has no member. The text is exactly 22 bytes
  // but has 'a' where the method needs '-'. Ten bytes cannot supply the 22-byte header. Cutting 5
  // bytes drops the final 0 and 4 data bytes, so the member runs past the file's end.
  for (const std::string& bad : {std::string(), std::string("plain text, no archive"),
                                 sound.substr(0, 10), sound.substr(0, sound.size() - 5)}) {
    write("BAD.LZH", bad);
    EXPECT_FALSE(read_lzh_members(host("BAD.LZH"))) << bad.size() << " bytes";
  }
}

}  // namespace
}  // namespace upsift::testing
