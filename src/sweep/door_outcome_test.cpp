/*
 * Tests how judge turns a door run into a verdict, how passed_cells reads the bright status bar
 * cells, and how without_private_path replaces the private upload path, using hand-built screen
 * dumps and report texts. The dump helper writes 25 text rows and then 25 attribute rows. It puts
 * the status bar in row 5 and an optional last line in row 20, and gives each cell two hex digits
 * of attribute. The verdict test sends one DoorEvidence per named case through judge and compares
 * the verdict and reason it gets back.
 */
#include "sweep/door_outcome.h"

#include <gtest/gtest.h>

namespace upsift::sweep {
namespace {

// A screen dump: 25 rows of 80 cells, then their attributes, with the status bar in row 5.
// Cells listed in `bright` are drawn bright white on green, the others grey.
std::string dump(const std::vector<std::string>& bright, const std::string& last_line) {
  // The bar's labels in drawing order; a label that is not listed in `bright` still gets a cell,
  // drawn grey, so passed_cells must tell cells apart by attribute rather than by text.
  const std::vector<std::string> labels = {"CRC", "IMB", "GIF", "VIRUS", "1994", "CONVERT"};
  std::string text = "\xE2\x95\xA0 \xE2\x96\x8C";  // "╠ ▌"
  std::string colours = "037378";
  for (const std::string& label : labels) {
    bool on = std::find(bright.begin(), bright.end(), label) != bright.end();
    const std::string attribute = on ? "2F" : "28";
    text += " " + label + " \xE2\x94\x82";  // "│"
    // A cell " LABEL │" takes label.size() + 3 screen cells, so its attribute repeats that often;
    // "CRC" spans 6 cells, which is 12 hex digits.
    for (size_t i = 0; i < label.size() + 3; ++i) colours += attribute;
  }
  std::string rows, attrs;
  for (int r = 1; r <= 25; ++r) {
    std::string row = r == 5 ? text : r == 20 ? last_line : "";
    rows += row + "\n";
    // Row 5's attribute line holds only the status bar's colours (the substr takes nothing there).
    // Every other row gets 160 zeros, two digits for each of 80 cells.
    attrs += (r == 5 ? colours : "") + std::string(160, '0').substr(0, r == 5 ? 0 : 160) + "\n";
  }
  return rows + attrs;
}

TEST(DoorOutcome, StatusBarCellsDrawnBrightAreTheChecksThatPassed) {
  EXPECT_EQ(passed_cells(dump({"CRC", "VIRUS", "1994"}, "")),
            (std::vector<std::string>{"CRC", "VIRUS", "1994"}));
  // A bar with no bright cell and a dump that is empty both give an empty list rather than a
  // failure.
  EXPECT_TRUE(passed_cells(dump({}, "")).empty());
  EXPECT_TRUE(passed_cells("").empty());
}

TEST(DoorOutcome, VerdictsFromExitCodeScreenAndReports) {
  // The reason judge should report is the third line, after the user and time line and the "Upload
  // attempt for" line; the blank last line must not count.
  const std::string rpt =
      "JOHN on 12-13-2026 at 08:45:07\r\nUpload attempt for Z:\\W1\\UP\\games.zip\r\n"
      "Imbedded ZIP File Integrity is Bad.\r\n \r\n";
  struct Case {
    const char* name;
    DoorEvidence evidence;
    const char* verdict;
    const char* reason;
  } cases[] = {
      {"complete", {0, dump({"CRC"}, "  Tests Complete."), "", "", ""}, "passed", ""},
      {"rejected",
       {1, dump({"CRC"}, "whatever"), rpt, "", ""},
       "failed",
       "Imbedded ZIP File Integrity is Bad."},
      {"rejected without report",
       {1, dump({}, "  Bad archive"), "", "", ""},
       "failed",
       "Bad archive"},
      {"skipped",
       {0, dump({}, "[ File Extension Not Found - Upsift Testing Skipped. ]"), "", "", ""},
       "not tested",
       "[ File Extension Not Found - Upsift Testing Skipped. ]"},
      // A scanner failure in a local session ends without a verdict: never a pass.
      {"no verdict",
       {0, dump({"CRC"}, "Abnormal Termination of Scan."), rpt, "", ""},
       "error",
       "Imbedded ZIP File Integrity is Bad."},
      {"run-time error",
       {0, dump({}, "  Tests Complete."), "",
        "**** ERROR *****\n\rUpsift reports Quellic error 53 (File not found)\n\roccured in\n", ""},
       "error",
       "run-time error: Upsift reports Quellic error 53 (File not found)"},
      {"start-up",
       {0, "", "", "", "upsift: start-up failed: no\nmore"},
       "error",
       "upsift: start-up failed: no"},
      {"killed", {-1, "", "", "", ""}, "error", "the door was killed"},
  };
  // SCOPED_TRACE adds the case name to any failed expectation, so a table row that breaks can be
  // told from the others.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorOutcome outcome = judge(c.evidence);
    EXPECT_EQ(outcome.verdict, c.verdict);
    EXPECT_EQ(outcome.reason, c.reason);
  }
  // checks joins the passed cells with blanks; a single bright CRC cell gives just "CRC".
  EXPECT_EQ(judge(cases[0].evidence).checks, "CRC");
}

TEST(DoorOutcome, PrivatePathIsReplacedOnlyWhereItStandsAlone) {
  // The whole DOS path is replaced by the host path, spaces included, and the CRLF after it is
  // kept.
  EXPECT_EQ(without_private_path("Upload attempt for Z:\\W1\\UP\\a_b.zip\r\n",
                                 "Z:\\W1\\UP\\a_b.zip", "/srv/files/a b.zip"),
            "Upload attempt for /srv/files/a b.zip\r\n");
  // A private name inside parentheses still stands alone, so it is replaced.
  EXPECT_EQ(without_private_path("(Deleting F_x.gif) Archive", "F_x.gif", "_x.gif"),
            "(Deleting _x.gif) Archive");
  // A one-letter private name must not touch the same letter inside a word such as "Archive".
  EXPECT_EQ(without_private_path("Archive is Bad", "A", "/x"), "Archive is Bad");
  // A sentence's closing period after the name still counts as a boundary.
  EXPECT_EQ(without_private_path("pkzip.exe a.zip.", "a.zip", "b c.zip"), "pkzip.exe b c.zip.");
}

}  // namespace
}  // namespace upsift::sweep
