// Whole runs of the door where something goes wrong around a verdict: a check that cannot
// get the files it needs, a junk directory that already holds the upload's name or cannot
// be written, a caller who hangs up once the upload was found bad, signals, and two runs
// that would share one node's work directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "board.h"
#include "content_fixtures.h"

namespace upsift::whole_run {
namespace {

const char* const kFormats[] = {"ZIP", "ARJ", "LZH", "ARC"};

RunOptions upload(const std::string& file, CallerLine line = CallerLine::Pty) {
  return RunOptions{line, {"NODE=1", "FILE=" + file}, ""};
}

// --- Checks that could not get their files -------------------------------------------------

// Zeros past the board's cap of 1 MB: the archive is small, its extraction is not.
std::string over_the_cap() {
  return std::string(2 * 1024 * 1024 + 4096, '\0');
}

TEST(Reliability, UploadThatCannotBeUnpackedIsRejected) {
  struct Case {
    std::string ext, check_ini, reason;
    std::vector<DatedMember> members;
  };
  std::vector<Case> cases;
  for (const char* ext : kFormats) {
    cases.push_back(
        {ext,
         "VIRUS TESTER=SCAN",
         "Could Not Unpack For Virus Scan.",
         {{"README.TXT", "hi\r\n"}, {"EICAR.COM", eicar()}, {"ZEROS.DAT", over_the_cap()}}});
  }
  // The nested archive and the picture are bad, but only their extraction could show it.
  cases.push_back({"ZIP",
                   "VIRUS TESTER=",
                   "Could Not Unpack For Imbedded Test.",
                   {{"INNER.ZIP", noise(2 * 1024 * 1024 + 4096, 5)}, {"README.TXT", "hi\r\n"}}});
  cases.push_back({"ZIP",
                   "TEST GIF=YES",
                   "Could Not Unpack For GIF Test.",
                   {{"PIC.GIF", gif_picture(false, true)}, {"BIG.GIF", over_the_cap()}}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ext + " " + c.reason);
    Board board;
    board.tools.push_back("extract_limit_mb = 1");
    board.ini.push_back(c.check_ini);
    board.host_tools.push_back(clamscan_with_test_database(board));
    make_archive(board, "c/UP/GAMES." + c.ext, c.members);
    RunResult r = board.run(upload("C:\\UP\\GAMES." + c.ext));
    ASSERT_EQ(r.exit_code, 1) << diagnostics(r);
    EXPECT_FALSE(has(r.caller, "Passed Virus Test"));
    std::string report = board.read("c/JUNK/ERRORS.RPT");
    EXPECT_TRUE(has(report, "\r\n" + c.reason + "\r\n")) << report;
    EXPECT_FALSE(board.exists("c/UP/GAMES." + c.ext));
    EXPECT_TRUE(board.exists("c/JUNK/GAMES." + c.ext));
    EXPECT_FALSE(board.exists("d/UPWORK1"));
  }
}

// --- The junk directory never loses an upload ----------------------------------------------

// A corrupt ZIP: the integrity test rejects it.
std::string corrupt_zip(Board& board, const std::string& name, unsigned seed) {
  std::string bytes = make_archive(board, "c/UP/" + name, {{"DATA.BIN", noise(6000, seed)}});
  board.damage("c/UP/" + name, bytes.size() / 3, 32);
  return board.read("c/UP/" + name);
}

TEST(Reliability, RejectedUploadGetsAFreeNameBesideAnEarlierOne) {
  struct Case {
    std::string what, taken_name, report_line;
    bool infected;
  };
  const Case cases[] = {
      {"corrupt", "GAMES.ZIP", "Moved to C:\\JUNK\\GAMES1.ZIP", false},
      {"corrupt, the earlier one in lower case", "games.zip", "Moved to C:\\JUNK\\GAMES1.ZIP",
       false},
      {"infected", "GAMES.ZIP",
       "Virus Detected! File Moved OFFLINE as GAMES1.ZIP for Sysop Review.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    board.write("c/JUNK/" + c.taken_name, "the earlier upload");
    std::string upload_bytes;
    if (c.infected) {
      board.ini.push_back("VIRUS TESTER=SCAN");
      board.host_tools.push_back(clamscan_with_test_database(board));
      upload_bytes = make_archive(board, "c/UP/GAMES.ZIP", {{"EICAR.COM", eicar()}});
    } else {
      upload_bytes = corrupt_zip(board, "GAMES.ZIP", 3);
    }
    RunResult r = board.run(upload("C:\\UP\\GAMES.ZIP"));
    ASSERT_EQ(r.exit_code, 1) << diagnostics(r);
    EXPECT_EQ(board.read("c/JUNK/" + c.taken_name), "the earlier upload");
    EXPECT_EQ(board.read("c/JUNK/GAMES1.ZIP"), upload_bytes);
    EXPECT_FALSE(board.exists("c/UP/GAMES.ZIP"));
    EXPECT_TRUE(has(r.caller, "GAMES1.ZIP")) << r.caller;
    std::string report = board.read("c/JUNK/ERRORS.RPT");
    EXPECT_TRUE(has(report, "\r\n" + c.report_line + "\r\n")) << report;
  }
}

// Two nodes reject an upload of the same name at the same moment into one junk directory.
TEST(Reliability, TwoNodesRejectingOneNameAtOnceBothKeepTheirs) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Board first, second;
    std::filesystem::create_directories(first.host("c/JUNK"));
    std::filesystem::create_directory_symlink(first.host("c/JUNK"), second.host("c/JUNK"));
    std::string bytes[2] = {corrupt_zip(first, "GAMES.ZIP", 11),
                            corrupt_zip(second, "GAMES.ZIP", 12)};
    RunResult results[2];
    std::thread other([&] { results[1] = second.run(upload("C:\\UP\\GAMES.ZIP")); });
    results[0] = first.run(upload("C:\\UP\\GAMES.ZIP"));
    other.join();
    for (const RunResult& r : results) ASSERT_EQ(r.exit_code, 1) << diagnostics(r);
    EXPECT_FALSE(first.exists("c/UP/GAMES.ZIP"));
    EXPECT_FALSE(second.exists("c/UP/GAMES.ZIP"));
    std::string kept[2] = {first.read("c/JUNK/GAMES.ZIP"), first.read("c/JUNK/GAMES1.ZIP")};
    EXPECT_TRUE((kept[0] == bytes[0] && kept[1] == bytes[1]) ||
                (kept[0] == bytes[1] && kept[1] == bytes[0]));
  }
}

// --- A report that cannot be written ---------------------------------------------------------

TEST(Reliability, UnwritableReportDoesNotLetARejectedUploadStay) {
  struct Case {
    std::string what, bad_files, unwritten, log_text;
  };
  const Case cases[] = {
      // ERRORS.RPT on a full disk: every append fails with ENOSPC.
      {"ERRORS.RPT on a full disk", "MOVE", "C:\\JUNK\\ERRORS.RPT", "(Disk full)"},
      // PCBFAIL.TXT cannot be opened for writing: a directory holds its name.
      {"PCBFAIL.TXT unwritable", "DELETE", "C:\\PCB\\PCBFAIL.TXT", "error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    board.ini.push_back("BAD FILES=" + c.bad_files);
    board.ini.push_back("BBS TYPE=PCB");
    board.pcboard_sys(Board::Caller{});
    std::filesystem::create_directories(board.host("c/JUNK"));
    if (c.bad_files == "MOVE") {
      std::filesystem::create_symlink("/dev/full", board.host("c/JUNK/ERRORS.RPT"));
    } else {
      std::filesystem::create_directories(board.host("c/PCB/PCBFAIL.TXT"));
    }
    std::string bytes = corrupt_zip(board, "GAMES.ZIP", 4);
    RunResult r = board.run(upload("C:\\UP\\GAMES.ZIP"));
    ASSERT_EQ(r.exit_code, 1) << diagnostics(r);
    EXPECT_FALSE(board.exists("c/UP/GAMES.ZIP"));
    if (c.bad_files == "MOVE") {
      EXPECT_EQ(board.read("c/JUNK/GAMES.ZIP"), bytes);
    }
    std::string log = board.read("c/ERROR.LOG");
    EXPECT_TRUE(has(log, "Not written: " + c.unwritten)) << log;
    EXPECT_TRUE(has(log, c.log_text)) << log;
    EXPECT_FALSE(board.exists("d/UPWORK1"));
  }
}

// --- A hang-up once the verdict is in --------------------------------------------------------

// A DOS program that marks that it started, takes its time (the caller hangs up meanwhile)
// and answers `code`.
void slow_program(Board& board, const std::string& name, int code, int seconds = 1) {
  board.write(name, "#!/bin/sh\ntouch \"$0.started\"\nsleep " + std::to_string(seconds) +
                        "\nexit " + std::to_string(code) + "\n");
  std::filesystem::permissions(board.host(name), std::filesystem::perms::owner_all);
  board.programs.push_back(name + " = \"" + board.host(name) + "\"");
}

TEST(Reliability, HangUpAfterTheVerdictStillDisposesOfTheUpload) {
  struct Case {
    std::string what, program;
    int code;
    std::string reason;  // "" when the upload passed that check
  };
  const Case cases[] = {
      {"corrupt archive", "PKUNZIP", 3, "ZIP Error: 3  Test Failed: Archive is Corrupt!"},
      {"virus found", "SCAN", 1, "Virus Detected! File Moved OFFLINE for Sysop Review."},
      {"clean scan, then the caller is gone", "SCAN", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    board.ini.push_back("VIRUS TESTER=SCAN");
    board.zip("GAMES.ZIP", {{"README.TXT", "hello\r\n"}, {"GAME.EXE", "MZ" + noise(3000, 2)}});
    slow_program(board, c.program, c.code);
    RunOptions options = upload("C:\\UP\\GAMES.ZIP");
    options.hang_up_when = board.host(c.program + ".started");
    RunResult r = board.run(options);
    EXPECT_EQ(r.exit_code, 62) << diagnostics(r);
    EXPECT_TRUE(r.screen_shows("Loss of Carrier Detected")) << diagnostics(r);
    EXPECT_FALSE(board.exists("d/UPWORK1"));
    if (c.reason.empty()) {
      EXPECT_TRUE(board.exists("c/UP/GAMES.ZIP"));
      EXPECT_FALSE(board.exists("c/JUNK/ERRORS.RPT"));
      continue;
    }
    EXPECT_FALSE(board.exists("c/UP/GAMES.ZIP"));
    EXPECT_TRUE(board.exists("c/JUNK/GAMES.ZIP"));
    std::string report = board.read("c/JUNK/ERRORS.RPT");
    EXPECT_TRUE(has(report, "\r\n" + c.reason + "\r\n")) << report;
    EXPECT_EQ(report_records(report), 2) << report;
  }
}

// --- One run per work directory ------------------------------------------------------------

// Two boards whose drop files name node 1 and whose work drive is one directory: the second
// run comes while the first is scanning.
TEST(Reliability, SecondRunOnABusyWorkDirectoryTouchesNothing) {
  Board first, second;
  std::filesystem::remove_all(second.host("d"));
  std::filesystem::create_directory_symlink(first.host("d"), second.host("d"));
  first.ini.push_back("VIRUS TESTER=SCAN");
  first.zip("GAMES.ZIP", {{"README.TXT", "hello\r\n"}});
  slow_program(first, "SCAN", 0, 4);
  second.tools.push_back("work_dir_wait = 1");
  second.ini.push_back("VIRUS TESTER=SCAN");
  second.host_tools.push_back(clamscan_with_test_database(second));
  std::string infected = make_archive(second, "c/UP/OTHER.ZIP", {{"EICAR.COM", eicar()}});

  RunResult first_result;
  std::thread running([&] { first_result = first.run(upload("C:\\UP\\GAMES.ZIP")); });
  for (int i = 0; i < 500 && !first.exists("SCAN.started"); ++i) usleep(10000);
  ASSERT_TRUE(first.exists("SCAN.started"));
  RunResult r = second.run(upload("C:\\UP\\OTHER.ZIP"));
  running.join();

  EXPECT_EQ(r.exit_code, 1) << diagnostics(r);
  EXPECT_TRUE(has(r.caller, "D:\\UPWORK1 is in use by another run")) << r.caller;
  EXPECT_EQ(second.read("c/UP/OTHER.ZIP"), infected);
  EXPECT_FALSE(second.exists("c/JUNK/ERRORS.RPT"));
  EXPECT_EQ(first_result.exit_code, 0) << diagnostics(first_result);
  EXPECT_TRUE(has(first_result.caller, "Passed Virus Test"));
}

// --- Signals and kills -----------------------------------------------------------------------

// A tool that runs long: it records its process id and waits, as the process itself (exec).
void long_tool(Board& board, const std::string& name) {
  board.write(name, "#!/bin/sh\necho $$ > \"$0.pid\"\ntouch \"$0.started\"\nexec sleep 30\n");
  std::filesystem::permissions(board.host(name), std::filesystem::perms::owner_all);
  board.programs.push_back(name + " = \"" + board.host(name) + "\"");
}

// True when the process is gone (or a zombie nobody waits for) within a second.
bool gone_soon(pid_t pid) {
  for (int i = 0; i < 100; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    size_t close = text.rfind(')');
    if (text.empty() || (close != std::string::npos && text.substr(close + 2, 1) == "Z")) {
      return true;
    }
    usleep(10000);
  }
  return false;
}

TEST(Reliability, SignalsEndTheToolAndTheRunPromptly) {
  for (int signal : {SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(signal);
    Board board;
    board.ini.push_back("VIRUS TESTER=SCAN");
    board.zip("GAMES.ZIP", {{"README.TXT", "hello\r\n"}});
    long_tool(board, "SCAN");
    RunOptions options = upload("C:\\UP\\GAMES.ZIP");
    options.hang_up_when = board.host("SCAN.started");
    options.signal = signal;
    RunResult r = board.run(options);
    ASSERT_GE(r.seconds_after_signal, 0) << diagnostics(r);
    EXPECT_LT(r.seconds_after_signal, 3.0) << diagnostics(r);
    pid_t tool = std::stoi(board.read("SCAN.pid"));
    EXPECT_TRUE(gone_soon(tool)) << "the tool goes on after the door ended";
    EXPECT_TRUE(board.exists("c/UP/GAMES.ZIP"));
    EXPECT_FALSE(board.exists("c/JUNK/ERRORS.RPT"));
    if (signal == SIGKILL) {
      // The next run on the node removes what the killed one left, hidden directories too.
      board.write("d/UPWORK1/.upsift-extract-left/MEMBER.TXT", "left behind");
      board.programs.clear();
      board.ini.push_back("VIRUS TESTER=");
      RunResult next = board.run(upload("C:\\UP\\GAMES.ZIP"));
      EXPECT_EQ(next.exit_code, 0) << diagnostics(next);
      EXPECT_FALSE(board.exists("d/UPWORK1"));
      continue;
    }
    EXPECT_EQ(r.exit_code, 62) << diagnostics(r);
    EXPECT_FALSE(board.exists("d/UPWORK1"));
  }
}

}  // namespace
}  // namespace upsift::whole_run
