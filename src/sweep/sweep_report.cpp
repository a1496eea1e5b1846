// The sweep's report, as CSV or JSON lines.
#include "sweep/sweep_report.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace upsift::sweep {

namespace {

// The ten columns, in the order line_of writes them. read_rows compares an existing report's first
// record to this field by field, through csv_split.
const char* const kHeader =
    "path,size,format,verdict,reason,checks,description,dupes,seconds,action";

// Two decimals, never quoted, in both formats. For example, 1.236 gives "1.24".
std::string seconds_text(double seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", seconds);
  return buffer;
}

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Length of a valid UTF-8 sequence starting at `at`, 0 when the bytes are not one.
size_t utf8_length(const std::string& text, size_t at) {
  // A lead byte of 0xF0–0xF4 means 4 bytes, 0xE0–0xEF means 3 and 0xC2–0xDF means 2. Leads of
  // 0x80–0xC1 give 0, and so do leads above 0xF4, which first fall into the 3 branch and are then
  // caught by the check below. For example, C3 A9 gives 2.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// A flat JSON object of strings and numbers, as this report writes it.
bool parse_json_object(const std::string& line, std::map<std::string, std::string>& fields) {
  // This reads only the flat shape that line_of and finish produce, not general JSON. Numbers come
  // back as their text.
  size_t at = 0;
  auto skip = [&] {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
  };
  auto string_at = [&](std::string& out) {
    if (at >= line.size() || line[at] != '"') return false;
    ++at;
    while (at < line.size() && line[at] != '"') {
      char c = line[at++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at >= line.size()) return false;
      char e = line[at++];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          if (at + 4 > line.size()) return false;
          unsigned value = static_cast<unsigned>(std::stoul(line.substr(at, 4), nullptr, 16));
          at += 4;
          if (value > 0xFF) return false;  // this report writes \u only for single bytes
          out += static_cast<char>(value);
          break;
        }
        default:
          out += e;
      }
    }
    if (at >= line.size()) return false;
    ++at;
    return true;
  };
  skip();
  // An empty object "{}" is accepted and adds nothing.
  if (at >= line.size() || line[at++] != '{') return false;
  for (;;) {
    skip();
    if (at < line.size() && line[at] == '}') return true;
    std::string key, value;
    if (!string_at(key)) return false;
    skip();
    if (at >= line.size() || line[at++] != ':') return false;
    skip();
    if (at < line.size() && line[at] == '"') {
      if (!string_at(value)) return false;
    } else if (at < line.size() && line[at] == '{') {
      // finish's line begins {"summary":{. The key is stored as "{" and parsing stops there with
      // success, so read_rows can recognise and skip that line.
      return fields.emplace(key, "{").second;  // the summary's nested tables
    } else {
      while (at < line.size() && line[at] != ',' && line[at] != '}') value += line[at++];
    }
    // If a key repeats, the later value replaces the earlier one.
    fields[key] = value;
    skip();
    if (at < line.size() && line[at] == ',') {
      ++at;
      continue;
    }
    if (at < line.size() && line[at] == '}') return true;
    return false;
  }
}

// Empty or non-numeric text gives 0. A row missing its "size" field therefore reads back as size
// 0.
double number_of(const std::string& text) {
  try {
    return std::stod(text);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

// A field is quoted only if it holds a comma, quote, blank, tab, CR or LF, and inner quotes are
// doubled. For example, a "b becomes "a ""b". An empty text stays empty and unquoted.
std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\" \t\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// The vector starts with one empty field, so "" gives one field and "a,b," gives three. A CR is
// dropped only as the record's last character, which lets CRLF files split the same as LF files.
std::vector<std::string> csv_split(const std::string& record) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < record.size(); ++i) {
    char c = record[i];
    if (quoted) {
      if (c == '"' && i + 1 < record.size() && record[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c != '\r' || i + 1 != record.size()) {
      fields.back() += c;
    }
  }
  return fields;
}

std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04X", c);
      out += buffer;
    } else if (c >= 0x80) {
      if (size_t length = utf8_length(text, i)) {
        out += text.substr(i, length);
        i += length;
        continue;
      }
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04X", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
  return out + "\"";
}

// Every row counts toward its verdict. Only non-empty reasons are counted.
void Summary::add(const ReportRow& row) {
  ++verdicts[row.verdict];
  if (!row.reason.empty()) ++reasons[row.reason];
}

// The format is chosen once, from the path. Only a name ending in exactly ".jsonl" (lowercase) is
// written as JSON lines; anything else is CSV.
Report::Report(std::string path) : path_(std::move(path)), jsonl_(ends_with(path_, ".jsonl")) {}

// This closes the stream if finish was never reached, so the rows already flushed stay on disk.
Report::~Report() {
  if (out_ != nullptr) std::fclose(out_);
}

// A report that cannot be opened means no rows rather than an error. Only a malformed line gives
// nullopt, with the message in error.
std::optional<std::vector<ReportRow>> Report::read_rows(std::string& error) const {
  std::vector<ReportRow> rows;
  std::ifstream in(path_, std::ios::binary);
  if (!in) return rows;  // no earlier report: nothing done yet
  std::string text((std::istreambuf_iterator<char>(in)), {});
  if (jsonl_) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      if (line.empty()) continue;
      std::map<std::string, std::string> f;
      if (!parse_json_object(line, f)) {
        error = path_ + ": not a report line: " + line.substr(0, 60);
        return std::nullopt;
      }
      if (f.count("summary") != 0) continue;
      // Lines without a path, including the summary line, add no row.
      if (f["path"].empty()) continue;
      ReportRow row;
      row.path = f["path"];
      row.size = static_cast<long long>(number_of(f["size"]));
      row.format = f["format"];
      row.verdict = f["verdict"];
      row.reason = f["reason"];
      row.checks = f["checks"];
      row.description = f["description"];
      row.dupes = f["dupes"];
      row.seconds = number_of(f["seconds"]);
      row.action = f["action"];
      rows.push_back(row);
    }
    return rows;
  }
  // CSV: records end at a line end outside quotes.
  std::vector<std::string> records;
  std::string record;
  // A doubled quote toggles twice, so it leaves the state unchanged. A line end inside quotes
  // stays part of the record.
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (c == '\n' && !quoted) {
      records.push_back(record);
      record.clear();
    } else {
      record += c;
    }
  }
  // This keeps a last record that has no line end after it.
  if (!record.empty()) records.push_back(record);
  // An empty file has no header to check and gives no rows.
  if (records.empty()) return rows;
  if (csv_split(records[0]) != csv_split(kHeader)) {
    error = path_ + ": not an upsift-sweep report (its first line is not the header)";
    return std::nullopt;
  }
  for (size_t i = 1; i < records.size(); ++i) {
    std::vector<std::string> f = csv_split(records[i]);
    // Everything after the first record starting with '#' is finish's summary, so reading stops
    // there.
    if (!f.empty() && f[0].rfind("#", 0) == 0) break;  // the summary
    if (f.size() != 10) {
      // A blank record splits into a single empty field. It is skipped rather than treated as an
      // error.
      if (records[i].empty()) continue;
      error = path_ + ": line " + std::to_string(i + 1) + " is not a report row";
      return std::nullopt;
    }
    ReportRow row;
    row.path = f[0];
    row.size = static_cast<long long>(number_of(f[1]));
    row.format = f[2];
    row.verdict = f[3];
    row.reason = f[4];
    row.checks = f[5];
    row.description = f[6];
    row.dupes = f[7];
    row.seconds = number_of(f[8]);
    row.action = f[9];
    rows.push_back(row);
  }
  return rows;
}

std::string Report::line_of(const ReportRow& row) const {
  if (jsonl_) {
    return "{\"path\":" + json_string(row.path) + ",\"size\":" + std::to_string(row.size) +
           ",\"format\":" + json_string(row.format) + ",\"verdict\":" + json_string(row.verdict) +
           ",\"reason\":" + json_string(row.reason) + ",\"checks\":" + json_string(row.checks) +
           ",\"description\":" + json_string(row.description) +
           ",\"dupes\":" + json_string(row.dupes) + ",\"seconds\":" + seconds_text(row.seconds) +
           ",\"action\":" + json_string(row.action) + "}\n";
  }
  return csv_field(row.path) + "," + std::to_string(row.size) + "," + csv_field(row.format) + "," +
         csv_field(row.verdict) + "," + csv_field(row.reason) + "," + csv_field(row.checks) + "," +
         csv_field(row.description) + "," + csv_field(row.dupes) + "," + seconds_text(row.seconds) +
         "," + csv_field(row.action) + "\n";
}

// The earlier rows go into the summary as well, so the summary at the end covers the resumed rows
// and the new ones.
bool Report::start(const std::vector<ReportRow>& earlier, std::string& error) {
  // Written beside the report and renamed over it once the earlier rows stand, so a
  // resumed report is never left half copied.
  const std::string temporary = path_ + ".upsift-sweep-new";
  out_ = std::fopen(temporary.c_str(), "wb");
  if (out_ == nullptr) {
    error = "cannot write the report " + temporary + ": " + std::strerror(errno);
    return false;
  }
  // Only CSV has a header line. JSON lines carry their keys in every row.
  if (!jsonl_) std::fputs((std::string(kHeader) + "\n").c_str(), out_);
  for (const ReportRow& row : earlier) {
    std::fputs(line_of(row).c_str(), out_);
    summary_.add(row);
  }
  // After a successful rename, the open stream keeps writing to the same file, now named path_
  // (POSIX rename semantics). Later add calls therefore append to the report itself.
  if (std::fflush(out_) != 0 || std::rename(temporary.c_str(), path_.c_str()) != 0) {
    error = "cannot write the report " + path_ + ": " + std::strerror(errno);
    std::fclose(out_);
    out_ = nullptr;
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

// Every row is counted, even with no open stream. Each row is flushed as it is written, so an
// interrupted sweep leaves all finished rows for --resume to read. Once a write fails, ok_ becomes
// false and nothing here sets it back.
bool Report::add(const ReportRow& row) {
  summary_.add(row);
  if (out_ == nullptr) return false;
  if (std::fputs(line_of(row).c_str(), out_) < 0 || std::fflush(out_) != 0) ok_ = false;
  return ok_;
}

// The summary goes after all the rows. For CSV it is a "#summary,what,count" line followed by
// "#verdict" and "#reason" lines, which read_rows stops at. For JSON lines it is one {"summary":…}
// line, which read_rows skips.
bool Report::finish() {
  if (out_ == nullptr) return false;
  std::string text;
  if (jsonl_) {
    text = "{\"summary\":{\"verdicts\":{";
    bool first = true;
    for (const auto& [verdict, count] : summary_.verdicts) {
      text += (first ? "" : ",") + json_string(verdict) + ":" + std::to_string(count);
      first = false;
    }
    text += "},\"reasons\":{";
    first = true;
    for (const auto& [reason, count] : summary_.reasons) {
      text += (first ? "" : ",") + json_string(reason) + ":" + std::to_string(count);
      first = false;
    }
    text += "}}}\n";
  } else {
    text = "#summary,what,count\n";
    for (const auto& [verdict, count] : summary_.verdicts)
      text += "#verdict," + csv_field(verdict) + "," + std::to_string(count) + "\n";
    for (const auto& [reason, count] : summary_.reasons)
      text += "#reason," + csv_field(reason) + "," + std::to_string(count) + "\n";
  }
  if (std::fputs(text.c_str(), out_) < 0) ok_ = false;
  if (std::fclose(out_) != 0) ok_ = false;
  // Clearing out_ makes a second finish call return false and stops the destructor from closing
  // the stream again.
  out_ = nullptr;
  return ok_;
}

// Rows with the same path collapse into one entry.
std::set<std::string> paths_of(const std::vector<ReportRow>& rows) {
  std::set<std::string> paths;
  for (const ReportRow& row : rows) paths.insert(row.path);
  return paths;
}

}  // namespace upsift::sweep
