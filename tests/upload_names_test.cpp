// Whole runs on uploads named the way a Linux BBS names them (games.zip, Games.Zip) and on
// FILE= values without a drive. A name's case changes neither what is checked nor the
// verdict, and the messages show the name as the BBS gave it; a path without a drive means
// the drive that was current when the BBS started the door, not the work drive.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "base/ascii.h"
#include "board.h"
#include "content_fixtures.h"
#include "platform/host/process.h"

namespace upsift::whole_run {
namespace {

namespace fs = std::filesystem;

RunOptions upload(const std::string& file) {
  return RunOptions{CallerLine::Pty, {"NODE=1", "FILE=" + file}, ""};
}

std::string cell(const std::string& label, bool bright) {
  return (bright ? "\x1b[0;1;42m " : "\x1b[0;1;30;42m ") + label + "\x1b[0;1;42m \xB3\x1b[0m";
}

// The names of one board file in a directory, whatever their case.
std::vector<std::string> names_like(const Board& board, const std::string& dir,
                                    const std::string& name) {
  std::vector<std::string> names;
  if (!fs::exists(board.host(dir))) return names;
  for (const auto& entry : fs::directory_iterator(board.host(dir))) {
    std::string found = entry.path().filename().string();
    if (upper_case(found) == upper_case(name)) names.push_back(found);
  }
  return names;
}

// The reasons of the ERRORS.RPT records (the third line of each), in upper case.
std::vector<std::string> reasons(const std::string& report) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < report.size()) {
    size_t end = report.find("\r\n", start);
    if (end == std::string::npos) end = report.size();
    lines.push_back(report.substr(start, end - start));
    start = end + 2;
  }
  std::vector<std::string> found;
  for (size_t i = 2; i < lines.size(); i += 4) found.push_back(upper_case(lines[i]));
  return found;
}

// What a run decided, in words that do not depend on the case of the upload's name: the
// exit code, where the upload (under the very name it was given) ended up, the integrity
// and virus cells, and the reasons reported.
std::string verdict(const Board& board, const RunResult& r, const std::string& name) {
  std::string text = "exit " + std::to_string(r.exit_code);
  if (board.exists("c/UP/" + name)) text += ", in place";
  if (board.exists("c/JUNK/" + name)) text += ", in the junk directory";
  for (const char* label : {"CRC", "VIRUS"}) {
    if (has(r.caller, cell(label, true))) text += std::string(", ") + label + " bright";
    if (has(r.caller, cell(label, false))) text += std::string(", ") + label + " grey";
  }
  for (const std::string& reason : reasons(board.read("c/JUNK/ERRORS.RPT"))) {
    text += ", " + reason;
  }
  return text;
}

// --- One verdict whatever the name's case and whatever form the path takes ------------------

enum class Content { Sound, Damaged, Eicar };

std::string content_name(Content content) {
  switch (content) {
    case Content::Sound:
      return "sound";
    case Content::Damaged:
      return "damaged";
    case Content::Eicar:
      return "EICAR";
  }
  return "";
}

// The upload's bytes, made once per format and content and then written under each name,
// so every run of a row checks the very same bytes.
std::string upload_bytes(Board& board, const std::string& ext, Content content) {
  std::vector<DatedMember> members = {{"README.TXT", "Read me first.\r\n"}};
  if (content == Content::Eicar) {
    members.push_back({"EICAR.COM", eicar()});
  } else {
    members.push_back({"DATA.BIN", noise(4000, 11)});
  }
  std::string bytes = make_archive(board, "stage/GAMES." + ext, members);
  if (content == Content::Damaged) {
    // Well inside DATA.BIN, under its stored check value.
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 16; ++i) bytes[i] ^= 0x55;
  }
  return bytes;
}

class LinuxNamedUpload : public testing::TestWithParam<std::string> {};

TEST_P(LinuxNamedUpload, EveryNameAndPathFormGivesTheVerdictOfTheDosName) {
  const std::string ext = GetParam();
  const std::string title = ext.substr(0, 1) + lower_case(ext.substr(1));
  const std::vector<std::string> names = {"GAMES." + ext, "games." + lower_case(ext),
                                          "Games." + title};
  for (Content content : {Content::Sound, Content::Damaged, Content::Eicar}) {
    std::string bytes;
    std::string expected;  // the verdict on GAMES.EXT given as a DOS path
    for (const std::string& name : names) {
      for (bool host_path : {false, true}) {
        SCOPED_TRACE(content_name(content) + " " + name + (host_path ? " (host path)" : ""));
        Board board;
        board.ini.push_back("VIRUS TESTER=SCAN");
        board.host_tools.push_back(clamscan_with_test_database(board));
        if (bytes.empty()) bytes = upload_bytes(board, ext, content);
        board.write("c/UP/" + name, bytes);
        RunResult r = board.run(upload(host_path ? board.host("c/UP/" + name) : "C:\\UP\\" + name));
        const std::string v = verdict(board, r, name);
        if (expected.empty()) {
          expected = v;
          // The DOS name itself is checked as it always was.
          switch (content) {
            case Content::Sound:
              EXPECT_EQ(v, "exit 0, in place, CRC bright, VIRUS bright") << diagnostics(r);
              break;
            case Content::Damaged:
              EXPECT_TRUE(has(v, "exit 1, in the junk directory, ")) << v;
              EXPECT_TRUE(has(v, ext + " ERROR: ")) << v;
              EXPECT_TRUE(has(v, "  TEST FAILED: ARCHIVE IS CORRUPT!")) << v;
              break;
            case Content::Eicar:
              EXPECT_TRUE(has(v, "exit 1, in the junk directory, CRC bright")) << v;
              EXPECT_TRUE(has(v, ", VIRUS DETECTED! FILE MOVED OFFLINE FOR SYSOP REVIEW.")) << v;
              break;
          }
          continue;
        }
        EXPECT_EQ(v, expected) << diagnostics(r);
        // Shown and reported under the name the BBS gave.
        EXPECT_TRUE(has(r.caller, name));
        if (content != Content::Sound) {
          EXPECT_TRUE(has(board.read("c/JUNK/ERRORS.RPT"), "Upload attempt for C:\\UP\\" + name));
          EXPECT_EQ(names_like(board, "c/JUNK", name), std::vector<std::string>{name});
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, LinuxNamedUpload,
                         testing::Values("ZIP", "ARJ", "LZH", "ARC"));

// --- The checks and changes keyed on the extension ------------------------------------------

ProcessResult run_tool(const std::vector<std::string>& argv, const std::string& stdin_path = "") {
  PosixProcessRunner runner;
  ProcessOptions options;
  options.stdin_path = stdin_path;
  options.time_limit = 60;
  return runner.run(argv, options);
}

// The scan unpacks with a tester that always passes; the age test is off unless a case asks.
void quiet_board(Board& board) {
  board.ini.push_back("VIRUS TESTER=TRUE");
  board.ini.push_back("CHECK DATE=NO");
}

TEST(LinuxNames, ArjUploadIsConvertedCleanedDescribedAndCommented) {
  Board board;
  quiet_board(board);
  board.ini.push_back("CONVERT ARCHIVE TO=ZIP");
  board.ini.push_back("ADD UPSIFT ZIP COMMENTS=YES");
  board.write("c/KORVANE/COMMENT", "Downloaded from the Harness Board\r\n");
  board.write("c/KORVANE/UPSIFT/BBSADS", "bbsad.txt\r\n");
  make_archive(board, "stage/GAMES.ARJ",
               {{"README.TXT", "Read me first.\r\n"},
                {"BBSAD.TXT", "Call the Other Board!\r\n"},
                {"BAD.GIF", gif_picture(false, true)},
                {"file_id.diz", "GAMES 1.0\r\nA game of skill.\r\n"}});
  board.write("c/UP/games.arj", board.read("stage/GAMES.ARJ"));
  RunResult r = board.run(upload(board.host("c/UP/games.arj")));
  ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
  EXPECT_TRUE(has(r.caller, "Upload Converted to \x1b[0;1;37mgames.zip")) << r.caller;
  // The new archive follows the upload's spelling, and takes its place.
  EXPECT_EQ(names_like(board, "c/UP", "games.zip"), std::vector<std::string>{"games.zip"});
  EXPECT_FALSE(board.exists("c/UP/games.arj"));
  EXPECT_EQ(zip_member_names(board.host("c/UP/games.zip")),
            (std::vector<std::string>{"README.TXT", "file_id.diz"}));
  EXPECT_TRUE(has(r.caller, "BBS Advertising Removed."));
  EXPECT_TRUE(has(r.caller, "(Deleting BAD.GIF)"));
  EXPECT_EQ(names_like(board, "c/UP", "FILE_ID.DIZ").size(), 1u);
  EXPECT_TRUE(has(r.caller, cell("DIZ", true)));
  ProcessResult comment = run_tool({"unzip", "-z", board.host("c/UP/games.zip")});
  EXPECT_TRUE(has(comment.output, "Downloaded from the Harness Board")) << comment.output;
}

TEST(LinuxNames, UploadAlreadyInTheBoardsFormatIsNotConverted) {
  for (const char* name : {"games.zip", "Games.Zip"}) {
    SCOPED_TRACE(name);
    Board board;
    quiet_board(board);
    board.ini.push_back("CONVERT ARCHIVE TO=ZIP");
    board.write(std::string("c/UP/") + name,
                make_archive(board, "stage/GAMES.ZIP", {{"README.TXT", "hi\r\n"}}));
    RunResult r = board.run(upload(board.host(std::string("c/UP/") + name)));
    ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
    EXPECT_FALSE(has(r.caller, "Converting"));
    EXPECT_TRUE(has(r.caller, cell("CONVERT", false)));
    EXPECT_FALSE(board.exists("c/JUNK/ERRORS.RPT")) << board.read("c/JUNK/ERRORS.RPT");
    EXPECT_EQ(names_like(board, "c/UP", name), std::vector<std::string>{name});
  }
}

TEST(LinuxNames, RejectionsKeyedOnTheExtensionOrTheName) {
  struct Case {
    const char* name;
    std::string upload;  // in C:\UP
    std::vector<std::string> ini;
    std::string bytes;
    std::string reason;
  };
  Board stage_board;
  auto zip_of = [&](const std::vector<DatedMember>& members) {
    return make_archive(stage_board, "stage/GAMES.ZIP", members);
  };
  std::string damaged_inner = make_archive(
      stage_board, "stage/INNER.ZIP", {{"DATA.BIN", noise(4000, 7)}, {"README.TXT", "inner\r\n"}});
  for (size_t i = damaged_inner.size() / 2; i < damaged_inner.size() / 2 + 16; ++i) {
    damaged_inner[i] ^= 0x55;
  }
  const Case cases[] = {
      {"a damaged archive inside",
       "games.zip",
       {},
       zip_of({{"inner.zip", damaged_inner}, {"README.TXT", "outer\r\n"}}),
       "Imbedded zip File Integrity is Bad."},
      {"members older than the limit",
       "games.zip",
       {"CHECK DATE=YES", "OLD FILE DATE=01/93"},
       zip_of({{"OLD.TXT", "old", 1990, 5, 5}}),
       "Test Failed! File(s) Older than }January, 1993."},
      {"listed on a CD-ROM",
       "games.zip",
       {"cdroms=1", "cdrom name=Games Galore", "cdtype filepath=C:\\CDLISTS", "cdtype=GAMES",
        "CHECK CDROMS=1"},
       zip_of({{"README.TXT", "hi\r\n"}}),
       "}games.zip - %^Duplicate Found!"},
      {"a damaged picture",
       "pic.gif",
       {},
       gif_picture(false, true),
       "}GIF Integrity: ^BAD {(Deleting pic.gif)"},
      {"a program with a virus",
       "tool.exe",
       {"VIRUS TESTER=SCAN"},
       eicar(),
       "Virus Detected! File Moved OFFLINE for Sysop Review."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Board board;
    quiet_board(board);
    for (const std::string& line : k.ini) board.ini.push_back(line);
    board.host_tools.push_back(clamscan_with_test_database(board));
    board.write("c/CDLISTS/CDTYPE_GAMES.3", "D:\\ARCADE\\GAMES.ZIP\r\n");
    board.write("c/UP/" + k.upload, k.bytes);
    RunResult r = board.run(upload(board.host("c/UP/" + k.upload)));
    EXPECT_EQ(r.exit_code, 1) << diagnostics(r);
    EXPECT_TRUE(has(board.read("c/JUNK/ERRORS.RPT"), "\r\n" + k.reason + "\r\n"))
        << board.read("c/JUNK/ERRORS.RPT");
    EXPECT_EQ(names_like(board, "c/JUNK", k.upload), std::vector<std::string>{k.upload});
  }
}

TEST(LinuxNames, NotestListSkipsAnyCase) {
  for (const char* name : {"games.zip", "Games.Zip", "GAMES.ZIP"}) {
    SCOPED_TRACE(name);
    Board board;
    board.write("c/KORVANE/UPSIFT/NOTEST", ".zip\r\n");
    board.write(std::string("c/UP/") + name, "not looked at");
    RunResult r = board.run(upload(board.host(std::string("c/UP/") + name)));
    EXPECT_EQ(r.exit_code, 0) << diagnostics(r);
    std::string ext = std::string(name).substr(6);
    EXPECT_TRUE(has(r.caller, "[ File Extension " + ext + " - Upsift Testing Skipped. ]"))
        << r.caller;
    EXPECT_FALSE(board.exists("d/UPWORK1"));
  }
}

TEST(LinuxNames, DropFileNamedInLowerCase) {
  for (bool host_path : {false, true}) {
    SCOPED_TRACE(host_path ? "host path" : "DOS path");
    Board board;
    fs::rename(board.host("c/BBS/DOOR.SYS"), board.host("c/BBS/door.sys"));
    board.ini.push_back(host_path ? "NODE1=" + board.host("c/BBS/door.sys")
                                  : "NODE1=C:\\BBS\\door.sys");
    board.write("c/UP/GAMES.ZIP", make_archive(board, "stage/GAMES.ZIP", {{"A.TXT", "a\r\n"}}));
    RunResult r = board.run(upload("C:\\UP\\GAMES.ZIP"));
    EXPECT_EQ(r.exit_code, 0) << diagnostics(r);
    EXPECT_FALSE(r.screen_shows("Configuration Error")) << diagnostics(r);
    EXPECT_TRUE(has(r.caller, "Tests Complete.")) << diagnostics(r);
  }
}

// --- FILE= without a drive -------------------------------------------------------------------

TEST(FileWithoutADrive, MeansTheDriveCurrentAtStart) {
  // The door starts in C:\ (the board's c directory); the work drive is D.
  for (const char* value : {"\\UP\\GAMES.ZIP", "UP\\GAMES.ZIP", "\\up\\games.zip"}) {
    for (bool damaged : {false, true}) {
      SCOPED_TRACE(std::string(value) + (damaged ? " damaged" : " sound"));
      Board board;
      std::string bytes = make_archive(board, "c/UP/GAMES.ZIP",
                                       {{"README.TXT", "hi\r\n"}, {"DATA.BIN", noise(4000, 5)}});
      if (damaged) board.damage("c/UP/GAMES.ZIP", bytes.size() / 2, 16);
      RunResult r = board.run(upload(value));
      if (!damaged) {
        ASSERT_EQ(r.exit_code, 0) << diagnostics(r) << board.read("c/JUNK/ERRORS.RPT");
        EXPECT_TRUE(has(r.caller, cell("CRC", true)));
        EXPECT_TRUE(board.exists("c/UP/GAMES.ZIP"));
        continue;
      }
      ASSERT_EQ(r.exit_code, 1) << diagnostics(r);
      std::string report = board.read("c/JUNK/ERRORS.RPT");
      const std::string named = value[0] == '\\' ? value : std::string("\\") + value;
      EXPECT_TRUE(has(report, "Upload attempt for C:" + named + "\r\n")) << report;
      EXPECT_TRUE(has(upper_case(report), "ZIP ERROR: 2  TEST FAILED")) << report;
      EXPECT_EQ(names_like(board, "c/JUNK", "GAMES.ZIP").size(), 1u);
      EXPECT_FALSE(board.exists("c/UP/GAMES.ZIP"));
    }
  }
}

}  // namespace
}  // namespace upsift::whole_run
