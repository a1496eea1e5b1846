// The file age test on real files with set dates.
#include "checks/file_age.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

#include "checker/checker_rig.h"
#include "checks/checks.h"

namespace upsift {
namespace {

// Gives a host file a local modification date (noon, so no zone shift moves the day).
void set_date(const std::string& host_path, int year, int month, int day) {
  // The date is set from local noon, and mktime turns the broken-down time into a time_t.
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = 12;
  // A tm_isdst of -1 lets mktime decide whether daylight saving applies on that day.
  tm.tm_isdst = -1;
  // Access and modification times both get the same noon.
  timespec times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
  // A failing ASSERT here ends only this helper. The calling test goes on with the date unset.
  ASSERT_EQ(utimensat(AT_FDCWD, host_path.c_str(), times, 0), 0) << host_path;
}

struct Dated {
  std::string name;
  int year, month, day;
};

// unpack writes each member into the work directory, as the virus scan would, and gives it its own
// date.
void unpack(CheckerRig& rig, const std::vector<Dated>& files) {
  for (const Dated& f : files) {
    rig.dir.write("c/UPWORK1/" + f.name, "member");
    set_date(rig.host("c/UPWORK1/" + f.name), f.year, f.month, f.day);
  }
}

// cell builds the expected status cell for a label, bright or grey.
std::string cell(const std::string& label, bool bright) {
  return (bright ? "\x1b[0;1;42m " : "\x1b[0;1;30;42m ") + label + "\x1b[0;1;42m \xB3\x1b[0m";
}

TEST(MonthName, FixedTable) {
  const char* names[] = {"January", "February", "March",     "April",   "May",      "June",
                         "July",    "August",   "September", "October", "November", "December"};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(month_name(m), names[m - 1]);
  // Month numbers outside 1 to 12 give the empty name.
  EXPECT_EQ(month_name(0), "");
  EXPECT_EQ(month_name(13), "");
  // The year 80 is the pivot. Years 80 to 99 map into the 1900s, and 00 to 79 into the 2000s.
  EXPECT_EQ(full_year(80), 1980);
  EXPECT_EQ(full_year(99), 1999);
  EXPECT_EQ(full_year(0), 2000);
  EXPECT_EQ(full_year(79), 2079);
}

struct AgeCase {
  const char* name;
  std::string old_file_date;
  std::vector<Dated> files;
  std::string limit;        // the limit text
  std::string newest_date;  // "" when the test fails
  std::string newest_text;
};

TEST(TestAge, NewestMemberAgainstTheLimit) {
  // OLD FILE DATE= reads as "MM/YY", and the limit is the first day of that month. With "01/93" a
  // newest member of 31 December 1992 fails by one day, while one of 1 January 1993 passes, since
  // only a limit greater than the newest date fails. With nothing unpacked the newest date is 0,
  // so the test fails.
  const AgeCase cases[] = {
      {"a day too old",
       "01/93",
       {{"A.TXT", 1992, 12, 31}, {"B.TXT", 1990, 5, 5}},
       "January, 1993.",
       "",
       ""},
      {"the first day passes",
       "01/93",
       {{"A.TXT", 1992, 12, 31}, {"B.TXT", 1993, 1, 1}},
       "January, 1993.",
       "01-01-1993",
       "January, 1993."},
      {"06/05 limit", "06/05", {{"A.TXT", 2005, 5, 31}}, "June, 2005.", "", ""},
      {"06/05 passes",
       "06/05",
       {{"A.TXT", 2005, 6, 1}, {"B.TXT", 1999, 9, 9}},
       "June, 2005.",
       "06-01-2005",
       "June, 2005."},
      {"newest of three",
       "01/93",
       {{"OLD.TXT", 1992, 3, 3}, {"NEW.TXT", 2024, 2, 29}, {"MID.TXT", 1999, 12, 31}},
       "January, 1993.",
       "02-29-2024",
       "February, 2024."},
      // Packed dates from 2044 on have the top bit set: they must stay the newest.
      {"2050 is newer",
       "01/93",
       {{"A.TXT", 1992, 1, 1}, {"B.TXT", 2050, 9, 1}},
       "January, 1993.",
       "09-01-2050",
       "September, 2050."},
      {"before 1980 counts as 1980",
       "01/80",
       {{"A.TXT", 1975, 6, 6}},
       "January, 1980.",
       "01-01-1980",
       "January, 1980."},
      {"nothing unpacked", "01/80", {}, "January, 1980.", "", ""},
  };
  for (const AgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    CheckerRig rig;
    // A rejection writes its report into JUNK, which must exist.
    rig.dir.mkdir("c/JUNK");
    rig.state.OldFileDate = c.old_file_date;
    unpack(rig, c.files);
    // A run that returns normally gives -1, and a rejection gives 1.
    int exit_code = rig.exit_code_of([&] { test_age(rig.c); });
    EXPECT_NE(
        rig.port.sent.find("\x1b[0;1;32mChecking if file(s) older than \x1b[0;1;37m " + c.limit),
        std::string::npos);
    if (c.newest_date.empty()) {
      EXPECT_EQ(exit_code, 1);
      std::string report = rig.dir.read("c/JUNK/ERRORS.RPT");
      EXPECT_NE(report.find("\r\nTest Failed! File(s) Older than }" + c.limit + "\r\n"),
                std::string::npos)
          << report;
      EXPECT_EQ(rig.state.StatusLine, cell("DATE", false));
      EXPECT_TRUE(rig.host_exists("c/UP/GAMES.ZIP"));  // BAD FILES= empty
    } else {
      EXPECT_EQ(exit_code, -1);
      EXPECT_EQ(rig.state.NewestDate, c.newest_date);
      EXPECT_EQ(rig.state.NewestText, c.newest_text);
      EXPECT_NE(rig.port.sent.find("\x1b[0;1;32mPassed \x1b[0;1;37m- Newest File: \x1b[0;1;36m" +
                                   c.newest_text),
                std::string::npos);
      // The cell's label is the newest year, the last four characters of "MM-DD-YYYY".
      EXPECT_EQ(rig.state.StatusLine, cell(c.newest_date.substr(6), true));
      EXPECT_FALSE(rig.host_exists("c/JUNK/ERRORS.RPT"));
    }
  }
}

TEST(TestAge, OnlyNoTurnsItOff) {
  // Only the exact "NO" turns the test off. The empty string, "DEL" and the lower-case "no" all
  // let it run.
  for (const char* setting : {"NO", "", "DEL", "no"}) {
    SCOPED_TRACE(setting);
    CheckerRig rig;
    rig.state.OldFileDate = "01/93";
    rig.state.CheckDate = setting;
    unpack(rig, {{"A.TXT", 1994, 1, 1}});
    test_age(rig.c);
    bool off = std::string(setting) == "NO";
    EXPECT_EQ(rig.state.StatusLine, off ? cell("DATE", false) : cell("1994", true));
    // NewestDate is filled only when the test runs and passes.
    EXPECT_EQ(rig.state.NewestDate.empty(), off);
  }
}

// For an upload that is no archive, only the upload itself is dated. The newer OTHER.GIF beside it
// and the 2020 leftover in the work directory are ignored.
TEST(TestAge, UploadThatIsNoArchiveIsDatedItself) {
  for (const char* limit : {"01/92", "07/91"}) {
    SCOPED_TRACE(limit);
    CheckerRig rig;
    rig.set_upload("C:\\UP\\PIC.GIF", "GIF89a");
    set_date(rig.host("c/UP/PIC.GIF"), 1991, 7, 4);
    rig.dir.write("c/UP/OTHER.GIF", "newer, but not the upload");
    unpack(rig, {{"LEFTOVER.TXT", 2020, 1, 1}});
    rig.dir.mkdir("c/JUNK");
    rig.state.OldFileDate = limit;
    // 4 July 1991 is older than 1 January 1992 but not older than 1 July 1991.
    bool passes = std::string(limit) == "07/91";
    EXPECT_EQ(rig.exit_code_of([&] { test_age(rig.c); }), passes ? -1 : 1);
    EXPECT_EQ(rig.state.NewestDate, passes ? "07-04-1991" : "");
  }
}

}  // namespace
}  // namespace upsift
