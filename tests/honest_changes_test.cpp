// Whole runs in which a change to the upload cannot happen: the upload directory cannot be
// written (a read-only directory on a real board; immutable when the tests run as root), or
// the program answers 0 and changes nothing. The caller is never told a change was made that
// was not: the advert removal, the deletion of a bad picture, the ZIP comment and the fate
// of a rejected upload each say that they could not be done, and the upload stays as it was.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>

#include "board.h"
#include "content_fixtures.h"
#include "platform/host/process.h"
#include "platform/unchangeable_dir_for_test.h"

namespace upsift::whole_run {
namespace {

RunOptions upload(const std::string& dos_path) {
  return RunOptions{CallerLine::Pty, {"NODE=1", "FILE=" + dos_path}, ""};
}

std::string cell(const std::string& label, bool bright) {
  return (bright ? "\x1b[0;1;42m " : "\x1b[0;1;30;42m ") + label + "\x1b[0;1;42m \xB3\x1b[0m";
}

std::string upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

// What every run here leaves alone: no virus scan, no age test, no description.
void quiet_board(Board& board) {
  board.ini.push_back("VIRUS TESTER=TRUE");
  board.ini.push_back("CHECK DATE=NO");
  board.ini.push_back("EXTRACT FILE_ID.DIZ=NO");
}

const std::vector<DatedMember> kWithAdvert = {
    {"README.TXT", "Read me first.\r\n"},
    {"GAME.EXE", "MZ game bytes"},
    {"BBSAD.TXT", "Call the Other Board!\r\n"},
};

// How a change fails: the upload directory cannot be written, or the program that should
// make it (given by its DOS name) answers 0 and does nothing.
struct Obstacle {
  const char* name;
  bool program_does_nothing;  // else the upload directory cannot be written
};

const Obstacle kObstacles[] = {{"read-only upload directory", false},
                               {"program does nothing", true}};

constexpr const char* kNotReadOnly = "the upload directory cannot be made read-only here";

// Puts the obstacle in place (the read-only directory lasts as long as `read_only`); false
// when the upload directory cannot be made read-only on this machine.
bool obstruct(Board& board, const Obstacle& obstacle, const std::string& program,
              std::optional<UnchangeableDirForTest>& read_only) {
  if (obstacle.program_does_nothing) {
    board.programs.push_back(program + " = \"/bin/true\"");
    return true;
  }
  read_only.emplace(board.host("c/UP"));
  return read_only->active();
}

// --- Adverts -------------------------------------------------------------------------------

TEST(HonestChanges, AdvertsThatCannotBeRemoved) {
  for (const Obstacle& obstacle : kObstacles) {
    for (const std::string format : {"ZIP", "ARJ", "ARC"}) {
      SCOPED_TRACE(std::string(obstacle.name) + " " + format);
      Board board;
      quiet_board(board);
      board.write("c/KORVANE/UPSIFT/BBSADS", "BBSAD.TXT\r\n");
      const std::string rel = "c/UP/GAMES." + format;
      const std::string before = make_archive(board, rel, kWithAdvert);
      // ZIP and ARJ list and delete with one program; ARC deletes with PKPAK.
      const std::string deleter = format == "ZIP" ? "PKZIP" : format == "ARJ" ? "ARJ" : "PKPAK";
      std::optional<UnchangeableDirForTest> read_only;
      if (!obstruct(board, obstacle, deleter, read_only)) GTEST_SKIP() << kNotReadOnly;
      RunResult r = board.run(upload("C:\\UP\\GAMES." + format));
      ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
      EXPECT_TRUE(has(r.caller, "Could Not Remove BBS Advertising.")) << diagnostics(r);
      EXPECT_FALSE(has(r.caller, "BBS Advertising Removed."));
      EXPECT_TRUE(has(r.caller, cell("AD", false)));
      EXPECT_TRUE(has(r.caller, "Tests Complete."));
      EXPECT_EQ(board.read(rel), before);
    }
  }
}

// --- A bad picture in an archive ------------------------------------------------------------

TEST(HonestChanges, BadPictureThatCannotBeDeleted) {
  for (const Obstacle& obstacle : kObstacles) {
    for (const std::string format : {"ZIP", "ARJ", "LZH", "ARC"}) {
      SCOPED_TRACE(std::string(obstacle.name) + " " + format);
      Board board;
      quiet_board(board);
      const std::string rel = "c/UP/GAMES." + format;
      // A.GIF is tested first and is bad; B.GIF, the last one, is sound.
      const std::string before = make_archive(board, rel,
                                              {{"A.GIF", gif_picture(false, true)},
                                               {"B.GIF", gif_picture()},
                                               {"README.TXT", "Pictures.\r\n"}});
      const std::string deleter = format == "ZIP"   ? "PKZIP"
                                  : format == "ARJ" ? "ARJ"
                                  : format == "LZH" ? "LHA"
                                                    : "PKPAK";
      std::optional<UnchangeableDirForTest> read_only;
      if (obstacle.program_does_nothing && format != "ZIP" && format != "ARC") {
        continue;  // ARJ and LHA also unpack the pictures: a program that does nothing
                   // would find none to test
      }
      if (!obstruct(board, obstacle, deleter, read_only)) GTEST_SKIP() << kNotReadOnly;
      RunResult r = board.run(upload("C:\\UP\\GAMES." + format));
      ASSERT_EQ(r.exit_code, 0) << diagnostics(r);  // the upload is not rejected for it
      // (LHA gives the name in lower case.)
      EXPECT_TRUE(has(upper(r.caller), "(COULD NOT DELETE A.GIF)")) << diagnostics(r);
      EXPECT_TRUE(has(r.caller, cell("GIF", false)));
      EXPECT_TRUE(has(r.caller, "Tests Complete."));
      EXPECT_EQ(board.read(rel), before);
      std::string report = board.read("c/JUNK/ERRORS.RPT");
      EXPECT_EQ(report_records(report), 2) << report;
      EXPECT_TRUE(has(upper(report), "\r\n}GIF INTEGRITY: ^BAD {(COULD NOT DELETE A.GIF)\r\n"))
          << report;
    }
  }
}

// --- The ZIP comment -----------------------------------------------------------------------

TEST(HonestChanges, ZipCommentThatCannotBeChanged) {
  for (const Obstacle& obstacle : kObstacles) {
    for (bool board_comment : {true, false}) {
      SCOPED_TRACE(std::string(obstacle.name) + (board_comment ? " replace" : " remove"));
      Board board;
      quiet_board(board);
      board.ini.push_back("ADD UPSIFT ZIP COMMENTS=YES");
      if (board_comment) board.write("c/KORVANE/COMMENT", "Downloaded from the Harness Board\r\n");
      make_archive(board, "c/UP/GAMES.ZIP", kWithAdvert);
      board.write("comment.txt", "Visit the Other Board!\n");
      PosixProcessRunner runner;
      ProcessOptions comment_in;
      comment_in.stdin_path = board.host("comment.txt");
      ASSERT_EQ(runner.run({"zip", "-q", "-z", board.host("c/UP/GAMES.ZIP")}, comment_in).exit_code,
                0);
      const std::string before = board.read("c/UP/GAMES.ZIP");
      std::optional<UnchangeableDirForTest> read_only;
      if (!obstruct(board, obstacle, "RECOM", read_only)) GTEST_SKIP() << kNotReadOnly;
      RunResult r = board.run(upload("C:\\UP\\GAMES.ZIP"));
      ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
      const std::string text = board_comment ? "Could Not Replace" : "Could Not Remove";
      EXPECT_TRUE(has(r.caller, "\x1b[0;1;31m" + text + " \x1b[0;1;37mZIP\x1b[0;1;31m Comments."))
          << diagnostics(r);
      EXPECT_FALSE(has(r.caller, "Comments Replaced..."));
      EXPECT_FALSE(has(r.caller, "Comments Removed."));
      EXPECT_TRUE(has(r.caller, cell("COMMENT", false)));
      EXPECT_EQ(board.read("c/UP/GAMES.ZIP"), before);
    }
  }
}

// --- A rejected upload that cannot leave the upload directory -----------------------------

TEST(HonestChanges, RejectedUploadThatCannotBeDeletedOrMoved) {
  struct Case {
    std::string bad_files, shown, third_line;
  };
  const Case cases[] = {
      {"DELETE", "GAMES.ZIP \x1b[0;1;31mNot Deleted", "Could not be deleted"},
      {"MOVE",
       "\x1b[0;1;31mC:\\UP\\GAMES.ZIP\x1b[0;31m could not be moved OFFLINE and stays where it is.",
       "Could not be moved to C:\\JUNK"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bad_files);
    Board board;
    quiet_board(board);
    board.ini.push_back("BAD FILES=" + k.bad_files);
    const std::string before = make_archive(board, "c/UP/GAMES.ZIP", kWithAdvert);
    board.damage("c/UP/GAMES.ZIP", 40, 20);
    const std::string damaged = board.read("c/UP/GAMES.ZIP");
    UnchangeableDirForTest read_only(board.host("c/UP"));
    if (!read_only.active()) GTEST_SKIP() << kNotReadOnly;
    RunResult r = board.run(upload("C:\\UP\\GAMES.ZIP"));
    ASSERT_EQ(r.exit_code, 1) << diagnostics(r);  // rejected, not ended in the error trap
    EXPECT_TRUE(has(r.caller, k.shown)) << diagnostics(r);
    EXPECT_FALSE(has(r.caller, "for Sysop Review."));
    EXPECT_FALSE(has(r.caller, "GAMES.ZIP Deleted"));
    EXPECT_EQ(board.read("c/UP/GAMES.ZIP"), damaged);
    EXPECT_FALSE(board.exists("c/JUNK/GAMES.ZIP"));
    EXPECT_FALSE(board.exists("d/ERROR.LOG"));
    std::string report = board.read("c/JUNK/ERRORS.RPT");
    EXPECT_EQ(report_records(report), 2) << report;
    EXPECT_TRUE(has(report, "\r\n" + k.third_line + "\r\n \r\n")) << report;
  }
}

}  // namespace
}  // namespace upsift::whole_run
