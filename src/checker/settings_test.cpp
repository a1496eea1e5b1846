// The checker's keys and derived values.
#include "checker/settings.h"

#include <gtest/gtest.h>

#include <vector>

#include "door/memory_text_reader.h"

namespace upsift {
namespace {

// Runs read_settings over the given lines on a fresh RunState and a session whose BbsType starts
// as "GAP", so a test can tell whether the bbs type= key replaced it; the session is copied out
// only when a pointer is passed.
RunState read(std::vector<std::string> lines, Session* session_out = nullptr) {
  RunState state;
  Session session;
  session.BbsType = "GAP";
  read_settings(lines, state, session);
  if (session_out) *session_out = session;
  return state;
}

// The checker reads the lines the door read: with an editor's byte-order mark in front of
// a first line that is a REM, both take it for a comment.
TEST(Settings, AByteOrderMarkBeforeARemLineKeepsItAComment) {
  // Both line endings are tried, so the comment rule has to hold whether read_ini_lines meets CR
  // LF or a bare LF.
  for (const char* eol : {"\r\n", "\n"}) {
    SCOPED_TRACE(eol[0] == '\r' ? "CR LF" : "LF");
    // The mark sits right in front of REM on the first line; if it stopped REM from being
    // recognised, VIRUS TESTER would be read from that line.
    MemoryTextReader file(std::string("\xEF\xBB\xBFREM VIRUS TESTER=FORMAT C:") + eol +
                          "BAD FILES=DELETE" + eol + "REM BBS NAME=Not Ours" + eol);
    IniLines lines = read_ini_lines(file);
    RunState state = read(lines);
    EXPECT_EQ(state.VirusTester, "");
    EXPECT_EQ(state.BadFiles, "DELETE");
    // The door's own key reader must skip the REM line too, so BBS NAME stays empty.
    EXPECT_EQ(read_door_keys(lines, 1).bbs_name, "");
  }
}

TEST(Settings, KeyMatchingRules) {
  struct Case {
    std::vector<std::string> lines;
    std::string expected_bad_files;
  };
  const Case cases[] = {
      {{"BAD FILES=MOVE"}, "MOVE"},
      {{"REM BAD FILES=MOVE"}, ""},                             // a remark
      {{"rem", "BAD FILES=MOVE"}, "MOVE"},                      // three letters alone are no remark
      {{"   BAD FILES=MOVE   "}, "MOVE"},                       // blanks around: trailing ones go
      {{"BAD FILES= MOVE"}, " MOVE"},                           // leading blanks of the value stay
      {{"BAD FILES =MOVE"}, ""},                                // other spacing is another key
      {{"bad files=DELETE"}, "DELETE"},                         // keys match in any case
      {{"BAD FILES=delete"}, "delete"},                         // values keep theirs
      {{"; set BAD FILES=MOVE here"}, "MOVE here"},             // the key anywhere in the line
      {{"BAD FILES=MOVE", "x", "BAD FILES=DELETE"}, "DELETE"},  // last line wins
      {{"BAD FILES=MOVE\r"}, "MOVE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read(c.lines).BadFiles, c.expected_bad_files) << c.lines.front();
  }
}

// The raw values are checked before deriving, because derive_settings rewrites CheckDate, JunkDir
// and DupeBatch in place.
TEST(Settings, EveryKeyLandsInItsField) {
  Session session;
  RunState s =
      read({"bbs type=PCB", "SKIP TEST LEVEL=100", "VIRUS TESTER=SCAN", "UPSIFT WORK DRIVE=D",
            "JUNK DIRECTORY=C:\\JUNK\\", "CHECK DATE=DELETE", "OLD FILE DATE=01/93", "TEST GIF=NO",
            "ADD GIF RESOLUTION=YES", "USE UPLOAD DATE=YES", "TEST TD0=YES",
            "EXTRACT FILE_ID.DIZ=YES", "CONVERT ARCHIVE TO=ZIP!", "ADD UPSIFT ZIP COMMENTS=YES",
            "DUPE CHECK BATCH FILE=dupes", "DUPE ERRORLEVEL=2.5", "CHECK CDROMS=13"},
           &session);
  EXPECT_EQ(session.BbsType, "PCB");
  EXPECT_EQ(s.SkipTestLevel, "100");
  EXPECT_EQ(s.VirusTester, "SCAN");
  EXPECT_EQ(s.WorkDrive, "D");
  EXPECT_EQ(s.JunkDir, "C:\\JUNK\\");
  EXPECT_EQ(s.CheckDate, "DELETE");
  EXPECT_EQ(s.OldFileDate, "01/93");
  EXPECT_EQ(s.TestGif, "NO");
  EXPECT_EQ(s.AddGifResolution, "YES");
  EXPECT_EQ(s.UseUploadDate, "YES");
  EXPECT_EQ(s.TestTd0, "YES");
  EXPECT_EQ(s.ExtractDiz, "YES");
  EXPECT_EQ(s.ConvertTo, "ZIP!");
  EXPECT_EQ(s.AddZipComments, "YES");
  EXPECT_EQ(s.DupeBatch, "dupes");
  EXPECT_EQ(s.DupeErrorLevelText, "2.5");
  EXPECT_EQ(s.CheckCdroms, "13");

  session.NodeNumber = 3;
  session.NodeCount = 1;
  // With one node the number 3 plays no part: node_batch_name only upper-cases "dupes" and adds
  // ".BAT".
  ASSERT_TRUE(derive_settings(s, session, "C:\\KORVANE\\KORVANE.INI", false));
  EXPECT_EQ(s.DupeErrorLevel, 2);  // 2.5 goes to the even 2
  EXPECT_EQ(s.SkipLevel, 100);
  EXPECT_EQ(session.KorvaneDir, "C:\\KORVANE\\");
  EXPECT_EQ(s.NulSuffix, " >NUL");
  EXPECT_EQ(s.CheckDate, "DEL");
  EXPECT_EQ(s.JunkDir, "C:\\JUNK");
  EXPECT_EQ(s.DupeBatch, "DUPES.BAT");
}

TEST(Settings, DerivedDefaults) {
  RunState s;
  Session session;
  session.KorvaneDir = "C:\\FROMINI\\";
  // A valid date is needed here, since derive_settings returns false at that check before
  // DupeBatch is formed.
  s.OldFileDate = "12/99";
  // The value ends in two backslashes; pop_back removes just one.
  s.JunkDir = "D:\\JUNK\\\\";
  ASSERT_TRUE(derive_settings(s, session, "", /*diag=*/true));
  EXPECT_EQ(session.KorvaneDir, "C:\\FROMINI\\");  // no KORVANE: the start-up's stays
  EXPECT_EQ(s.NulSuffix, "");
  EXPECT_EQ(s.CheckCdroms, "0");
  EXPECT_EQ(s.JunkDir, "D:\\JUNK\\");  // only one backslash goes
  EXPECT_EQ(s.SkipLevel, 0);
  // An empty DupeBatch stays empty through node_batch_name.
  EXPECT_EQ(s.DupeBatch, "");
}

TEST(Settings, KorvaneDirIsTheDirectoryPart) {
  EXPECT_EQ(korvane_dir_of("C:\\KORVANE\\KORVANE.INI"), "C:\\KORVANE\\");
  EXPECT_EQ(korvane_dir_of("d:\\bbs\\doors\\korvane\\korvane.ini"), "D:\\BBS\\DOORS\\KORVANE\\");
  EXPECT_EQ(korvane_dir_of("C:\\K.INI"), "C:\\");
  // With no backslash the result is empty, and derive_settings would still assign it to
  // KorvaneDir, because only an empty path keeps the start-up's value.
  EXPECT_EQ(korvane_dir_of("KORVANE.INI"), "");
}

TEST(Settings, LeadingNumber) {
  EXPECT_EQ(setting_number("100"), 100);
  EXPECT_EQ(setting_number("  42 levels"), 42);
  EXPECT_EQ(setting_number("3.5"), 4);
  EXPECT_EQ(setting_number("-7"), -7);
  // No sign and no digits leave an empty number text; std::stod throws on it and the result is 0.
  EXPECT_EQ(setting_number("abc"), 0);
  EXPECT_EQ(setting_number(""), 0);
  // The value exceeds the int32_t range and is clamped to its maximum instead of wrapping.
  EXPECT_EQ(setting_number("99999999999"), 2147483647);
}

TEST(Settings, OldFileDateMustBeMonthAndTwoDigitYear) {
  for (const char* good : {"01/93", "12/99", "06/05"}) EXPECT_TRUE(old_file_date_valid(good));
  // Each value breaks one rule: five characters, a "/" at index 2, four digits, or a month 1..12.
  for (const char* bad :
       {"", "0193", "00/93", "13/93", "1/93", "01/1993", "01-93", "ab/cd", " 01/93", "01/9"}) {
    EXPECT_FALSE(old_file_date_valid(bad)) << bad;
  }
  RunState s;
  Session session;
  s.OldFileDate = "13/93";
  // derive_settings returns false at the date check, before DupeBatch would be renamed.
  s.DupeBatch = "DUPES";
  EXPECT_FALSE(derive_settings(s, session, "", false));
}

TEST(Settings, DupeBatchNaming) {
  EXPECT_EQ(node_batch_name("dupes", 1, 1), "DUPES.BAT");
  // On a single node a name that already has a "." keeps its extension.
  EXPECT_EQ(node_batch_name("DUPES.CMD", 1, 1), "DUPES.CMD");
  EXPECT_EQ(node_batch_name("dupes", 12, 16), "DUPES12.BAT");
  // On several nodes an existing extension is dropped and ".BAT" put in its place.
  EXPECT_EQ(node_batch_name("DUPES.BAT", 3, 4), "DUPES3.BAT");
  // Only the part before the first "." survives: "A.B.C" on node 2 gives "A2.BAT".
  EXPECT_EQ(node_batch_name("A.B.C", 2, 2), "A2.BAT");
  EXPECT_EQ(node_batch_name("", 2, 2), "");
}

TEST(Settings, WorkLocations) {
  struct Case {
    std::string setting;
    int node;
    std::string drive, dir;
  };
  const Case cases[] = {
      {"", 1, "C:", "C:\\UPWORK1"},
      {"D", 2, "D:", "D:\\UPWORK2"},
      {"d:\\temp", 1, "d:", "d:\\UPWORK1"},
      {"E:", 12, "E:", "E:\\UPWORK12"},
  };
  for (const Case& c : cases) {
    RunState s;
    Session session;
    session.NodeNumber = static_cast<int16_t>(c.node);
    s.WorkDrive = c.setting;
    form_work_locations(s, session);
    EXPECT_EQ(s.WorkDrive, c.drive);
    EXPECT_EQ(s.WorkDir, c.dir);
  }
}

}  // namespace
}  // namespace upsift
