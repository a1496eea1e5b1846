// The duplicate search through the scripted interpreter: the sysop's batch file by its exit
// code, and the CD-ROM lists on the rig's drive.
#include <gtest/gtest.h>

#include "checker/checker_rig.h"
#include "checks/checks.h"

namespace upsift {
namespace {

const std::string kBrightCell = "\x1b[0;1;42m DUPES\x1b[0;1;42m \xB3\x1b[0m";
const std::string kGreyCell = "\x1b[0;1;30;42m DUPES\x1b[0;1;42m \xB3\x1b[0m";
const std::string kBatchLine = "CALL C:\\KORVANE\\UPSIFT\\DUPES.BAT C:\\UP\\GAMES.ZIP";

struct DupeRig : CheckerRig {
  DupeRig() {
    session.KorvaneDir = "C:\\KORVANE\\";
    state.CheckCdroms = "0";
    state.StatusLine = "x";
    state.ExitLevel = 1;  // as the conversion left it
    dir.mkdir("c/JUNK");
    state.BadFiles = "MOVE";
    ini("");
  }
  void ini(const std::string& text) { dir.write("c/KORVANE/KORVANE.INI", text); }
  void batch() { dir.write("c/KORVANE/UPSIFT/DUPES.BAT", "@ECHO OFF\r\n"); }
  std::string report() { return dir.read("c/JUNK/ERRORS.RPT"); }
};

TEST(Cdromcheck, NothingToSearch) {
  DupeRig rig;
  rig.state.DupeBatch = "DUPES.BAT";      // named, but not there
  rig.ini("cdroms=2\r\ncdtype=ONE\r\n");  // and CHECK CDROMS=0
  cdromcheck(rig.c);
  EXPECT_TRUE(rig.interpreter.lines.empty());
  EXPECT_EQ(rig.state.StatusLine, "x" + kGreyCell);
  EXPECT_EQ(rig.port.sent.find("Searching For Duplicates."), std::string::npos);
}

TEST(Cdromcheck, BatchFileExitCodes) {
  struct Case {
    int dupe_errorlevel, code;
    bool duplicate;
    std::string cell;
  };
  const Case cases[] = {
      {0, 0, false, kBrightCell}, {1, 1, false, kGreyCell}, {1, 0, false, kBrightCell},
      {1, 2, true, ""},           {0, 1, true, ""},         {0, 255, true, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.dupe_errorlevel) + " / " + std::to_string(k.code));
    DupeRig rig;
    rig.batch();
    rig.state.DupeBatch = "DUPES.BAT";
    rig.state.DupeErrorLevel = k.dupe_errorlevel;
    rig.interpreter.answer(k.code, [&] {
      rig.files->change_dir("C:\\");  // a batch file may leave the work directory
      rig.screen.set_cursor(2, 1);
      rig.screen.write("batch output");
    });
    int exit_code = rig.exit_code_of([&] { cdromcheck(rig.c); });
    ASSERT_GE(rig.interpreter.lines.size(), 2u);
    EXPECT_EQ(rig.interpreter.lines[0], kBatchLine);
    EXPECT_EQ(rig.interpreter.lines[1], "C:");  // the work drive made current again
    if (k.duplicate) {
      EXPECT_EQ(exit_code, 1);
      EXPECT_NE(rig.report().find("\r\n}GAMES.ZIP - %^Duplicate Found!\r\n"), std::string::npos);
    } else {
      EXPECT_EQ(exit_code, -1);
      EXPECT_EQ(rig.files->current_dir(), "\\UPWORK1");
      EXPECT_EQ(static_cast<uint8_t>(rig.screen.cell(2, 1).ch), 0xC9);  // screen redrawn
      EXPECT_EQ(rig.state.StatusLine, "x" + k.cell);
      EXPECT_NE(rig.port.sent.find("No Duplicate Files Found."), std::string::npos);
    }
  }
}

// The first line is the checker's own key, which also reads as "cdroms=": two entries.
const char* kThreeDiscs =
    "CHECK CDROMS=2\r\n"
    "cdroms=3\r\n"
    "cdrom name=Disc One\r\ncdtype filepath=C:\\CD\r\ncdtype=ONE\r\n"
    "cdrom name=Disc Two\r\ncdtype filepath=C:\\CD\r\ncdtype=TWO\r\n"
    "cdrom name=Disc Three\r\ncdtype filepath=C:\\CD\r\ncdtype=THREE\r\n";

TEST(Cdromcheck, OnlyTheSelectedListIsSearched) {
  DupeRig rig;
  rig.state.CheckCdroms = "2";
  rig.ini(kThreeDiscs);
  // Lists one and three are missing: searching them would end the run. The name lies
  // across the border of the first two pieces.
  rig.dir.write("c/CD/CDTYPE_TWO.3", std::string(2995, 'x') + "\\GAMES.ZIP\r\n");
  EXPECT_EQ(rig.exit_code_of([&] { cdromcheck(rig.c); }), 1);
  EXPECT_NE(rig.port.sent.find("Searching CDROM #2: \x1b[0;1;37mDisc Two"), std::string::npos);
  EXPECT_NE(rig.report().find("}GAMES.ZIP - %^Duplicate Found!"), std::string::npos);
}

TEST(Cdromcheck, NoDuplicateInTheListsGivesABrightCell) {
  DupeRig rig;
  rig.state.CheckCdroms = "12";
  rig.ini(kThreeDiscs);
  rig.dir.write("c/CD/CDTYPE_ONE.3", "D:\\GAMES\\games.lzh\r\nD:\\GAMES\\AGAMES.ZIP\r\n");
  rig.dir.write("c/CD/CDTYPE_TWO.3", "D:\\UTIL\\GAMES.ARJ\r\n");
  EXPECT_EQ(rig.exit_code_of([&] { cdromcheck(rig.c); }), -1);
  EXPECT_EQ(rig.state.StatusLine, "x" + kBrightCell);
}

TEST(Cdromcheck, MissingListEndsTheCheckingWithoutAVerdict) {
  DupeRig rig;
  rig.state.CheckCdroms = "1";
  rig.ini(kThreeDiscs);
  EXPECT_EQ(rig.exit_code_of([&] { cdromcheck(rig.c); }), 0);
  EXPECT_TRUE(rig.host_exists("c/UP/GAMES.ZIP"));
  EXPECT_FALSE(rig.host_exists("c/UPWORK1"));  // cleaned up
  EXPECT_FALSE(rig.host_exists("c/JUNK/ERRORS.RPT"));
  std::string row;
  for (int col = 1; col <= 40; ++col) row += rig.screen.cell(22, col).ch;
  EXPECT_EQ(row, "Error - Can't locate C:\\CD\\CDTYPE_ONE.3 ");
  EXPECT_EQ(rig.port.sent.find("Can't locate"), std::string::npos);  // local screen only
}

}  // namespace
}  // namespace upsift
