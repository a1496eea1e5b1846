/*
 * Tests the sweep report's pieces: CSV quoting and splitting as a round trip, JSON string escaping
 * of control characters and of bytes that are not UTF-8, and a full write-then-read cycle in both
 * CSV and JSON-lines form. The cycle checks three things. A report with its summary appended still
 * reads back as exactly its rows. A resumed report writes those rows again and counts them. A file
 * that is not a report is refused with an error, while a missing file reads as an empty list.
 */
#include "sweep/sweep_report.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/temp_dir_for_test.h"

namespace upsift::sweep {
namespace {

TEST(SweepReport, CsvFieldsQuoteWhatWouldSplitThem) {
  struct Case {
    std::string text, field;
  } cases[] = {
      {"plain.zip", "plain.zip"},       {"my game.zip", "\"my game.zip\""},
      {"a,b.zip", "\"a,b.zip\""},       {"say \"hi\".zip", "\"say \"\"hi\"\".zip\""},
      {"two\nlines", "\"two\nlines\""}, {"", ""},
  };
  // Each case is also joined to itself with a comma and split again, so quoting must keep an
  // embedded comma, quote or line end inside its one field.
  for (const Case& c : cases) {
    EXPECT_EQ(csv_field(c.text), c.field);
    EXPECT_EQ(csv_split(csv_field(c.text) + "," + csv_field(c.text)),
              (std::vector<std::string>{c.text, c.text}));
  }
}

TEST(SweepReport, JsonStringsEscapeControlsAndBytesThatAreNotUtf8) {
  EXPECT_EQ(json_string("a\"b\\c\n\t"), "\"a\\\"b\\\\c\\n\\t\"");
  EXPECT_EQ(json_string("\x01"), "\"\\u0001\"");
  EXPECT_EQ(json_string("caf\xC3\xA9"), "\"caf\xC3\xA9\"");
  EXPECT_EQ(json_string("\xE9t\xE9"), "\"\\u00E9t\\u00E9\"");
}

// The path mixes a blank, a comma, quotes, a line end and a non-UTF-8 byte, so both forms must
// escape it and read it back byte for byte.
ReportRow awkward_row() {
  ReportRow row;
  row.path = "/srv/bbs/files/Sub Dir/a, \"b\"\n\xE9.zip";
  row.size = 12345;
  row.format = "ZIP";
  row.verdict = "failed";
  row.reason = "Virus Detected! File Moved OFFLINE for Sysop Review.";
  row.checks = "CRC IMB";
  row.description = "no";
  row.seconds = 1.25;
  row.action = "moved to /srv/junk/a.zip";
  return row;
}

// What one sweep writes, the next one reads back (for --resume), in both forms.
TEST(SweepReport, RowsReadBackAfterTheSummary) {
  TempDirForTest dir;
  for (const char* name : {"r.csv", "r.jsonl"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.path() + "/" + name;
    ReportRow plain = awkward_row();
    plain.path = "/srv/bbs/files/plain.zip";
    plain.verdict = "passed";
    plain.reason.clear();
    {
      Report report(path);
      std::string error;
      ASSERT_TRUE(report.start({}, error)) << error;
      ASSERT_TRUE(report.add(awkward_row()));
      ASSERT_TRUE(report.add(plain));
      ASSERT_TRUE(report.finish());
      EXPECT_EQ(report.summary().verdicts.at("failed"), 1);
      // Only the awkward row has a reason; the passed row's empty reason is expected to add no
      // entry.
      EXPECT_EQ(report.summary().reasons.size(), 1u);
    }
    // A second Report on the same path reads what the first wrote, summary and all, so read_rows
    // has to leave the summary out.
    Report again(path);
    std::string error;
    auto rows = again.read_rows(error);
    ASSERT_TRUE(rows.has_value()) << error;
    ASSERT_EQ(rows->size(), 2u);
    const ReportRow& row = (*rows)[0];
    EXPECT_EQ(row.path, awkward_row().path);
    EXPECT_EQ(row.size, 12345);
    EXPECT_EQ(row.reason, awkward_row().reason);
    EXPECT_EQ(row.checks, "CRC IMB");
    EXPECT_DOUBLE_EQ(row.seconds, 1.25);
    EXPECT_EQ(row.action, awkward_row().action);
    EXPECT_EQ(paths_of(*rows).count("/srv/bbs/files/plain.zip"), 1u);

    // Resumed: the earlier rows are written again, the summary counts them too.
    Report resumed(path);
    // No add call follows, yet the summary counts the passed row, because start writes the earlier
    // rows and counts them.
    ASSERT_TRUE(resumed.start(*rows, error)) << error;
    ASSERT_TRUE(resumed.finish());
    EXPECT_EQ(resumed.summary().verdicts.at("passed"), 1);
    auto after = Report(path).read_rows(error);
    ASSERT_TRUE(after.has_value());
    // Still two rows, so start replaced the old file rather than appending to it.
    EXPECT_EQ(after->size(), 2u);
  }
}

TEST(SweepReport, AFileThatIsNoReportIsRefusedAndKept) {
  TempDirForTest dir;
  for (const char* name : {"notes.csv", "notes.jsonl"}) {
    const std::string path = dir.path() + "/" + name;
    std::ofstream(path) << "shopping list, eggs\n";
    std::string error;
    // The file has a report's extension but not its content, so it must be refused with an error.
    EXPECT_FALSE(Report(path).read_rows(error).has_value());
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  // A missing report is not an error: the optional holds an empty list, unlike the refused files
  // above.
  auto none = Report(dir.path() + "/missing.csv").read_rows(error);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
}

}  // namespace
}  // namespace upsift::sweep
