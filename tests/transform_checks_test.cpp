// Whole runs of the checks that change or look up the upload, with the real archivers: the
// conversion, the duplicate search (the sysop's batch file and the CD-ROM lists), the advert
// removal, the description files and the ZIP comment.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "board.h"
#include "codecs/lzh_archive.h"
#include "platform/host/process.h"

namespace upsift::whole_run {
namespace {

namespace fs = std::filesystem;
using Members = std::vector<std::pair<std::string, std::string>>;

// Three members: a readme, GAME.EXE made of 3000 'G' bytes plus text, and DATA.DAT made of 5000
// 0x01 bytes.
const Members kMembers = {
    {"README.TXT", "Read me first.\r\n"},
    {"GAME.EXE", std::string(3000, 'G') + "MZ game bytes"},
    {"DATA.DAT", std::string(5000, '\x01')},
};

// Builds the options for the door on a pty, node 1, with the upload named by FILE=.
RunOptions upload(const std::string& file) {
  return RunOptions{CallerLine::Pty, {"NODE=1", "FILE=" + file}, ""};
}

// Runs a host tool under a 60-second limit, with an optional working directory and an optional
// file as standard input.
ProcessResult run_tool(const std::vector<std::string>& argv, const std::string& cwd = "",
                       const std::string& stdin_path = "") {
  PosixProcessRunner runner;
  ProcessOptions options;
  options.cwd = cwd;
  options.stdin_path = stdin_path;
  options.time_limit = 60;
  return runner.run(argv, options);
}

// Members written into a fresh stage directory; returns it.
std::string stage(const Board& board, const Members& members) {
  // Each call wipes the previous staging directory, so only this call's members are in it. They
  // are written in binary so their CR LF bytes stay.
  std::string dir = board.host("stage");
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& [name, bytes] : members)
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
  return dir;
}

std::vector<std::string> names_of(const Members& members) {
  std::vector<std::string> names;
  for (const auto& member : members) names.push_back(member.first);
  return names;
}

// Uploads in the formats the harness does not make itself: LZH with our own writer (no
// Debian tool writes LZH), ARC with arc.
void make_lzh(const Board& board, const std::string& name, const Members& members) {
  // The LZH archive is written from the staged files into C:\UP under the given name, with the
  // member names in order.
  ASSERT_TRUE(
      write_lzh_archive(board.host("c/UP/" + name), stage(board, members), names_of(members)));
}
void make_arc(const Board& board, const std::string& name, const Members& members) {
  std::vector<std::string> argv = {"arc", "a", board.host("c/UP/" + name)};
  for (const std::string& member : names_of(members)) argv.push_back(member);
  // arc runs inside the staging directory, so the members are stored under their bare names.
  ASSERT_EQ(run_tool(argv, stage(board, members)).exit_code, 0);
}

// Unpacks an archive with the real Linux tool of its format into a fresh directory and
// returns what it holds, by upper-case name.
std::map<std::string, std::string> unpacked(const Board& board, const std::string& rel) {
  std::string archive = board.host(rel);
  std::string dir = board.host("unpacked");
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The format comes from the last three characters of the path, matched in upper case.
  std::string ext = rel.substr(rel.size() - 3);
  std::vector<std::string> argv;
  if (ext == "ZIP") argv = {"unzip", "-q", "-o", archive, "-d", dir};
  if (ext == "ARJ") argv = {"arj", "e", "-y", archive, dir + "/"};
  if (ext == "LZH") argv = {"lha", "xw=" + dir, archive};
  // nomarch gets no output directory, so it relies on run_tool's working directory being dir.
  if (ext == "ARC") argv = {"nomarch", "-U", archive};
  ProcessResult result = run_tool(argv, dir);
  EXPECT_EQ(result.exit_code, 0) << rel << ": " << result.output;
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    // Names are made upper case so output from tools that write lower case compares with kMembers.
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::ifstream in(entry.path(), std::ios::binary);
    files[name] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

std::map<std::string, std::string> as_map(const Members& members) {
  // A map lets archive contents be compared without regard to member order.
  return std::map<std::string, std::string>(members.begin(), members.end());
}

// The board every test here starts from: the scan extracts with a tester that always
// passes, and the age test is off so the descriptions carry no date unless a test asks.
void quiet_board(Board& board) {
  board.ini.push_back("VIRUS TESTER=TRUE");
  board.ini.push_back("CHECK DATE=NO");
}

// --- Conversion --------------------------------------------------------------------------

TEST(Transform, ConvertsBetweenFormats) {
  // The checks after the conversion work on the new archive: the advert goes from it,
  // except from an LZH archive, which the advert removal does not serve.
  Members with_ad = kMembers;
  // BBSAD.TXT is the advert that BBSADS lists, so it is expected gone from every target except
  // LZH.
  with_ad.push_back({"BBSAD.TXT", "Call the Other Board!\r\n"});
  struct Case {
    std::string from, setting, to;
  };
  // In the first case the setting "ZIP!" differs from the target extension ZIP; the second field
  // is the INI value and the third is the expected extension.
  for (const Case& k : {Case{"ARJ", "ZIP!", "ZIP"}, Case{"ZIP", "ARJ", "ARJ"},
                        Case{"ARC", "LZH", "LZH"}, Case{"LZH", "ARC", "ARC"}}) {
    SCOPED_TRACE(k.from + " to " + k.setting);
    Board board;
    quiet_board(board);
    board.ini.push_back("CONVERT ARCHIVE TO=" + k.setting);
    board.write("c/KORVANE/UPSIFT/BBSADS", "BBSAD.TXT\r\n");
    const std::string old_name = "GAMES." + k.from, new_name = "GAMES." + k.to;
    if (k.from == "ZIP") board.zip(old_name, with_ad);
    if (k.from == "ARJ") board.arj(old_name, with_ad);
    if (k.from == "LZH") make_lzh(board, old_name, with_ad);
    if (k.from == "ARC") make_arc(board, old_name, with_ad);
    RunResult r = board.run(upload("C:\\UP\\" + old_name));
    ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
    EXPECT_FALSE(board.exists("c/UP/" + old_name));
    ASSERT_TRUE(board.exists("c/UP/" + new_name)) << diagnostics(r);
    // An LZH target keeps the advert, so it must hold with_ad; every other target must hold
    // kMembers.
    EXPECT_EQ(unpacked(board, "c/UP/" + new_name), as_map(k.to == "LZH" ? with_ad : kMembers));
    EXPECT_NE(r.caller.find("Upload Converted to \x1b[0;1;37m" + new_name), std::string::npos);
    EXPECT_NE(r.caller.find("\x1b[0;1;42m CONVERT"), std::string::npos);
    // A successful conversion writes no error report.
    EXPECT_FALSE(board.exists("c/JUNK/ERRORS.RPT"));
  }
}

TEST(Transform, SingleFileUploadIsPacked) {
  Board board;
  quiet_board(board);
  board.ini.push_back("CONVERT ARCHIVE TO=ZIP");
  board.write("c/UP/TOOL.EXE", "MZ a small program");
  RunResult r = board.run(upload("C:\\UP\\TOOL.EXE"));
  ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
  // A plain file is packed into an archive named after it, TOOL.ZIP, and the original is removed.
  EXPECT_FALSE(board.exists("c/UP/TOOL.EXE"));
  EXPECT_EQ(unpacked(board, "c/UP/TOOL.ZIP"),
            (std::map<std::string, std::string>{{"TOOL.EXE", "MZ a small program"}}));
}

TEST(Transform, FailingArchiverLeavesTheUpload) {
  Board board;
  quiet_board(board);
  board.ini.push_back("CONVERT ARCHIVE TO=ZIP");
  // /bin/false exits 1, which is the number in "PKZIP Error 1". The ARJ keeps its bytes, no ZIP
  // appears, and the remaining checks still run to "Tests Complete."
  board.programs.push_back("PKZIP = \"/bin/false\"");
  board.arj("GAMES.ARJ", kMembers);
  const std::string before = board.read("c/UP/GAMES.ARJ");
  RunResult r = board.run(upload("C:\\UP\\GAMES.ARJ"));
  ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
  EXPECT_EQ(board.read("c/UP/GAMES.ARJ"), before);
  EXPECT_FALSE(board.exists("c/UP/GAMES.ZIP"));
  EXPECT_NE(board.read("c/JUNK/ERRORS.RPT").find("PKZIP Error 1. Could Not Make Archive."),
            std::string::npos);
  EXPECT_NE(r.caller.find("\x1b[0;1;30;42m CONVERT"), std::string::npos);
  EXPECT_NE(r.caller.find("Tests Complete."), std::string::npos);
}

// --- Duplicates --------------------------------------------------------------------------

TEST(Transform, DuplicateCheckBatchFile) {
  struct Case {
    const char* name;
    std::string batch, errorlevel;
    bool duplicate;
  };
  // FALSE exits 1. That counts as no duplicate only when DUPE ERRORLEVEL=1; with no setting it
  // makes a duplicate. A script exiting 3 against DUPE ERRORLEVEL=4 is a duplicate too.
  const Case cases[] = {
      {"exit 0", "@ECHO OFF\r\nTRUE\r\n", "", false},
      {"the DUPE ERRORLEVEL", "@ECHO OFF\r\nFALSE\r\n", "DUPE ERRORLEVEL=1", false},
      {"any other code", "@ECHO OFF\r\nFALSE\r\n", "", true},
      {"a script gets the upload's Linux path",
       "#!/bin/sh\n[ \"$1\" = \"@UPLOAD@\" ] && exit 0\nexit 5\n", "", false},
      {"a script that finds it", "#!/bin/sh\nexit 3\n", "DUPE ERRORLEVEL=4", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Board board;
    quiet_board(board);
    board.zip("GAMES.ZIP", kMembers);
    std::string batch = k.batch;
    size_t at = batch.find("@UPLOAD@");
    // The 8 is the length of "@UPLOAD@". The marker is replaced with the upload's host path, so
    // that script exits 0 only when it receives that Linux path as $1.
    if (at != std::string::npos) batch.replace(at, 8, board.host("c/UP/GAMES.ZIP"));
    board.write("c/KORVANE/UPSIFT/DUPES.BAT", batch);
    // The lower-case name "dupes" selects c/KORVANE/UPSIFT/DUPES.BAT.
    board.ini.push_back("DUPE CHECK BATCH FILE=dupes");
    if (!k.errorlevel.empty()) board.ini.push_back(k.errorlevel);
    RunResult r = board.run(upload("C:\\UP\\GAMES.ZIP"));
    // A duplicate exits 1, is moved to c/JUNK and gets a line in ERRORS.RPT.
    EXPECT_EQ(r.exit_code, k.duplicate ? 1 : 0) << diagnostics(r);
    EXPECT_EQ(board.exists("c/UP/GAMES.ZIP"), !k.duplicate);
    if (k.duplicate) {
      EXPECT_TRUE(board.exists("c/JUNK/GAMES.ZIP"));
      EXPECT_NE(board.read("c/JUNK/ERRORS.RPT").find("}GAMES.ZIP - %^Duplicate Found!"),
                std::string::npos);
    } else {
      EXPECT_NE(r.caller.find("No Duplicate Files Found."), std::string::npos);
    }
  }
}

// Three discs whose lists all lie in C:\CDLISTS as CDTYPE_<type>.3. The third disc gives its
// FILEPATH before its NAME.
const std::vector<std::string> kThreeDiscs = {
    "CDROMS=3",     "CDROM NAME=Giant Shareware Disc", "CDTYPE FILEPATH=C:\\CDLISTS",
    "CDTYPE=GIANT", "CDROM NAME=Games Galore",         "CDTYPE FILEPATH=C:\\CDLISTS",
    "CDTYPE=GAMES", "CDTYPE FILEPATH=C:\\CDLISTS",     "CDROM NAME=Utilities",
    "CDTYPE=UTIL",
};

TEST(Transform, CdromLists) {
  struct Case {
    const char* name;
    std::string upload, check, games_list;
    int exit_code;
  };
  // With the 2990 filler characters, the line's name ends at character 3000, before the CR LF.
  const std::string filler(2990, 'x');
  // CHECK CDROMS=2 searches the Games Galore list. With 13 that list is not searched, so the same
  // entry finds no duplicate. AMES.ZIP does not match \GAMES.ZIP, because the backslash before the
  // name is part of the match.
  const Case cases[] = {
      {"listed", "GAMES.ZIP", "2", "D:\\ARCADE\\GAMES.ZIP\r\n", 1},
      {"only the selected entries", "GAMES.ZIP", "13", "D:\\ARCADE\\GAMES.ZIP\r\n", 0},
      {"lower case matches too", "GAMES.ZIP", "2", "D:\\ARCADE\\games.zip\r\n", 1},
      {"the backslash is part of the name", "AMES.ZIP", "2", "D:\\ARCADE\\GAMES.ZIP\r\n", 0},
      {"across the border of two pieces", "GAMES.ZIP", "2", filler + "\\GAMES.ZIP\r\n", 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Board board;
    quiet_board(board);
    board.zip(k.upload, kMembers);
    for (const std::string& line : kThreeDiscs) board.ini.push_back(line);
    board.ini.push_back("CHECK CDROMS=" + k.check);
    board.write("c/CDLISTS/CDTYPE_GIANT.3", "D:\\MISC\\OTHER.ZIP\r\n");
    board.write("c/CDLISTS/CDTYPE_GAMES.3", k.games_list);
    board.write("c/CDLISTS/CDTYPE_UTIL.3", "D:\\UTIL\\ZAP.ARJ\r\n");
    RunResult r = board.run(upload("C:\\UP\\" + k.upload));
    EXPECT_EQ(r.exit_code, k.exit_code) << diagnostics(r);
    // The upload stays only when the run exits 0; a listed upload is removed.
    EXPECT_EQ(board.exists("c/UP/" + k.upload), k.exit_code == 0);
    if (k.check == "2") {
      EXPECT_NE(r.caller.find("Searching CDROM #2: \x1b[0;1;37mGames Galore"), std::string::npos);
    }
  }
}

TEST(Transform, MissingCdromListEndsTheChecking) {
  Board board;
  quiet_board(board);
  board.zip("GAMES.ZIP", kMembers);
  for (const std::string& line : kThreeDiscs) board.ini.push_back(line);
  // No lists are written, so searching CDTYPE_UTIL.3 stops the checking. The error shows only on
  // the local screen, "Tests Complete." never appears, and the upload, the error report and
  // d/UPWORK1 are left untouched.
  board.ini.push_back("CHECK CDROMS=3");
  RunResult r = board.run(upload("C:\\UP\\GAMES.ZIP"));
  EXPECT_EQ(r.exit_code, 0) << diagnostics(r);
  EXPECT_TRUE(r.screen_shows("Error - Can't locate C:\\CDLISTS\\CDTYPE_UTIL.3")) << diagnostics(r);
  EXPECT_EQ(r.caller.find("Can't locate"), std::string::npos);
  EXPECT_EQ(r.caller.find("Tests Complete."), std::string::npos);
  EXPECT_TRUE(board.exists("c/UP/GAMES.ZIP"));
  EXPECT_FALSE(board.exists("c/JUNK/ERRORS.RPT"));
  EXPECT_FALSE(board.exists("d/UPWORK1"));
}

// --- Adverts -----------------------------------------------------------------------------

TEST(Transform, AdvertsRemovedFromZipArjAndArcNeverFromLzh) {
  Members with_ad = kMembers;
  with_ad.push_back({"BBSAD.TXT", "Call the Other Board!\r\n"});
  for (const std::string format : {"ZIP", "ARJ", "ARC", "LZH"}) {
    SCOPED_TRACE(format);
    Board board;
    quiet_board(board);
    // The list names WELCOME.GIF as well, which no archive holds.
    board.write("c/KORVANE/UPSIFT/BBSADS", "BBSAD.TXT\r\nWELCOME.GIF\r\n");
    const std::string name = "GAMES." + format;
    if (format == "ZIP") board.zip(name, with_ad);
    if (format == "ARJ") board.arj(name, with_ad);
    if (format == "ARC") make_arc(board, name, with_ad);
    if (format == "LZH") make_lzh(board, name, with_ad);
    const std::string before = board.read("c/UP/" + name);
    RunResult r = board.run(upload("C:\\UP\\" + name));
    ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
    if (format == "LZH") {
      // An LZH archive keeps its bytes, and the AD badge is shown in the 30;42 colours instead of
      // the removal message.
      EXPECT_EQ(board.read("c/UP/" + name), before);
      EXPECT_NE(r.caller.find("\x1b[0;1;30;42m AD"), std::string::npos);
    } else {
      EXPECT_EQ(unpacked(board, "c/UP/" + name), as_map(kMembers));
      EXPECT_NE(r.caller.find("BBS Advertising Removed."), std::string::npos);
    }
  }
}

// --- Description files -------------------------------------------------------------------

TEST(Transform, DescriptionOnAnotherBoard) {
  struct Case {
    const char* name;
    std::string bbs_type;
    Members descriptions;
    std::string file, text;
  };
  std::string long_body;
  for (int i = 0; i < 40; ++i) long_body += "line " + std::to_string(i) + " of a long text\r\n";
  // The first case drops the TAB from "GAMES\t1.0" and joins the later lines with blanks, ending
  // in a blank. The second wraps at 45 columns: "A text ... on this" is 44 characters, and adding
  // " board" would make 50.
  const Case cases[] = {
      {"both: FILE_ID.DIZ wins, a TAB dropped",
       "GAP",
       {{"FILE_ID.DIZ", "GAMES\t1.0\r\nA game of\r\nskill.\r\n"}, {"DESC.SDI", "Other\r\n"}},
       "FILE_ID.DIZ",
       "GAMES1.0\r\nA game of skill. "},
      {"DESC.SDI alone",
       "WILDCAT",
       {{"DESC.SDI", "Games\r\nA text wrapped to forty-five columns on this board type.\r\n"}},
       "DESC.SDI",
       "Games\r\nA text wrapped to forty-five columns on this\r\nboard type. "},
      {"ten lines at most",
       "WILDCAT",
       {{"FILE_ID.DIZ", "Long\r\n" + long_body}},
       "FILE_ID.DIZ",
       ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Board board;
    quiet_board(board);
    board.ini.push_back("BBS TYPE=" + k.bbs_type);
    Members members = kMembers;
    members.insert(members.end(), k.descriptions.begin(), k.descriptions.end());
    board.zip("GAMES.ZIP", members);
    // A stale DESC.SDI sits in c/UP. Writing FILE_ID.DIZ must remove it, and the DESC.SDI case
    // overwrites it.
    board.write("c/UP/DESC.SDI", "a stale description of another upload");
    RunResult r = board.run(upload("C:\\UP\\GAMES.ZIP"));
    ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
    std::string written = board.read("c/UP/" + k.file);
    if (!k.text.empty()) {
      EXPECT_EQ(written, k.text);
    } else {
      size_t line_ends = 0;
      for (size_t at = written.find("\r\n"); at != std::string::npos;
           at = written.find("\r\n", at + 1)) {
        ++line_ends;
      }
      // The 40 input lines must yield eleven CR LF line ends: the first line plus at most ten
      // wrapped lines.
      EXPECT_EQ(line_ends, 11u) << written;  // the first line and ten wrapped lines
    }
    if (k.file == "FILE_ID.DIZ") {
      EXPECT_FALSE(board.exists("c/UP/DESC.SDI"));
    }
    EXPECT_NE(r.caller.find("\x1b[0;1;42m DIZ"), std::string::npos);
  }
}

// Formats today's local date as mm-dd-yy, the form the UPDESC line shows when USE UPLOAD DATE is
// on.
std::string today_mm_dd_yy() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%y", &local);
  return text;
}

TEST(Transform, DescriptionOnPcboardGoesToUpdesc) {
  for (bool upload_date : {false, true}) {
    SCOPED_TRACE(upload_date);
    Board board;
    quiet_board(board);
    board.ini.push_back("BBS TYPE=PCB");
    board.ini.push_back("EXTRACT FILE_ID.DIZ=YES");
    if (upload_date) board.ini.push_back("USE UPLOAD DATE=YES");
    board.pcboard_sys(Board::Caller{});
    Members members = kMembers;
    members.push_back({"DESC.SDI", "GAMES 1.0\r\nA game of\r\nskill.\r\n"});
    board.zip("GAMES.ZIP", members);
    const std::string size = std::to_string(fs::file_size(board.host("c/UP/GAMES.ZIP")));
    RunOptions options = upload("C:\\UP\\GAMES.ZIP");
    options.args.push_back("UPDESC=C:\\PCB\\UPDESC.TXT");
    RunResult r = board.run(options);
    ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
    // The name is padded to 13 columns and the size right-aligned in 8, so a 4-digit size gets 4
    // leading blanks. After two blanks, the date or 8 blanks fills columns 24 to 31, then two
    // blanks and the first description line.
    std::string line = "GAMES.ZIP    " + std::string(8 - size.size(), ' ') + size + "  " +
                       (upload_date ? today_mm_dd_yy() : std::string(8, ' ')) + "  GAMES 1.0";
    // The rest of the description follows on a line of 31 blanks and "| ", joined into one line
    // that ends in a blank.
    EXPECT_EQ(board.read("c/PCB/UPDESC.TXT"),
              line + "\r\n" + std::string(31, ' ') + "| A game of skill. ");
    EXPECT_FALSE(board.exists("c/UP/DESC.SDI"));
  }
}

TEST(Transform, DescriptionCarriesTheNewestMembersDate) {
  Board board;
  // CHECK DATE=NO is not added here, so the age test runs.
  board.ini.push_back("VIRUS TESTER=TRUE");  // the age test runs (OLD FILE DATE=01/80)
  board.ini.push_back("BBS TYPE=PCB");
  board.ini.push_back("EXTRACT FILE_ID.DIZ=YES");
  board.pcboard_sys(Board::Caller{});
  Members members = kMembers;
  members.push_back({"FILE_ID.DIZ", "GAMES 1.0\r\nA game of\r\nskill.\r\n"});
  std::string dir = stage(board, members);
  // -X stores no extra file attributes in the ZIP.
  std::vector<std::string> argv = {"zip", "-q", "-X", board.host("c/UP/GAMES.ZIP")};
  for (const auto& [name, bytes] : members) {
    // Noon local time keeps the date whatever the time zone.
    std::tm noon{};
    // GAME.EXE is dated 15 January 1993 and every other member 15 January 1992, so 01-15-93 is the
    // newest date.
    noon.tm_year = name == "GAME.EXE" ? 93 : 92;
    noon.tm_mon = 0;
    noon.tm_mday = 15;
    noon.tm_hour = 12;
    // tm_isdst of -1 lets mktime work out daylight saving for that date.
    noon.tm_isdst = -1;
    fs::last_write_time(dir + "/" + name,
                        std::chrono::file_clock::from_sys(
                            std::chrono::system_clock::from_time_t(std::mktime(&noon))));
    argv.push_back(name);
  }
  ASSERT_EQ(run_tool(argv, dir).exit_code, 0);
  RunOptions options = upload("C:\\UP\\GAMES.ZIP");
  options.args.push_back("UPDESC=C:\\PCB\\UPDESC.TXT");
  RunResult r = board.run(options);
  ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
  const std::string prefix = std::string(31, ' ') + "| ";
  std::string text = board.read("c/PCB/UPDESC.TXT");
  // The length check keeps substr(23, 8) inside the text.
  ASSERT_GT(text.size(), 32u) << diagnostics(r);
  EXPECT_EQ(text.substr(23, 8), "01-15-93") << text;  // columns 24 to 31
  // The age test adds a line naming the newest member's month and year, January 1993.
  EXPECT_EQ(text.substr(text.find("\r\n") + 2), prefix + "A game of skill. \r\n" + prefix +
                                                    "Newest File in Archive: January, 1993.\r\n");
  EXPECT_NE(r.caller.find("File Extracted and Updated to:"), std::string::npos);
}

// --- ZIP comment -------------------------------------------------------------------------

TEST(Transform, ZipCommentReplacedOrRemoved) {
  for (bool board_comment : {true, false}) {
    SCOPED_TRACE(board_comment);
    Board board;
    quiet_board(board);
    board.ini.push_back("ADD UPSIFT ZIP COMMENTS=YES");
    if (board_comment) board.write("c/KORVANE/COMMENT", "Downloaded from the Harness Board\r\n");
    board.zip("GAMES.ZIP", kMembers);
    board.write("comment.txt", "Visit the Other Board!\n");
    // zip -z reads the new comment from standard input, which run_tool takes from comment.txt.
    ASSERT_EQ(
        run_tool({"zip", "-q", "-z", board.host("c/UP/GAMES.ZIP")}, "", board.host("comment.txt"))
            .exit_code,
        0);
    RunResult r = board.run(upload("C:\\UP\\GAMES.ZIP"));
    ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
    // unzip -z prints the archive's comment.
    ProcessResult comment = run_tool({"unzip", "-z", board.host("c/UP/GAMES.ZIP")});
    // The uploader's comment is always removed. The board's comment from c/KORVANE/COMMENT appears
    // only when that file exists.
    EXPECT_EQ(comment.output.find("Other Board"), std::string::npos) << comment.output;
    EXPECT_EQ(comment.output.find("Downloaded from the Harness Board") != std::string::npos,
              board_comment)
        << comment.output;
    EXPECT_NE(r.caller.find("\x1b[0;1;42m COMMENT"), std::string::npos);
  }
}

}  // namespace
}  // namespace upsift::whole_run
