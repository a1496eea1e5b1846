// The shared text helpers: name case, thousands separators, drop-file fields, the
// configuration line lookup.
#include <gtest/gtest.h>

#include "base/text_helpers.h"

namespace upsift {
namespace {

TEST(NameCase, ProperCasesRunsOfLettersAndKeepsNumeralsOfLongNames) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"JOHN O'BRIEN-SMITH", "John O'Brien-Smith"},
      {"mcdonald", "Mcdonald"},
      {"john smith jr", "John Smith Jr"},
      {"louis the xiv", "Louis The Xiv"},
      {"henry iv", "Henry Iv"},  // one blank: left as it is
      {"henry ii", "Henry Ii"},
      {"john paul iii", "John Paul III"},  // two blanks: the numeral goes upper case
      {"JOHN PAUL II", "John Paul II"},
      {"mary of teck iv", "Mary Of Teck IV"},
      {"jos\x82 2nd", "Jos\x82 2Nd"},  // an accented byte and a digit end a run
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string name = c.in;
    NAMECAS2(name);
    EXPECT_EQ(name, c.out) << c.in;
  }
}

TEST(Commas, GroupsOfThree) {
  const struct {
    int32_t value;
    const char* text;
  } cases[] = {{0, "0"},
               {100, "100"},
               {999, "999"},
               {1000, "1,000"},
               {123456, "123,456"},
               {1234567, "1,234,567"},
               {-1, "-1"},
               {-100, "-100"},
               {-1234567, "-1,234,567"},
               {INT32_MAX, "2,147,483,647"}};
  for (const auto& c : cases) EXPECT_EQ(COMMAS(c.value), c.text) << c.value;
}

TEST(CutNul, FinalNulBecomesBlankAndTrailingBlanksGo) {
  EXPECT_EQ(CUTNUL(std::string("JOHN\0", 5)), "JOHN");
  EXPECT_EQ(CUTNUL(std::string("JOHN  \0", 7)), "JOHN");
  EXPECT_EQ(CUTNUL(std::string("JO\0HN", 5)), std::string("JO\0HN", 5));
  EXPECT_EQ(CUTNUL("  SYSOP  "), "  SYSOP");
  EXPECT_EQ(CUTNUL(""), "");
}

TEST(IniValue, KeyAnywhereCaseKeptLeadingBlanksKeptRemLinesSkipped) {
  const struct {
    const char* line;
    const char* key;
    const char* before;
    const char* after;
  } cases[] = {
      {"bbs name=  My Board  ", "BBS NAME=", "old", "  My Board"},
      {"REM BBS NAME=X", "BBS NAME=", "old", "old"},
      {"removed BBS NAME=X", "BBS NAME=", "old", "old"},  // longer than three, begins REM
      {"REM", "REM", "old", ""},                          // three characters: not a comment
      {"NODES=4", "BBS NAME=", "old", "old"},
      {"CHECK CDROMS=12", "CDROMS=", "", "12"},  // the tail of a longer key
      {"X NODE1=C:\\PCB\\PCBOARD.SYS", "node1=", "", "C:\\PCB\\PCBOARD.SYS"},
      {"NODE1=", "NODE1=", "old", ""},
      {"NAME=a\rb", "NAME=", "", "a"},
      {"OTHER=1", "NAME=", "kept\rcut", "kept"},  // the CR cut applies even without the key
  };
  for (const auto& c : cases) {
    std::string value = c.before;
    INIVALUE(c.line, c.key, value);
    EXPECT_EQ(value, c.after) << c.line;
  }
}

TEST(Commas, GroupsNumbersPastTwoToThe31) {
  EXPECT_EQ(COMMAS(0), "0");
  EXPECT_EQ(COMMAS(999), "999");
  EXPECT_EQ(COMMAS(1000), "1,000");
  EXPECT_EQ(COMMAS(1234567), "1,234,567");
  EXPECT_EQ(COMMAS(5000000000LL), "5,000,000,000");
  EXPECT_EQ(COMMAS(-1), "-1");
}

}  // namespace
}  // namespace upsift
