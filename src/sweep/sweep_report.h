// The sweep's report: one row per file, as CSV or as JSON lines, with a summary at the end.
//
// Rows are written (and flushed) as each file is done, so an interrupted sweep keeps what
// it found; the summary follows once the sweep ends. `--resume` reads the rows back and
// skips the files they name.
#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace upsift::sweep {

struct ReportRow {
  std::string path;         // host path of the file as swept
  long long size = 0;       // bytes
  std::string format;       // ZIP, ARJ, LZH, ARC, GIF, TD0, EXE, COM or OTHER
  std::string verdict;      // passed, failed, not tested, error
  std::string reason;       // the failing check's text ("" when passed)
  std::string checks;       // the checks that ran and passed, blank-separated
  std::string description;  // "yes" when the archive carried FILE_ID.DIZ or DESC.SDI
  std::string dupes;        // the duplicate search's hit ("" when none or not searched)
  double seconds = 0;
  std::string action;  // what --apply or --describe did ("" when nothing)
};

/// One CSV field, quoted when it holds a comma, a quote, a blank or a line end.
std::string csv_field(const std::string& text);
/// Splits one CSV record (the line ends inside quoted fields included).
std::vector<std::string> csv_split(const std::string& record);
/// A JSON string literal for arbitrary bytes (bytes 0x80-0xFF that are not UTF-8 as \u00XX).
std::string json_string(const std::string& text);

/// Counts by verdict and by reason.
struct Summary {
  std::map<std::string, int> verdicts;
  std::map<std::string, int> reasons;
  void add(const ReportRow& row);
};

class Report {
 public:
  /// JSON lines when the path ends in ".jsonl", CSV otherwise.
  explicit Report(std::string path);
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  bool jsonl() const { return jsonl_; }
  /// Reads the rows of an earlier report at the path (its summary left out). Empty when
  /// there is none; nothing when it cannot be read as a report.
  std::optional<std::vector<ReportRow>> read_rows(std::string& error) const;
  /// Starts the file anew with these rows (from a resumed report) and a CSV header.
  bool start(const std::vector<ReportRow>& earlier, std::string& error);
  bool add(const ReportRow& row);
  /// Appends the summary of every row written and closes the file.
  bool finish();
  const Summary& summary() const { return summary_; }

 private:
  std::string line_of(const ReportRow& row) const;
  std::string path_;
  bool jsonl_;
  std::FILE* out_ = nullptr;
  Summary summary_;
  bool ok_ = true;
};

/// The paths a report's rows hold.
std::set<std::string> paths_of(const std::vector<ReportRow>& rows);

}  // namespace upsift::sweep
