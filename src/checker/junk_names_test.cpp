/*
 * Checks numbered_name against a table of names and numbers. A short stem simply takes the number,
 * while an eight-character stem loses as many characters as the number has. A name without a dot,
 * or one longer than 8.3, keeps its whole stem, and only the last dot starts the extension.
 */
#include "checker/junk_names.h"

#include <gtest/gtest.h>

namespace upsift {
namespace {

TEST(JunkNames, NumberedVariantsKeepTheExtensionAndAnEightCharacterStem) {
  struct Case {
    const char* name;
    int n;
    const char* variant;
  };
  const Case cases[] = {
      {"GAMES.ZIP", 1, "GAMES1.ZIP"},
      {"GAMES.ZIP", 10, "GAMES10.ZIP"},
      {"GAMES.ZIP", 123, "GAMES123.ZIP"},
      {"GAMES.ZIP", 1000, "GAME1000.ZIP"},
      {"LONGNAME.ZIP", 1, "LONGNAM1.ZIP"},
      {"LONGNAME.ZIP", 10, "LONGNA10.ZIP"},
      {"README", 2, "README2"},
      {"my long upload.zip", 3, "my long upload3.zip"},
      {"ARCHIVE.TAR.GZ", 1, "ARCHIVE.TAR1.GZ"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(numbered_name(c.name, c.n), c.variant) << c.name << " " << c.n;
  }
}

}  // namespace
}  // namespace upsift
