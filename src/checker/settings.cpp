// Reading the checker's keys and deriving its settings.
#include "checker/settings.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "base/ascii.h"
#include "base/text_helpers.h"

namespace upsift {

namespace {

bool is_digit(char ch) {
  return ch >= '0' && ch <= '9';
}

}  // namespace

void apply_setting_line(const std::string& line, RunState& s, Session& session) {
  // The order of the key table; every key is offered every line.
  INIVALUE(line, "bbs type=", session.BbsType);
  INIVALUE(line, "BAD FILES=", s.BadFiles);
  INIVALUE(line, "SKIP TEST LEVEL=", s.SkipTestLevel);
  INIVALUE(line, "VIRUS TESTER=", s.VirusTester);
  INIVALUE(line, "UPSIFT WORK DRIVE=", s.WorkDrive);
  INIVALUE(line, "JUNK DIRECTORY=", s.JunkDir);
  INIVALUE(line, "CHECK DATE=", s.CheckDate);
  INIVALUE(line, "OLD FILE DATE=", s.OldFileDate);
  INIVALUE(line, "TEST GIF=", s.TestGif);
  INIVALUE(line, "ADD GIF RESOLUTION=", s.AddGifResolution);
  INIVALUE(line, "USE UPLOAD DATE=", s.UseUploadDate);
  INIVALUE(line, "TEST TD0=", s.TestTd0);
  INIVALUE(line, "EXTRACT FILE_ID.DIZ=", s.ExtractDiz);
  INIVALUE(line, "CONVERT ARCHIVE TO=", s.ConvertTo);
  INIVALUE(line, "ADD UPSIFT ZIP COMMENTS=", s.AddZipComments);
  INIVALUE(line, "DUPE CHECK BATCH FILE=", s.DupeBatch);
  INIVALUE(line, "DUPE ERRORLEVEL=", s.DupeErrorLevelText);
  INIVALUE(line, "CHECK CDROMS=", s.CheckCdroms);
}

void read_settings(const IniLines& ini, RunState& state, Session& session) {
  for (const std::string& line : ini) apply_setting_line(line, state, session);
}

int32_t setting_number(const std::string& text) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return 0;
  size_t start = i;
  if (text[i] == '+' || text[i] == '-') ++i;
  while (i < text.size() && is_digit(text[i])) ++i;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) ++i;
  }
  double value = 0;
  try {
    value = std::stod(text.substr(start, i - start));
  } catch (const std::exception&) {
    return 0;  // no digits at all
  }
  value = std::nearbyint(value);  // the default rounding: a half to the even neighbour
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

bool old_file_date_valid(const std::string& v) {
  // The age test reads the month from characters 1-2 and the year from 4-5; anything else
  // would give a month without a name or a meaningless limit, so it is refused here.
  if (v.size() != 5 || v[2] != '/') return false;
  if (!is_digit(v[0]) || !is_digit(v[1]) || !is_digit(v[3]) || !is_digit(v[4])) return false;
  int month = (v[0] - '0') * 10 + (v[1] - '0');
  return month >= 1 && month <= 12;
}

std::string node_batch_name(const std::string& setting, int node_number, int node_count) {
  if (setting.empty()) return setting;
  std::string name = upper_case(setting);
  size_t dot = name.find('.');
  if (node_count > 1) return name.substr(0, dot) + std::to_string(node_number) + ".BAT";
  if (dot == std::string::npos) name += ".BAT";
  return name;
}

std::string korvane_dir_of(const std::string& korvane_path) {
  // The directory part, not a fixed number of characters: a fixed cut only works for a
  // family directory of exactly one level with a seven-letter name.
  size_t slash = korvane_path.rfind('\\');
  if (slash == std::string::npos) return {};
  return upper_case(korvane_path.substr(0, slash + 1));
}

bool derive_settings(RunState& s, Session& session, const std::string& korvane_path, bool diag) {
  s.DupeErrorLevel = setting_number(s.DupeErrorLevelText);
  s.SkipLevel = setting_number(s.SkipTestLevel);
  if (!korvane_path.empty()) session.KorvaneDir = korvane_dir_of(korvane_path);
  s.NulSuffix = diag ? "" : " >NUL";
  if (s.CheckDate == "DELETE") s.CheckDate = "DEL";
  // Short values are built as new strings, not assigned from literals: GCC 12 at -O3 takes
  // such an assignment, once inlined, for an overlapping copy (a false -Wrestrict).
  if (s.CheckCdroms.empty()) s.CheckCdroms = std::string(1, '0');
  if (!s.JunkDir.empty() && s.JunkDir.back() == '\\') s.JunkDir.pop_back();
  if (!old_file_date_valid(s.OldFileDate)) return false;
  s.DupeBatch = node_batch_name(s.DupeBatch, session.NodeNumber, session.NodeCount);
  return true;
}

void form_work_locations(RunState& s, const Session& session) {
  const char letter = s.WorkDrive.empty() ? 'C' : s.WorkDrive[0];
  s.WorkDrive = std::string{letter, ':'};  // built anew, as above
  s.WorkDir = s.WorkDrive + "\\UPWORK" + std::to_string(session.NodeNumber);
}

}  // namespace upsift
