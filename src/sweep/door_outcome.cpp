// Reading the door's verdict from what a run left behind.
#include "sweep/door_outcome.h"

#include <algorithm>
#include <sstream>

namespace upsift::sweep {

namespace {

// Splits on line feeds and drops one CR from each line's end. A final line feed adds no empty
// line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Only spaces and tabs are trimmed.
std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The code points of a UTF-8 row, one per screen cell.
std::vector<std::string> cells_of(const std::string& row) {
  std::vector<std::string> cells;
  for (size_t i = 0; i < row.size();) {
    unsigned char lead = static_cast<unsigned char>(row[i]);
    // The cell length comes from the lead byte. A stray continuation byte counts as one cell, and
    // a sequence cut off at the end is clipped by substr.
    size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    cells.push_back(row.substr(i, length));
    i += length;
  }
  return cells;
}

// Only ASCII letters and digits count; any multi-byte cell is a separator.
bool plain_word_char(const std::string& cell) {
  if (cell.size() != 1) return false;
  char c = cell[0];
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
}

bool screen_has(const std::vector<std::string>& rows, const std::string& text) {
  // Only the first 25 rows are the screen's text; any rows after them are not searched.
  for (size_t i = 0; i < rows.size() && i < 25; ++i) {
    if (rows[i].find(text) != std::string::npos) return true;
  }
  return false;
}

// The last non-empty text row of the screen, the door's last message.
std::string last_message(const std::vector<std::string>& rows) {
  // Walks back from row 24, or from the last row when there are fewer.
  for (size_t i = std::min<size_t>(rows.size(), 25); i-- > 0;) {
    std::string text = trimmed(rows[i]);
    if (!text.empty()) return text;
  }
  return "";
}

}  // namespace

std::string first_report_reason(const std::string& errors_rpt) {
  // Four lines per record: caller and time, "Upload attempt for ...", the reason, blank.
  std::vector<std::string> lines = lines_of(errors_rpt);
  // i + 1 < size keeps the reason line in range. A blank reason is skipped, and the search goes on
  // to the next record.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].rfind("Upload attempt for ", 0) == 0) {
      std::string reason = trimmed(lines[i + 1]);
      if (!reason.empty()) return reason;
    }
  }
  return "";
}

std::vector<std::string> passed_cells(const std::string& screen) {
  std::vector<std::string> rows = lines_of(screen);
  std::vector<std::string> labels;
  // The dump must hold 25 text rows followed by 25 colour rows; anything shorter yields no labels.
  if (rows.size() < 50) return labels;
  for (size_t r = 0; r < 25; ++r) {
    std::vector<std::string> cells = cells_of(rows[r]);
    bool is_bar = false;
    // A bar row holds the cells "C", "R", "C" and " " in a row, and also a "│".
    for (size_t c = 0; c + 3 < cells.size(); ++c) {
      if (cells[c] == "C" && cells[c + 1] == "R" && cells[c + 2] == "C" && cells[c + 3] == " ")
        is_bar = true;
    }
    if (!is_bar || rows[r].find("\xE2\x94\x82") == std::string::npos) continue;  // "│"
    // The colour row for text row r holds two hex digits per cell, so cell c's attribute starts at
    // character 2c.
    const std::string& colours = rows[25 + r];
    for (size_t c = 0; c < cells.size();) {
      if (!plain_word_char(cells[c])) {
        ++c;
        continue;
      }
      size_t start = c;
      std::string word;
      while (c < cells.size() && plain_word_char(cells[c])) word += cells[c++];
      // A word whose colour lies past the colour row's end stops the scan.
      if (start * 2 + 2 > colours.size()) break;
      // Only the low nibble matters: "1F" counts as bright white, while "07" and "0E" do not.
      int attribute = std::stoi(colours.substr(start * 2, 2), nullptr, 16);
      if ((attribute & 0x0F) == 0x0F) labels.push_back(word);  // bright white: passed
    }
    // Only the first bar row is read.
    break;
  }
  return labels;
}

DoorOutcome judge(const DoorEvidence& e) {
  DoorOutcome outcome;
  std::vector<std::string> rows = lines_of(e.screen);
  std::string checks;
  for (const std::string& label : passed_cells(e.screen))
    checks += (checks.empty() ? "" : " ") + label;
  outcome.checks = checks;
  const std::string reported = first_report_reason(e.errors_rpt);
  // Exit code 1 means failed, whatever else the run left. The report's reason is preferred over
  // the last screen line.
  if (e.exit_code == 1) {
    outcome.verdict = "failed";
    outcome.reason = !reported.empty() ? reported : last_message(rows);
    return outcome;
  }
  // Passed needs exit code 0, an empty ERROR.LOG and "Tests Complete." on the screen.
  if (e.exit_code == 0 && e.error_log.empty() && screen_has(rows, "Tests Complete.")) {
    outcome.verdict = "passed";
    return outcome;
  }
  if (e.exit_code == 0 && e.error_log.empty() && screen_has(rows, "Upsift Testing Skipped.")) {
    outcome.verdict = "not tested";
    outcome.reason = last_message(rows);
    return outcome;
  }
  // Every other ending is an error. Its reason is taken from the first source present: ERROR.LOG,
  // the report, stderr, exit code 62, a negative exit code, the last screen line, then the bare
  // exit code.
  outcome.verdict = "error";
  if (!e.error_log.empty()) {
    // The block's frame lines are asterisks; its first line of text names the error.
    std::string first;
    // This skips blank lines and the asterisk frame. A block for code 53 gives "Upsift reports
    // Quellic error 53 (File not found)".
    for (std::string line : lines_of(e.error_log)) {
      line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
      line = trimmed(line);
      if (line.empty() || line[0] == '*') continue;
      first = line;
      break;
    }
    outcome.reason = "run-time error: " + first;
  } else if (!reported.empty()) {
    outcome.reason = reported;
  } else if (!trimmed(e.stderr_text).empty()) {
    // The reason is the first stderr line, trimmed; it can be empty when stderr begins with a
    // blank line.
    outcome.reason = trimmed(lines_of(e.stderr_text).front());
  } else if (e.exit_code == 62) {
    outcome.reason = "the door reported a lost carrier";
  } else if (e.exit_code < 0) {
    outcome.reason = "the door was killed";
  } else if (!last_message(rows).empty()) {
    outcome.reason = last_message(rows);
  } else {
    outcome.reason =
        "the door ended with exit code " + std::to_string(e.exit_code) + " and no verdict";
  }
  return outcome;
}

std::string without_private_path(std::string text, const std::string& private_dos_path,
                                 const std::string& shown_as) {
  // An empty private path returns the text unchanged.
  if (private_dos_path.empty()) return text;
  // Only where the name stands on its own: a short private name must not match inside a
  // word of the message.
  auto name_char = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
  };
  for (size_t at = text.find(private_dos_path); at != std::string::npos;) {
    const size_t end = at + private_dos_path.size();
    // The path must be preceded by the start or a non-name character. It must be followed by the
    // end, a non-name character, or one sentence-ending '.' itself followed by the end or a
    // non-name character. "C:\X\A" inside "C:\X\AB" stays, while "C:\X\A." is replaced.
    const bool alone =
        (at == 0 || !name_char(text[at - 1])) &&
        (end == text.size() || !name_char(text[end]) ||
         (text[end] == '.' && (end + 1 == text.size() || !name_char(text[end + 1]))));
    if (!alone) {
      at = text.find(private_dos_path, at + 1);
      continue;
    }
    text.replace(at, private_dos_path.size(), shown_as);
    // The search resumes after the inserted text, so a shown_as that contains the private path is
    // not replaced again.
    at = text.find(private_dos_path, at + shown_as.size());
  }
  return text;
}

}  // namespace upsift::sweep
