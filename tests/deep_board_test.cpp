// Whole runs on boards that live deep in the host's tree: over 200 characters with blanks,
// an apostrophe and a non-ASCII letter in the path, and near 1,000 characters. Every format
// of sound upload passes every check (the real ClamAV included), is converted, and loses
// its advert; ARC is the target that arc's argument limit used to break.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/temp_dir_for_test.h"
#include "board.h"
#include "codecs/lzh_archive.h"
#include "codecs/zip_directory.h"
#include "content_fixtures.h"
#include "platform/stand_ins/member_lists.h"

namespace upsift::whole_run {
namespace {

std::string cell(const std::string& label) {
  return "\x1b[0;1;42m " + label + "\x1b[0;1;42m \xB3\x1b[0m";
}

// The member names as stored, read from the archive's headers, sorted.
std::vector<std::string> members_of(const std::string& host_path, const std::string& ext) {
  std::optional<std::vector<std::string>> names;
  if (ext == "ZIP") names = read_zip_member_names(host_path);
  if (ext == "ARJ") names = read_arj_member_names(host_path);
  if (ext == "ARC") names = read_arc_member_names(host_path);
  if (ext == "LZH") {
    if (auto lzh = read_lzh_members(host_path)) {
      names.emplace();
      for (const LzhMember& m : *lzh) names->push_back(m.name);
    }
  }
  std::vector<std::string> sorted = names.value_or(std::vector<std::string>{"unreadable"});
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

// A ClamAV database that knows the EICAR string, inside the board: its path holds blanks,
// so the [tools.host] command quotes it.
std::string clamscan_line(const Board& board) {
  std::string hex;
  for (unsigned char ch : eicar()) {
    hex += "0123456789abcdef"[ch >> 4];
    hex += "0123456789abcdef"[ch & 15];
  }
  board.write("clam db/test.ndb", "Upsift.Test.Eicar:0:*:" + hex + "\n");
  return "clamscan = \"clamscan --database=\\\"" + board.host("clam db") + "\\\"\"";
}

TEST(DeepBoard, SoundUploadsPassAreConvertedAndLoseTheirAdverts) {
  const std::vector<DatedMember> members = {{"README.TXT", "Read me first.\r\n"},
                                            {"GAME.EXE", noise(4000, 3)},
                                            {"BBSAD.TXT", "Call the Other Board!\r\n"}};
  const std::vector<std::string> kept = {"GAME.EXE", "README.TXT"};
  struct Case {
    std::string from, to;
  };
  for (size_t depth : {230, 990}) {
    for (const Case& k : {Case{"ARJ", "ARC"}, Case{"ZIP", "ARC"}, Case{"LZH", "ARC"},
                          Case{"ARC", "ARJ"}, Case{"ARC", "ZIP"}}) {
      SCOPED_TRACE(std::to_string(depth) + ": " + k.from + " to " + k.to);
      Board board(depth);
      ASSERT_GE(board.root().size(), depth);
      board.ini.push_back("VIRUS TESTER=SCAN");
      board.host_tools.push_back(clamscan_line(board));
      board.ini.push_back("CONVERT ARCHIVE TO=" + k.to);
      board.write("c/KORVANE/UPSIFT/BBSADS", "BBSAD.TXT\r\n");
      make_archive(board, "c/UP/GAMES." + k.from, members);
      RunResult r =
          board.run(RunOptions{CallerLine::Pty, {"NODE=1", "FILE=C:\\UP\\GAMES." + k.from}, ""});
      ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
      for (const char* label : {"CRC", "VIRUS", "CONVERT"}) {
        EXPECT_TRUE(has(r.caller, cell(label))) << label << "\n" << diagnostics(r);
      }
      EXPECT_TRUE(has(r.caller, "Upload Converted to \x1b[0;1;37mGAMES." + k.to));
      EXPECT_TRUE(has(r.caller, "BBS Advertising Removed.")) << diagnostics(r);
      EXPECT_FALSE(board.exists("c/UP/GAMES." + k.from));
      EXPECT_EQ(members_of(board.host("c/UP/GAMES." + k.to), k.to), kept);
      EXPECT_FALSE(board.exists("c/JUNK/ERRORS.RPT")) << board.read("c/JUNK/ERRORS.RPT");
    }
  }
}

// The BBS names the upload by its Linux path, in lower case, on a board whose path holds
// blanks: the whole argument is the path, so a sound upload passes and a damaged one goes
// to the junk directory under its own name.
TEST(DeepBoard, AnUploadNamedByItsLinuxPathWithBlanksIsChecked) {
  const std::vector<DatedMember> members = {{"README.TXT", "Read me first.\r\n"},
                                            {"DATA.BIN", noise(4000, 5)}};
  for (bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "sound");
    Board board(230);
    ASSERT_NE(board.root().find(' '), std::string::npos);
    std::string bytes = make_archive(board, "stage/GAMES.ZIP", members);
    if (damaged) {
      for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 16; ++i) bytes[i] ^= 0x55;
    }
    board.write("c/UP/games.zip", bytes);
    RunResult r = board.run(
        RunOptions{CallerLine::Pty, {"NODE=1", "FILE=" + board.host("c/UP/games.zip")}, ""});
    if (!damaged) {
      EXPECT_EQ(r.exit_code, 0) << diagnostics(r);
      EXPECT_TRUE(has(r.caller, cell("CRC"))) << diagnostics(r);
      EXPECT_TRUE(board.exists("c/UP/games.zip"));
    } else {
      EXPECT_EQ(r.exit_code, 1) << diagnostics(r);
      EXPECT_FALSE(board.exists("c/UP/games.zip"));
      EXPECT_TRUE(board.exists("c/JUNK/games.zip")) << diagnostics(r);
    }
  }
}

}  // namespace
}  // namespace upsift::whole_run
