// LHA against lhasa where lhasa goes its own way with names. What every format's stand-ins
// promise is tested in stand_in_contract_test.cpp.
#include <gtest/gtest.h>

#include "platform/stand_ins/stand_in_programs.h"
#include "platform/stand_ins/stand_in_test_support.h"
#include "platform/stand_ins/test_archive_writers.h"

namespace upsift::testing {
namespace {

// A stored member with the level 0 or level 1 header that MS-DOS LHarc and LHA write:
// base header size less 2 (1), checksum of the rest of the base header (1), method (5),
// sizes (4 + 4), MS-DOS time and date (4), attribute (1), level (1), name length (1), name,
// CRC-16 (2); level 1 adds the OS id (1) and the size of the next extended header (2, none).
std::string dos_lzh_member(int level, const std::string& name, const std::string& data) {
  std::string header = "--lh0-";
  header[0] = '\0';  // size and checksum, filled in below
  header.insert(1, 1, '\0');
  put32(header, data.size()), put32(header, data.size());
  put16(header, test_dos_time(5, 6, 8)), put16(header, test_dos_date(1992, 3, 4));
  header += '\x20';
  header += static_cast<char>(level);
  header += static_cast<char>(name.size());
  header += name;
  put16(header, test_crc16(data));
  if (level == 1) {
    header += 'M';
    put16(header, 0);
  }
  header[0] = static_cast<char>(header.size() - 2);
  uint8_t sum = 0;
  for (size_t i = 2; i < header.size(); ++i) sum = static_cast<uint8_t>(sum + header[i]);
  header[1] = static_cast<char>(sum);
  return header + data;
}

class LhaStandInTest : public StandInTest {};

TEST_F(LhaStandInTest, ExtractMatchesUpperCaseNamesAndDropsPaths) {
  // lhasa itself shows and writes these names in lower case, so "*.GIF" would match nothing
  // there; the extracted files take the stored names back (an existing file keeps its own).
  write("WORK/U.LZH", raw_lzh_member("", "PIC.GIF", "one", 0100644, 'M') +
                          raw_lzh_member("SUB\xFF", "OTHER.GIF", "two", 0100644, 'M') +
                          raw_lzh_member("", "NOTE.TXT", "three", 0100644, 'M') +
                          std::string(1, '\0'));
  ASSERT_EQ(run(lha_stand_in, "t U.LZH"), 0) << shown;
  write("WORK/pic.gif", "old");
  EXPECT_EQ(run(lha_stand_in, "x C:\\WORK\\U.LZH *.GIF"), 0) << shown;
  EXPECT_EQ(names_in("WORK"), (std::vector<std::string>{"OTHER.GIF", "U.LZH", "pic.gif"}));
  EXPECT_EQ(read("WORK/pic.gif"), "one");
  EXPECT_NE(run(lha_stand_in, "x C:\\WORK\\U.LZH *.ZIP"), 0);
  mkdir(host("OUT").c_str(), 0755);
  EXPECT_EQ(run(lha_stand_in, "x U.LZH NOTE.TXT C:\\OUT\\"), 0);
  EXPECT_EQ(names_in("OUT"), std::vector<std::string>{"NOTE.TXT"});
}

TEST_F(LhaStandInTest, ExtractedFilesKeepTheStoredNames) {
  // MS-DOS archives (levels 0 and 1, and level 2 made on MS-DOS): lhasa writes "README.TXT"
  // as "readme.txt". A name stored twice in different cases ends as the later member.
  write("WORK/DOS.LZH", dos_lzh_member(0, "README.TXT", "level 0") +
                            dos_lzh_member(1, "PIC1.GIF", "level 1") +
                            dos_lzh_member(1, "ReadMe.1St", "mixed") +
                            raw_lzh_member("", "NOTE.TXT", "level 2", 0100644, 'M') +
                            raw_lzh_member("", "lower.txt", "unix", 0100644, 'U') +
                            dos_lzh_member(1, "TWICE.TXT", "first") +
                            dos_lzh_member(1, "twice.txt", "second") + std::string(1, '\0'));
  ASSERT_EQ(run(lha_stand_in, "t DOS.LZH"), 0) << shown;
  mkdir(host("OUT").c_str(), 0755);
  ASSERT_EQ(run(lha_stand_in, "x DOS.LZH C:\\OUT"), 0) << shown;
  EXPECT_EQ(names_in("OUT"), (std::vector<std::string>{"NOTE.TXT", "PIC1.GIF", "README.TXT",
                                                       "ReadMe.1St", "lower.txt", "twice.txt"}));
  EXPECT_EQ(read("OUT/README.TXT"), "level 0");
  EXPECT_EQ(read("OUT/twice.txt"), "second");
  EXPECT_EQ(run(lha_stand_in, "x DOS.LZH *.gif"), 0);
  EXPECT_TRUE(exists("WORK/PIC1.GIF"));
}

}  // namespace
}  // namespace upsift::testing
