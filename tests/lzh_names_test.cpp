// A whole run on an MS-DOS LZH upload: lhasa writes its upper-case member names in lower
// case, yet the messages and the converted archive keep the names as stored.
#include <gtest/gtest.h>

#include "board.h"
#include "content_fixtures.h"

namespace upsift::whole_run {
namespace {

TEST(LzhNames, MessagesAndTheConvertedArchiveKeepTheStoredNames) {
  Board board;
  board.ini.push_back("VIRUS TESTER=TRUE");
  board.ini.push_back("CONVERT ARCHIVE TO=ZIP");
  make_archive(board, "c/UP/GAMES.LZH",
               {{"README.TXT", "Read me first.\r\n"},
                {"PIC1.GIF", gif_picture(false, true)},
                {"GOOD.GIF", gif_picture()}});
  RunResult r = board.run(RunOptions{CallerLine::Pty, {"NODE=1", "FILE=C:\\UP\\GAMES.LZH"}, ""});
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  std::string report = board.read("c/JUNK/ERRORS.RPT");
  EXPECT_NE(report.find("(Deleting PIC1.GIF)"), std::string::npos) << report;
  EXPECT_NE(r.caller.find("PIC1.GIF"), std::string::npos);
  EXPECT_EQ(r.caller.find("pic1.gif"), std::string::npos);
  EXPECT_EQ(zip_member_names(board.host("c/UP/GAMES.ZIP")),
            (std::vector<std::string>{"GOOD.GIF", "README.TXT"}));
}

}  // namespace
}  // namespace upsift::whole_run
