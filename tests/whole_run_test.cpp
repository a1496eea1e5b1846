// Whole runs of the real door on a temporary board: start-up from KORVANE.INI and the drop
// file, the integrity test with the real archivers, the rejection paths with their reports,
// the skips, the command-line errors, plain mode, a dropped carrier and the error trap.
#include <gtest/gtest.h>

#include <filesystem>

#include "board.h"

namespace upsift::whole_run {
namespace {

// These three members, of different kinds and sizes, go into each archive the tests build.
const std::vector<std::pair<std::string, std::string>> kMembers = {
    {"README.TXT", "Read me first.\r\n"},
    {"GAME.EXE", std::string(3000, 'G') + "MZ game bytes"},
    {"DATA.DAT", std::string(5000, '\x01')},
};

// These are the exact ANSI bytes of the bright green CRC cell, followed by the CP437 box-drawing
// bar 0xB3 and a reset.
const std::string kBrightCrc = "\x1b[0;1;42m CRC\x1b[0;1;42m \xB3\x1b[0m";

// Every upload runs on node 1, whose work directory is d/UPWORK1, with the given FILE path.
RunOptions upload(const std::string& file, CallerLine line = CallerLine::Pty) {
  return RunOptions{line, {"NODE=1", "FILE=" + file}, ""};
}

TEST(WholeRun, SoundZipInColourOverAPty) {
  Board board;
  board.zip("GAMES.ZIP", kMembers);
  RunResult r = board.run(upload("C:\\UP\\GAMES.ZIP"));
  ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
  // The progress screen begins with an attribute reset followed by a clear-screen.
  EXPECT_NE(r.caller.find("\x1b[0m\x1b[2J"), std::string::npos);  // the progress screen
  EXPECT_NE(r.caller.find(kBrightCrc), std::string::npos);
  EXPECT_NE(r.caller.find("\x1b[20;3HTests Complete.\r\n\r\n"), std::string::npos);
  // caller.find checks the bytes sent down the line, while screen_row_of and screen_shows check
  // the local screen.
  EXPECT_EQ(r.screen_row_of("Tests Complete."), 20) << diagnostics(r);
  EXPECT_TRUE(r.screen_shows("Korvane File Security System"));
  EXPECT_TRUE(r.screen_shows("John Smith"));
  EXPECT_TRUE(board.exists("c/UP/GAMES.ZIP"));
  EXPECT_FALSE(board.exists("d/UPWORK1"));  // cleaned up
  // On a sound upload the junk directory is there but no error report gets written.
  EXPECT_FALSE(board.exists("c/JUNK/ERRORS.RPT"));
  EXPECT_TRUE(board.exists("c/JUNK"));
}

TEST(WholeRun, SoundZipOverTheHandedOverConnection) {
  Board board;
  board.zip("GAMES.ZIP", kMembers);
  RunOptions options = upload("C:\\UP\\GAMES.ZIP", CallerLine::Stdio);
  // FOSSIL on the command line, together with the Stdio line, makes the door talk over the
  // connection it was handed.
  options.args.push_back("FOSSIL");
  RunResult r = board.run(options);
  ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
  EXPECT_NE(r.caller.find(kBrightCrc), std::string::npos);
  EXPECT_NE(r.caller.find("Tests Complete."), std::string::npos);
}

TEST(WholeRun, CorruptArjIsMovedToTheJunkDirectory) {
  Board board;
  board.arj("GAMES.ARJ", kMembers);
  board.damage("c/UP/GAMES.ARJ", 200, 40);
  RunResult r = board.run(upload("C:\\UP\\GAMES.ARJ"));
  // A rejected upload exits with 1.
  ASSERT_EQ(r.exit_code, 1) << diagnostics(r);
  EXPECT_FALSE(board.exists("c/UP/GAMES.ARJ"));
  EXPECT_TRUE(board.exists("c/JUNK/GAMES.ARJ"));
  std::string report = board.read("c/JUNK/ERRORS.RPT");
  // Moving the archive to JUNK gives two records, compared with the single record written when the
  // file is kept in place.
  EXPECT_EQ(report_records(report), 2) << report;
  EXPECT_NE(report.find("John Smith on "), std::string::npos);
  EXPECT_NE(report.find("\r\nUpload attempt for C:\\UP\\GAMES.ARJ\r\nARJ Error: 3  Test Failed: "
                        "Archive is Corrupt!\r\n \r\n"),
            std::string::npos)
      << report;
  EXPECT_NE(r.caller.find("Sorry! "), std::string::npos);
  EXPECT_NE(r.caller.find("moved "), std::string::npos);
  EXPECT_FALSE(board.exists("d/UPWORK1"));
  // The failure file is written only when BBS TYPE is PCB.
  EXPECT_FALSE(board.exists("c/PCB/PCBFAIL.TXT"));
  // The completion line never appears once an archive has failed.
  EXPECT_EQ(r.caller.find("Tests Complete."), std::string::npos);
}

TEST(WholeRun, CorruptZipIsDeleted) {
  Board board;
  board.zip("GAMES.ZIP", kMembers);
  board.damage("c/UP/GAMES.ZIP", 100, 30);
  // With DELETE the archive is removed outright rather than moved to JUNK, yet the report still
  // holds two records.
  board.ini.push_back("BAD FILES=DELETE");
  RunResult r = board.run(upload("C:\\UP\\GAMES.ZIP"));
  ASSERT_EQ(r.exit_code, 1) << diagnostics(r);
  EXPECT_FALSE(board.exists("c/UP/GAMES.ZIP"));
  EXPECT_FALSE(board.exists("c/JUNK/GAMES.ZIP"));
  EXPECT_EQ(report_records(board.read("c/JUNK/ERRORS.RPT")), 2);
  EXPECT_NE(r.caller.find("GAMES.ZIP Deleted"), std::string::npos);
}

TEST(WholeRun, CorruptZipLeftInPlace) {
  Board board;
  board.zip("GAMES.ZIP", kMembers);
  board.damage("c/UP/GAMES.ZIP", 100, 30);
  // With KEEP the archive stays in UP and the report holds only one record.
  board.ini.push_back("BAD FILES=KEEP");
  RunResult r = board.run(upload("C:\\UP\\GAMES.ZIP"));
  ASSERT_EQ(r.exit_code, 1) << diagnostics(r);
  EXPECT_TRUE(board.exists("c/UP/GAMES.ZIP"));
  std::string report = board.read("c/JUNK/ERRORS.RPT");
  EXPECT_EQ(report_records(report), 1);
  EXPECT_NE(report.find("ZIP Error:"), std::string::npos);
}

TEST(WholeRun, PcboardGetsItsFailureFile) {
  Board board;
  board.ini.push_back("BBS TYPE=PCB");
  board.ini.push_back("EXTRACT FILE_ID.DIZ=YES");
  board.pcboard_sys(Board::Caller{});
  // The older contents are replaced completely, not added to.
  board.write("c/PCB/PCBFAIL.TXT", "an older failure\r\nsecond line\r\n");
  board.zip("GAMES.ZIP", kMembers);
  board.damage("c/UP/GAMES.ZIP", 100, 30);
  RunOptions options = upload("\\UP\\GAMES.ZIP");  // PCBoard: the drop file's drive goes first
  options.args.push_back("UPDESC=C:\\PCB\\UPDESC.TXT");
  RunResult r = board.run(options);
  ASSERT_EQ(r.exit_code, 1) << diagnostics(r);
  EXPECT_EQ(board.read("c/PCB/PCBFAIL.TXT"), "Sorry! GAMES.ZIP failed the Upsift Test...\r\n");
  EXPECT_TRUE(board.exists("c/JUNK/GAMES.ZIP"));
}

TEST(WholeRun, PcboardWithoutUpdesc) {
  Board board;
  board.ini.push_back("BBS TYPE=PCB");
  board.ini.push_back("EXTRACT FILE_ID.DIZ=YES");
  board.pcboard_sys(Board::Caller{});
  board.zip("GAMES.ZIP", kMembers);
  RunResult r = board.run(upload("C:\\UP\\GAMES.ZIP"));
  // A missing UPDESC still ends with 0. The error appears only on the local screen and never
  // reaches the caller.
  EXPECT_EQ(r.exit_code, 0) << diagnostics(r);
  EXPECT_TRUE(r.screen_shows("PCBoard COMMAND LINE ERROR : Missing UPDESC=%3"));
  EXPECT_EQ(r.caller.find("UPDESC"), std::string::npos);
  EXPECT_FALSE(board.exists("d/UPWORK1"));
}

// Each case gives a SCOPED_TRACE label, the file to upload, the NOTEST contents (empty means no
// file is written), the caller's level, any extra arguments and the message expected.
struct Skip {
  const char* name;
  std::string upload_name;
  std::string notest;
  int level;
  std::vector<std::string> extra_args;
  std::string message;
};

TEST(WholeRun, UploadsThatAreNotTested) {
  // NOTEST matches ZIP even though the list is mixed-case, starts with a dot and uses both commas
  // and line breaks. Level 100 skips testing, while level 10 does not.
  const Skip cases[] = {
      {"no extension",
       "README",
       "",
       10,
       {},
       "[ File Extension Not Found - Upsift Testing Skipped. ]"},
      {"NOTEST",
       "GAMES.ZIP",
       "GIF,.zip\r\nARJ\r\n",
       10,
       {},
       "[ File Extension ZIP - Upsift Testing Skipped. ]"},
      {"level", "GAMES.ZIP", "", 100, {}, "[ User Level 100 - Upsift Testing Skipped. ]"},
  };
  for (const Skip& c : cases) {
    SCOPED_TRACE(c.name);
    Board board;
    board.zip("GAMES.ZIP", kMembers);
    board.write("c/UP/README", "plain text");
    if (!c.notest.empty()) board.write("c/KORVANE/UPSIFT/NOTEST", c.notest);
    Board::Caller caller;
    caller.security_level = c.level;
    board.door_sys(caller);
    RunOptions options = upload("C:\\UP\\" + c.upload_name);
    for (const std::string& a : c.extra_args) options.args.push_back(a);
    RunResult r = board.run(options);
    EXPECT_EQ(r.exit_code, 0) << diagnostics(r);
    // The skip message is drawn in bright cyan and framed by blank lines.
    EXPECT_NE(r.caller.find("\x1b[0;1;36m\r\n" + c.message + "\r\n\r\n"), std::string::npos)
        << r.caller;
    EXPECT_TRUE(r.screen_shows(c.message));
    EXPECT_FALSE(board.exists("d/UPWORK1"));
    // A skipped upload never clears the screen for the progress display.
    EXPECT_EQ(r.caller.find("\x1b[2J"), std::string::npos);  // no progress screen
  }
}

TEST(WholeRun, LocalOnTheCommandLineTestsEveryLevel) {
  Board board;
  board.zip("GAMES.ZIP", kMembers);
  Board::Caller caller;
  // Level 255 with LOCAL still gets tested. With a Local line, nothing at all is sent to the
  // caller.
  caller.security_level = 255;
  board.door_sys(caller);
  RunOptions options = upload("C:\\UP\\GAMES.ZIP", CallerLine::Local);
  options.args.push_back("LOCAL");
  RunResult r = board.run(options);
  ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
  EXPECT_EQ(r.screen_row_of("Tests Complete."), 20) << diagnostics(r);
  EXPECT_EQ(r.caller, "");
}

TEST(WholeRun, CommandLinesWithoutAUsableFile) {
  // The first argument list has no FILE at all, and the second names a file that does not exist.
  // Both end with 1 and show the format line only locally.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"NODE=1"},
        std::vector<std::string>{"NODE=1", "FILE=C:\\UP\\NOPE.ZIP"}}) {
    Board board;
    RunResult r = board.run(RunOptions{CallerLine::Pty, args, ""});
    EXPECT_EQ(r.exit_code, 1) << diagnostics(r);
    EXPECT_TRUE(r.screen_shows("Command Line Format: UPSIFT NODE=x FILE=DRIVE\\PATH\\FILENAME.EXT"))
        << diagnostics(r);
    EXPECT_EQ(r.caller.find("Command Line"), std::string::npos);
    EXPECT_FALSE(board.exists("d/UPWORK1"));
  }
}

TEST(WholeRun, UnusableAgeLimitEndsBeforeTheCallerSeesAnything) {
  Board board;
  board.zip("GAMES.ZIP", kMembers);
  // Month 13 cannot be read as MM/YY, so the run stops with exit code 0 before anything is sent to
  // the caller.
  board.ini.push_back("OLD FILE DATE=13/93");
  RunResult r = board.run(upload("C:\\UP\\GAMES.ZIP"));
  EXPECT_EQ(r.exit_code, 0) << diagnostics(r);
  EXPECT_TRUE(r.screen_shows("Error - Newest file DATE format incorrect (MM/YY)"));
  EXPECT_EQ(r.caller.find("DATE"), std::string::npos);
  EXPECT_FALSE(board.exists("d/UPWORK1"));
}

TEST(WholeRun, PlainModeScrolls) {
  Board board;
  board.zip("GAMES.ZIP", kMembers);
  Board::Caller caller;
  caller.ansi = false;
  board.door_sys(caller);
  RunResult r = board.run(upload("C:\\UP\\GAMES.ZIP"));
  ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
  // A caller without ANSI gets no escape byte at all, only lines that scroll.
  EXPECT_EQ(r.caller.find('\x1b'), std::string::npos) << r.caller;
  EXPECT_NE(r.caller.find("Korvane File Security System\r\n"), std::string::npos);
  EXPECT_NE(r.caller.find("Archive Passed CRC Integrity Test\r\n"), std::string::npos);
  EXPECT_NE(r.caller.find("\r\nTests Complete.\r\n"), std::string::npos);
  EXPECT_FALSE(board.exists("d/UPWORK1"));  // cleaned up in plain mode too
}

TEST(WholeRun, CarrierDroppedMidRun) {
  Board board;
  board.zip("GAMES.ZIP", kMembers);
  // The tester marks that it started, then takes its time: the caller hangs up meanwhile.
  board.write("slow-test", "#!/bin/sh\ntouch \"$0.started\"\nsleep 1\nexit 0\n");
  std::filesystem::permissions(board.host("slow-test"), std::filesystem::perms::owner_all);
  // This entry replaces PKUNZIP with the slow script.
  board.programs.push_back("PKUNZIP = \"" + board.host("slow-test") + "\"");
  RunOptions options = upload("C:\\UP\\GAMES.ZIP");
  options.hang_up_when = board.host("slow-test.started");
  RunResult r = board.run(options);
  // Loss of carrier gives exit code 62. The upload is left where it was and no report is written.
  EXPECT_EQ(r.exit_code, 62) << diagnostics(r);
  EXPECT_TRUE(r.screen_shows("Loss of Carrier Detected")) << diagnostics(r);
  EXPECT_TRUE(board.exists("c/UP/GAMES.ZIP"));
  EXPECT_FALSE(board.exists("c/JUNK/ERRORS.RPT"));
}

TEST(WholeRun, UnusableWorkDriveEndsInTheErrorTrap) {
  Board board;
  board.zip("GAMES.ZIP", kMembers);
  // Drive Q is not mapped, so the run falls into the error trap.
  board.ini.push_back("UPSIFT WORK DRIVE=Q");
  RunResult r = board.run(upload("C:\\UP\\GAMES.ZIP"));
  // The trap still exits with 0, but it logs the error, shows it to the caller and leaves the
  // upload untouched.
  EXPECT_EQ(r.exit_code, 0) << diagnostics(r);
  std::string log = board.read("c/ERROR.LOG");  // the start directory
  EXPECT_NE(log.find("Upsift reports Quellic error 68 (Device unavailable)"), std::string::npos)
      << log;
  EXPECT_NE(r.caller.find("Upsift reports Quellic error 68"), std::string::npos);
  EXPECT_TRUE(board.exists("c/UP/GAMES.ZIP"));
  EXPECT_FALSE(board.exists("c/JUNK/ERRORS.RPT"));
}

}  // namespace
}  // namespace upsift::whole_run
