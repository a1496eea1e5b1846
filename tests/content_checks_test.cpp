// Whole runs of the content checks with real archives, pictures, disk images and ClamAV:
// nested archives of every format, Teledisk images, GIF uploads and pictures in archives,
// the virus scan with a test signature database, and the age test on the members' dates.
#include <gtest/gtest.h>

#include <cctype>

#include "base/ascii.h"
#include "board.h"
#include "content_fixtures.h"

namespace upsift::whole_run {
namespace {

// Every content test that loops runs once for each of these four archive formats.
const char* const kFormats[] = {"ZIP", "ARJ", "LZH", "ARC"};

// Options for uploading file on node 1; line defaults to a pseudo-terminal caller.
RunOptions upload(const std::string& file, CallerLine line = CallerLine::Pty) {
  return RunOptions{line, {"NODE=1", "FILE=" + file}, ""};
}

// The exact bytes the caller receives for one result cell: the label between spaces on a green
// background, in the bold default colour when bright or bold black when not, then the code page
// 437 vertical bar 0xB3 and a reset.
std::string cell(const std::string& label, bool bright) {
  return (bright ? "\x1b[0;1;42m " : "\x1b[0;1;30;42m ") + label + "\x1b[0;1;42m \xB3\x1b[0m";
}

// The same upload as a host path relative to the board; upload_dos gives its DOS form for FILE=.
std::string upload_rel(const std::string& ext) {
  return "c/UP/GAMES." + ext;
}

std::string upload_dos(const std::string& ext) {
  return "C:\\UP\\GAMES." + ext;
}

// --- Nested archives and disk images ------------------------------------------------------

std::string inner_archive(Board& board, const std::string& ext, bool damaged) {
  // Builds the inner archive in a staging path and returns its bytes. Damage XORs 16 bytes from
  // the middle with 0x55; for a 1000-byte archive that is bytes 500 to 515.
  std::string bytes = make_archive(board, "stage/INNER." + ext,
                                   {{"DATA.BIN", noise(4000, 7)}, {"README.TXT", "inner\r\n"}});
  if (damaged) {
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 16; ++i) bytes[i] ^= 0x55;
  }
  return bytes;
}

// A sound nested archive passes with a bright IMB cell and a Good line. A damaged one rejects the
// whole upload: a Bad line in ERRORS.RPT, a dim IMB cell, and the upload moved from C:\UP to
// C:\JUNK.
TEST(ContentChecks, NestedArchivesOfEachFormat) {
  for (const char* ext : kFormats) {
    for (bool damaged : {false, true}) {
      SCOPED_TRACE(std::string(ext) + (damaged ? " corrupt" : " sound"));
      Board board;
      std::string inner = inner_archive(board, ext, damaged);
      make_archive(board, upload_rel(ext),
                   {{std::string("INNER.") + ext, inner}, {"README.TXT", "outer\r\n"}});
      RunResult r = board.run(upload(upload_dos(ext)));
      if (!damaged) {
        ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
        EXPECT_TRUE(has(r.caller, cell("IMB", true)));
        EXPECT_TRUE(has(r.caller, "\x1b[0;1;32mImbedded \x1b[0;1;37m" + std::string(ext) +
                                      "\x1b[0;1;32m File Integrity is \x1b[0;1;33mGood"));
        EXPECT_TRUE(board.exists(upload_rel(ext)));
        continue;
      }
      ASSERT_EQ(r.exit_code, 1) << diagnostics(r);
      std::string report = board.read("c/JUNK/ERRORS.RPT");
      EXPECT_TRUE(has(report, "\r\nImbedded " + std::string(ext) + " File Integrity is Bad.\r\n"))
          << report;
      EXPECT_TRUE(has(r.caller, cell("IMB", false)));
      EXPECT_TRUE(board.exists("c/JUNK/GAMES." + std::string(ext)));
      EXPECT_FALSE(board.exists(upload_rel(ext)));
    }
  }
}

// A ZIP holding a damaged ARJ still passes, because only nested archives of the upload's own
// format are tested. The IMB cell is therefore dim, with "No Imbedded ZIP Files Found."
TEST(ContentChecks, NestedArchiveOfAnotherFormatIsNotLookedAt) {
  Board board;
  std::string inner = inner_archive(board, "ARJ", true);
  make_archive(board, "c/UP/GAMES.ZIP", {{"INNER.ARJ", inner}, {"README.TXT", "outer\r\n"}});
  RunResult r = board.run(upload("C:\\UP\\GAMES.ZIP"));
  ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
  EXPECT_TRUE(has(r.caller, "No Imbedded \x1b[0;1;37mZIP\x1b[0;1;32m Files Found."));
  EXPECT_TRUE(has(r.caller, cell("IMB", false)));
}

// With TEST TD0 enabled, Teledisk images inside a ZIP are checked too. A damaged image fails the
// upload under the TD0 cell rather than IMB.
TEST(ContentChecks, DiskImagesInsideAZip) {
  for (bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "sound");
    Board board;
    board.ini.push_back("TEST TD0=YES");
    make_archive(board, "c/UP/GAMES.ZIP",
                 {{"DISK1.TD0", td0_image(damaged)}, {"README.TXT", "disk\r\n"}});
    RunResult r = board.run(upload("C:\\UP\\GAMES.ZIP"));
    if (!damaged) {
      ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
      EXPECT_TRUE(has(r.caller, "TD0 File Integrity is Good"));
      EXPECT_TRUE(has(r.caller, cell("IMB", true)));
      continue;
    }
    ASSERT_EQ(r.exit_code, 1) << diagnostics(r);
    EXPECT_TRUE(has(board.read("c/JUNK/ERRORS.RPT"), "\r\n.TD0 File Integrity is Bad.\r\n"));
    EXPECT_TRUE(has(r.caller, cell("TD0", false)));
  }
}

// --- GIF pictures ----------------------------------------------------------------------------

TEST(ContentChecks, GifUploads) {
  struct Case {
    const char* name;
    bool giflite, damaged;
    int exit_code;
  };
  const Case cases[] = {
      {"sound", false, false, 0}, {"GIFLITE", true, false, 0}, {"bad", false, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board board;
    board.write("c/UP/PIC.GIF", gif_picture(c.giflite, c.damaged));
    RunResult r = board.run(upload("C:\\UP\\PIC.GIF"));
    ASSERT_EQ(r.exit_code, c.exit_code) << diagnostics(r);
    // The GIFLITE note appears exactly in the case whose picture carries that extension.
    EXPECT_EQ(has(r.caller, "(Compressed with GIFLITE)"), c.giflite);
    if (c.exit_code == 0) {
      EXPECT_TRUE(has(r.caller, "GIF Integrity: \x1b[0;1;37mGOOD      "));
      EXPECT_TRUE(has(r.caller, cell("GIF", true)));
      continue;
    }
    // The report line keeps the characters }, ^ and { exactly as written, and the bad picture is
    // kept in the junk directory.
    EXPECT_TRUE(
        has(board.read("c/JUNK/ERRORS.RPT"), "\r\n}GIF Integrity: ^BAD {(Deleting PIC.GIF)\r\n"));
    EXPECT_TRUE(board.exists("c/JUNK/PIC.GIF"));
  }
}

// On a PCBoard setup with ADD GIF RESOLUTION, the picture's size is appended to the description
// file named by the UPDESC= argument; the default test picture gives 16x12x4.
TEST(ContentChecks, GifResolutionOnPcboard) {
  Board board;
  board.ini.push_back("BBS TYPE=PCB");
  board.ini.push_back("ADD GIF RESOLUTION=YES");
  board.ini.push_back("EXTRACT FILE_ID.DIZ=YES");  // which makes the BBS name UPDESC=
  board.pcboard_sys(Board::Caller{});
  board.write("c/UP/PIC.GIF", gif_picture());
  RunOptions options = upload("C:\\UP\\PIC.GIF");
  options.args.push_back("UPDESC=C:\\PCB\\UPDESC.TXT");
  RunResult r = board.run(options);
  ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
  EXPECT_TRUE(has(board.read("c/PCB/UPDESC.TXT"), "16x12x4\r\n"));
}

// A bad picture inside an archive costs only that member. The upload still passes with one report
// record, but the GIF cell is dim and B.GIF is removed from the archive.
TEST(ContentChecks, SecondPictureBadIsDeletedFromTheArchive) {
  for (const char* ext : kFormats) {
    SCOPED_TRACE(ext);
    Board board;
    make_archive(board, upload_rel(ext),
                 {{"A.GIF", gif_picture()},
                  {"B.GIF", gif_picture(false, true)},
                  {"README.TXT", "pictures\r\n"}});
    RunResult r = board.run(upload(upload_dos(ext)));
    ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
    std::string report = board.read("c/JUNK/ERRORS.RPT");
    EXPECT_EQ(report_records(report), 1) << report;
    // Case aside: lhasa hands MS-DOS names over in lower case.
    EXPECT_TRUE(has(upper_case(report), "(DELETING B.GIF)")) << report;
    EXPECT_TRUE(has(r.caller, cell("GIF", false)));
    // Member names stand in the archives' headers as written.
    std::string after = board.read(upload_rel(ext));
    EXPECT_TRUE(has(after, "A.GIF"));
    EXPECT_FALSE(has(after, "B.GIF"));
    // For ZIP the exact remaining member list is also checked, in stored order.
    if (std::string(ext) == "ZIP") {
      EXPECT_EQ(zip_member_names(board.host(upload_rel(ext))),
                (std::vector<std::string>{"A.GIF", "README.TXT"}));
    }
  }
}

// --- The virus scan --------------------------------------------------------------------------

TEST(ContentChecks, CleanUploadsPassTheScan) {
  // Both a bare executable and a ZIP holding one pass the scan against the test database.
  for (const char* file : {"TOOL.EXE", "GAMES.ZIP"}) {
    SCOPED_TRACE(file);
    Board board;
    board.ini.push_back("VIRUS TESTER=SCAN");
    board.host_tools.push_back(clamscan_with_test_database(board));
    if (std::string(file) == "TOOL.EXE") {
      board.write("c/UP/TOOL.EXE", "MZ" + noise(3000, 3));
    } else {
      make_archive(board, "c/UP/GAMES.ZIP", {{"GAME.EXE", "MZ" + noise(3000, 3)}});
    }
    RunResult r = board.run(upload(std::string("C:\\UP\\") + file));
    ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
    EXPECT_TRUE(has(r.caller, "Passed Virus Test"));
    EXPECT_TRUE(has(r.caller, cell("VIRUS", true)));
  }
}

// BAD FILES decides what happens to an infected upload: MOVE leaves it in C:\JUNK, DELETE leaves
// it nowhere. Either way C:\UP loses it and the report holds two records.
TEST(ContentChecks, InfectedUploads) {
  struct Case {
    std::string file, bad_files, text;
    bool in_junk;
  };
  const Case cases[] = {
      {"TOOL.EXE", "MOVE", "Virus Detected! File Moved OFFLINE for Sysop Review.", true},
      {"GAMES.ZIP", "DELETE", "Virus Detected! File Exterminated.", false},
      {"GAMES.ARJ", "MOVE", "Virus Detected! File Moved OFFLINE for Sysop Review.", true},
      {"GAMES.LZH", "DELETE", "Virus Detected! File Exterminated.", false},
      {"GAMES.ARC", "MOVE", "Virus Detected! File Moved OFFLINE for Sysop Review.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Board board;
    board.ini.push_back("VIRUS TESTER=SCAN");
    board.ini.push_back("BAD FILES=" + c.bad_files);
    board.host_tools.push_back(clamscan_with_test_database(board));
    if (c.file == "TOOL.EXE") {
      board.write("c/UP/TOOL.EXE", eicar());
    } else {
      make_archive(board, "c/UP/" + c.file, {{"README.TXT", "hi\r\n"}, {"EICAR.COM", eicar()}});
    }
    RunResult r = board.run(upload("C:\\UP\\" + c.file));
    ASSERT_EQ(r.exit_code, 1) << diagnostics(r);
    std::string report = board.read("c/JUNK/ERRORS.RPT");
    EXPECT_TRUE(has(report, "\r\n" + c.text + "\r\n")) << report;
    EXPECT_EQ(report_records(report), 2);
    EXPECT_FALSE(board.exists("c/UP/" + c.file));
    EXPECT_EQ(board.exists("c/JUNK/" + c.file), c.in_junk);
  }
}

// clamscan is pointed at a missing database, so the scan ends abnormally. The work directory is
// removed in both cases. A local caller gets no verdict: exit 0, the upload stays, one report
// record. A remote caller's upload is rejected into C:\JUNK.
TEST(ContentChecks, ScannerFailure) {
  for (bool local : {false, true}) {
    SCOPED_TRACE(local ? "local" : "remote");
    Board board;
    board.ini.push_back("VIRUS TESTER=SCAN");
    board.host_tools.push_back("clamscan = \"clamscan --database=" + board.host("no-such-db") +
                               "\"");
    Board::Caller caller;
    caller.remote = !local;
    board.door_sys(caller);
    board.write("c/UP/TOOL.EXE", "MZ" + noise(3000, 3));
    RunResult r =
        board.run(upload("C:\\UP\\TOOL.EXE", local ? CallerLine::Local : CallerLine::Pty));
    std::string report = board.read("c/JUNK/ERRORS.RPT");
    EXPECT_TRUE(has(report, "\r\nAbnormal Termination of Scan. (Program Error)\r\n")) << report;
    EXPECT_FALSE(board.exists("d/UPWORK1"));
    EXPECT_FALSE(r.screen_shows("Tests Complete."));
    if (local) {
      EXPECT_EQ(r.exit_code, 0) << diagnostics(r);  // no verdict
      EXPECT_TRUE(board.exists("c/UP/TOOL.EXE"));
      EXPECT_EQ(report_records(report), 1);
    } else {
      EXPECT_EQ(r.exit_code, 1) << diagnostics(r);
      EXPECT_TRUE(board.exists("c/JUNK/TOOL.EXE"));
      EXPECT_TRUE(has(r.caller, cell("VIRUS", false)));
    }
  }
}

// --- The age test on the members' stored dates -----------------------------------------------

TEST(ContentChecks, AgeOfTheNewestMemberInEachFormat) {
  // An empty newest marks a case whose upload must fail the age test.
  struct Case {
    const char* name;
    std::vector<DatedMember> members;
    std::string old_file_date, limit, newest;  // newest "" when the upload fails
  };
  // The first case's newest member, 31 December 1992, falls before a January 1993 limit, so it
  // fails. The second's 1 January 1993 passes. In the third, 2024 counts as newer than 1999 even
  // though 1999 is stored last.
  const Case cases[] = {
      {"a day too old",
       {{"OLD.TXT", "old", 1990, 5, 5}, {"NEW.TXT", "new", 1992, 12, 31}},
       "01/93",
       "January, 1993.",
       ""},
      {"the first day of the month",
       {{"OLD.TXT", "old", 1992, 12, 31}, {"NEW.TXT", "new", 1993, 1, 1}},
       "01/93",
       "January, 1993.",
       "January, 1993."},
      {"1992, 2024 and 1999",
       {{"A.TXT", "a", 1992, 3, 3}, {"B.TXT", "b", 2024, 2, 29}, {"C.TXT", "c", 1999, 12, 31}},
       "01/93",
       "January, 1993.",
       "February, 2024."},
  };
  for (const char* ext : kFormats) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(ext) + ": " + c.name);
      Board board;
      board.ini.push_back("OLD FILE DATE=" + c.old_file_date);
      make_archive(board, upload_rel(ext), c.members);
      RunResult r = board.run(upload(upload_dos(ext)));
      EXPECT_TRUE(has(r.caller, "Checking if file(s) older than \x1b[0;1;37m " + c.limit));
      if (c.newest.empty()) {
        ASSERT_EQ(r.exit_code, 1) << diagnostics(r);
        EXPECT_TRUE(has(board.read("c/JUNK/ERRORS.RPT"),
                        "\r\nTest Failed! File(s) Older than }" + c.limit + "\r\n"));
        EXPECT_TRUE(has(r.caller, cell("DATE", false)));
        continue;
      }
      ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
      EXPECT_TRUE(has(r.caller, "Newest File: \x1b[0;1;36m" + c.newest));
      // The cell shows the year: for "February, 2024." (15 characters), substr(10, 4) gives
      // "2024".
      EXPECT_TRUE(has(r.caller, cell(c.newest.substr(c.newest.size() - 5, 4), true)));
    }
  }
}

// A limit of 06/05 is read as June 2005, so a member dated 31 May 2005 is too old.
TEST(ContentChecks, AgeLimitInTheNewCentury) {
  Board board;
  board.ini.push_back("OLD FILE DATE=06/05");
  make_archive(board, "c/UP/GAMES.ZIP", {{"A.TXT", "a", 2005, 5, 31}});
  RunResult r = board.run(upload("C:\\UP\\GAMES.ZIP"));
  ASSERT_EQ(r.exit_code, 1) << diagnostics(r);
  EXPECT_TRUE(has(board.read("c/JUNK/ERRORS.RPT"), "Older than }June, 2005.\r\n"));
}

// A bare GIF has no members, so its own file date is tested. 4 July 1991 passes a 07/91 limit but
// fails 08/91.
TEST(ContentChecks, GifUploadIsDatedItself) {
  for (const char* limit : {"07/91", "08/91"}) {
    SCOPED_TRACE(limit);
    Board board;
    board.ini.push_back(std::string("OLD FILE DATE=") + limit);
    board.write("c/UP/PIC.GIF", gif_picture());
    set_file_date(board, "c/UP/PIC.GIF", 1991, 7, 4);
    RunResult r = board.run(upload("C:\\UP\\PIC.GIF"));
    bool passes = std::string(limit) == "07/91";
    ASSERT_EQ(r.exit_code, passes ? 0 : 1) << diagnostics(r);
    EXPECT_EQ(has(r.caller, cell("1991", true)), passes);
  }
}

}  // namespace
}  // namespace upsift::whole_run
