// TEST.AGE: the file age test. The newest file of the upload (the members the virus scan
// unpacked into the work directory, or the upload itself when it is no archive) must not
// be older than the first day of the OLD FILE DATE= month. The dates are the directory
// dates of the files, which the archivers set from the members' stored dates.
#include "checks/file_age.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "checker/failure.h"
#include "checker/progress_screen.h"
#include "checker/tool_commands.h"
#include "checks/checks.h"
#include "terminal/terminal.h"

namespace upsift {

namespace {

// Eight blanks, then one nine-character field per month, each padded with blanks.
constexpr std::string_view kMonthTable =
    "        January  February March    April    May      June     July     August   "
    "SeptemberOctober  November December ";
static_assert(kMonthTable.size() == 116);

// 1 January 1980, the earliest day a DOS directory entry can hold.
constexpr uint16_t kFirstDosDay = (1 << 5) | 1;

// The number in two characters of a text (0 for anything that is not two digits).
int two_digits(const std::string& text, size_t at) {
  if (at + 2 > text.size()) return 0;
  char tens = text[at], ones = text[at + 1];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return 0;
  return (tens - '0') * 10 + (ones - '0');
}

// The newest date among the files the search finds, each no earlier than 1 January 1980;
// 0 when none matches. The files are dated as the directory yields them, so a large
// extraction is never held as a list. Dates compare as unsigned 16-bit numbers, so years
// from 2044 on stay newer than every earlier year.
uint16_t newest_date(Checker& c, const std::string& pattern) {
  uint16_t newest = 0;
  c.platform.files.visit(pattern, [&newest](const DosDirEntry& entry) {
    newest = std::max(newest, std::max(entry.date, kFirstDosDay));
  });
  return newest;
}

[[noreturn]] void too_old(Checker& c, const std::string& limit_text) {
  RunState& s = c.state;
  s.ExitLevel = 1;
  rejected(c, "Test Failed! File(s) Older than }" + limit_text, "DATE");
  c.term.WAIT(2);
  bad(c);
}

void passed(Checker& c, uint16_t newest) {
  RunState& s = c.state;
  c.term.ANSIONLY("\x1b[0;32m");
  WORKING(c);
  c.term.ANSIONLY("\x1b[0;1;32m");
  s.NewestDate = INT2DATS(newest, c.platform.clock);
  std::string year = s.NewestDate.substr(6, 4);
  s.NewestText = month_name(two_digits(s.NewestDate, 0)) + ", " + year + ".";
  message(c, "`Passed }- Newest File: @" + s.NewestText);
  c.term.WAIT(2);
  status(c, year, s.ExitLevel == 0);  // the cell shows the newest file's year
}

}  // namespace

std::string month_name(int month) {
  if (month < 1 || month > 12) return "";
  std::string_view field = kMonthTable.substr(static_cast<size_t>(9 * month - 1), 9);
  return std::string(field.substr(0, field.find_last_not_of(' ') + 1));
}

int full_year(int two_digit_year) {
  int year = two_digit_year + 1900;
  return year < 1980 ? year + 100 : year;
}

void test_age(Checker& c) {
  RunState& s = c.state;
  c.session.CurrentRoutine = "TEST.AGE";
  std::string pattern = s.WorkDir + "\\*.*";
  int month = two_digits(s.OldFileDate, 0);
  int year = full_year(two_digits(s.OldFileDate, 3));
  if (s.CheckDate == "NO") {
    grey_status(c, "DATE");
    return;
  }
  s.ExitLevel = 0;
  std::string limit_text = month_name(month) + ", " + std::to_string(year) + ".";
  if (!is_archive(s.UploadExt)) pattern = s.UploadDir + "\\" + s.UploadName;
  announce(c, "`Checking if file(s) older than } " + limit_text);
  uint16_t age_limit = pack_dos_date(year, month, 1);
  uint16_t newest = newest_date(c, pattern);
  if (age_limit > newest) too_old(c, limit_text);
  passed(c, newest);
}

}  // namespace upsift
