// The format test and the prefix table.
#include "checker/tool_commands.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "checker/run_state.h"

namespace upsift {
namespace {

// Whole extensions, without regard to case as in DOS: a Linux BBS names its uploads
// games.zip. A part of a name ("AR", "IP", "RJ") selects no row, so no check builds a
// command line without a program for it.
TEST(UploadKinds, WholeExtensionsWithoutRegardToCase) {
  struct Case {
    std::string_view ext;
    bool archive, adverts, picture, program;
  };
  const Case cases[] = {
      {"ZIP", true, true, false, false},    {"ARC", true, true, false, false},
      {"ARJ", true, true, false, false},    {"LZH", true, false, false, false},
      {"RJ", false, false, false, false},   {"P A", false, false, false, false},
      {"AR", false, false, false, false},   {"IP", false, false, false, false},
      {"", false, false, false, false},     {"COM", false, false, false, true},
      {"CO", false, false, false, false},   {"GIF", false, false, true, false},
      {"ZIPX", false, false, false, false}, {"zip", true, true, false, false},
      {"Arj", true, true, false, false},    {"exe", false, false, false, true},
      {"lzh", true, false, false, false},   {"ip", false, false, false, false},
      {"gif", false, false, true, false},   {"EXE", false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ext));
    EXPECT_EQ(is_archive(c.ext), c.archive);
    EXPECT_EQ(takes_adverts(c.ext), c.adverts);
    EXPECT_EQ(is_picture(c.ext), c.picture);
    EXPECT_EQ(is_program(c.ext), c.program);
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
  // Every row has what every archive check asks for; the advert removal needs a listing;
  // the census has a reader of the name.
  for (const ArchiveFormat& format : archive_formats()) {
    const std::string_view ext = format.name;
    SCOPED_TRACE(std::string(ext));
    EXPECT_EQ(archive_format(ext), &format);
    for (ArchiveOp op : {ArchiveOp::Test, ArchiveOp::Extract, ArchiveOp::ExtractOver,
                         ArchiveOp::Delete, ArchiveOp::Create}) {
      EXPECT_TRUE(tool_prefix(op, ext, false));
    }
    EXPECT_EQ(format.adverts, tool_prefix(ArchiveOp::List, ext, false).has_value());
    EXPECT_EQ(format.diz_names.find(" FILE_ID.DIZ"), 0u);
    EXPECT_EQ(census_reader(ext), ext);
  }
  EXPECT_EQ(archive_formats().size(), 4u);
  EXPECT_EQ(census_reader("lzh"), "LZH");
  EXPECT_EQ(census_reader("GIF"), "");
}

}  // namespace
}  // namespace upsift
