// The format test and the prefix table.
#include "checker/tool_commands.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "checker/run_state.h"

namespace upsift {
namespace {

// Whole words, without regard to case as in DOS: a Linux BBS names its uploads games.zip.
TEST(ExtInList, MatchesWholeWordsOnly) {
  struct Case {
    std::string_view list, ext;
    bool expected;
  };
  const Case cases[] = {
      {kArchiveKinds, "ZIP", true}, {kArchiveKinds, "ARC", true}, {kAdvertKinds, "LZH", false},
      {kAdvertKinds, "RJ", false},  {kAdvertKinds, "P A", false}, {kAdvertKinds, "AR", false},
      {kArchiveKinds, "IP", false}, {kArchiveKinds, "", false},   {kVirusKinds, "COM", true},
      {kVirusKinds, "CO", false},   {kGifKinds, "GIF", true},     {kArchiveKinds, "ZIPX", false},
      {kArchiveKinds, "zip", true}, {kArchiveKinds, "Arj", true}, {kVirusKinds, "exe", true},
      {kAdvertKinds, "lzh", false}, {kArchiveKinds, "ip", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtInList(c.list, c.ext), c.expected) << c.list << " / " << c.ext;
  }
}

TEST(ToolPrefix, TableByOperationAndFormat) {
  struct Case {
    ArchiveOp op;
    std::string_view format;
    bool bang;
    const char* expected;  // nullptr = no entry
  };
  const Case cases[] = {
      {ArchiveOp::Test, "ZIP", false, "PKUNZIP -t "},
      {ArchiveOp::Test, "ARJ", false, "ARJ t -y "},
      {ArchiveOp::Test, "LZH", false, "LHA t "},
      {ArchiveOp::Test, "ARC", false, "PKUNPAK -t "},
      {ArchiveOp::List, "ZIP", false, "PKZIP -v "},
      {ArchiveOp::List, "ARJ", false, "ARJ l -y "},
      {ArchiveOp::List, "LZH", false, nullptr},
      {ArchiveOp::List, "ARC", false, "PKUNPAK -v "},
      {ArchiveOp::Extract, "ZIP", false, "PKUNZIP "},
      {ArchiveOp::Extract, "LZH", false, "LHA x "},
      {ArchiveOp::ExtractOver, "ZIP", false, "PKUNZIP -o "},
      {ArchiveOp::ExtractOver, "ARC", false, "PKUNPAK "},
      {ArchiveOp::Delete, "ZIP", false, "PKZIP -d "},
      {ArchiveOp::Delete, "ZIP", true, "PKZIP -! -d "},
      {ArchiveOp::Delete, "ARJ", true, "ARJ d -y "},
      {ArchiveOp::Delete, "LZH", false, "LHA d "},
      {ArchiveOp::Delete, "ARC", false, "PKPAK -d "},
      {ArchiveOp::Create, "ZIP", false, "PKZIP -a "},
      {ArchiveOp::Create, "ZIP", true, "PKZIP -! "},
      {ArchiveOp::Create, "ARJ", false, "ARJ a -y "},
      {ArchiveOp::Create, "LZH", false, "LHA a "},
      {ArchiveOp::Create, "ARC", false, "PKPAK -A "},
      {ArchiveOp::Test, "GIF", false, nullptr},
      {ArchiveOp::Test, "zip", false, "PKUNZIP -t "},
      {ArchiveOp::Delete, "Zip", true, "PKZIP -! -d "},
      {ArchiveOp::Extract, "lzh", false, "LHA x "},
      {ArchiveOp::List, "lzh", false, nullptr},
  };
  for (const Case& c : cases) {
    auto prefix = tool_prefix(c.op, c.format, c.bang);
    if (c.expected == nullptr) {
      EXPECT_FALSE(prefix) << c.format;
    } else {
      EXPECT_EQ(prefix.value_or("<none>"), c.expected) << c.format;
    }
  }
}

// A request without an entry would build a command line whose first word is the upload:
// it is refused instead.
TEST(ToolPrefix, RefusesWithoutAnEntryAndFollowsTheConversionSetting) {
  RunState state;
  EXPECT_EQ(ToolPrefix(state, ArchiveOp::Test, "ARJ"), "ARJ t -y ");
  EXPECT_THROW(ToolPrefix(state, ArchiveOp::List, "LZH"), std::invalid_argument);
  EXPECT_THROW(ToolPrefix(state, ArchiveOp::Test, "GIF"), std::invalid_argument);

  state.ConvertTo = "ZIP!";
  EXPECT_EQ(ToolPrefix(state, ArchiveOp::Delete, "ZIP"), "PKZIP -! -d ");
  state.ConvertTo = "ZIP";  // the conversion cuts the setting to three letters
  EXPECT_EQ(ToolPrefix(state, ArchiveOp::Delete, "ZIP"), "PKZIP -d ");
}

// What the checks ask of a format's row, case-blind; an extension that is no archive
// format has no row and the plain answers.
TEST(ArchiveFormat, RowsAnswerWhatTheChecksAsk) {
  struct Case {
    std::string_view ext;
    bool known;
    std::string_view marker;
    bool writes_over_screen;
  };
  const Case cases[] = {
      {"ZIP", true, " @", false}, {"arj", true, " !", false},  {"Lzh", true, " @", true},
      {"ARC", true, " @", false}, {"GIF", false, " @", false}, {"", false, " @", false},
      {"LZ", false, " @", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ext));
    EXPECT_EQ(archive_format(c.ext) != nullptr, c.known);
    EXPECT_EQ(list_marker(c.ext), c.marker);
    EXPECT_EQ(tool_writes_over_screen(c.ext), c.writes_over_screen);
  }
  // Every format of the integrity list has a row with a test and an extract prefix.
  for (std::string_view ext : {"ZIP", "ARJ", "LZH", "ARC"}) {
    ASSERT_TRUE(ExtInList(kArchiveKinds, ext));
    const ArchiveFormat* format = archive_format(ext);
    ASSERT_NE(format, nullptr);
    EXPECT_TRUE(tool_prefix(ArchiveOp::Test, ext, false));
    EXPECT_TRUE(tool_prefix(ArchiveOp::Extract, ext, false));
    EXPECT_EQ(format->diz_names.find(" FILE_ID.DIZ"), 0u);
  }
}

}  // namespace
}  // namespace upsift
