// The error block, ERROR.LOG and the end of the run after a run-time error.
#include "run/error_trap.h"

#include <gtest/gtest.h>

#include "checker/checker_rig.h"

namespace upsift {
namespace {

// The frame's closing line: 75 asterisks with no line break after it.
const std::string kStars75(75, '*');
// The opening frame line: "**** ERROR " is 11 characters, plus 64 asterisks, giving 75, the same
// width as the closing line.
const std::string kFirstLine = "**** ERROR " + std::string(64, '*');

// A code in the table with a routine gives four lines joined by the given break. The parenthesised
// text is added, and no break follows the closing stars.
TEST(ErrorTrap, BlockForAKnownCode) {
  EXPECT_EQ(error_block("Upsift", 53, "CRC", "07-04-1994", "13:05:09", "\n\r"),
            kFirstLine + "\n\r" + "Upsift reports Quellic error 53 (File not found)" + "\n\r" +
                "occured in program subroutine [ CRC ] on 07-04-1994 at 13:05:09." + "\n\r" +
                kStars75);
  EXPECT_EQ(kFirstLine.size(), 75u);
}

// Code 1 is not in the table, so nothing in parentheses follows the number. An empty routine also
// drops the routine line together with both breaks around it.
TEST(ErrorTrap, BlockForAnUnknownCodeAndWithoutRoutine) {
  EXPECT_EQ(error_block("Upsift", 1, "Main", "01-02-2024", "00:00:00", "\n\r"),
            kFirstLine + "\n\r" + "Upsift reports Quellic error 1" + "\n\r" +
                "occured in program subroutine [ Main ] on 01-02-2024 at 00:00:00." + "\n\r" +
                kStars75);
  // Without a routine the last line follows the code directly.
  EXPECT_EQ(error_block("Upsift", 76, "", "01-02-2024", "00:00:00", "\n\r"),
            kFirstLine + "\n\r" + "Upsift reports Quellic error 76 (Path not found)" + kStars75);
}

TEST(ErrorTrap, TableTexts) {
  EXPECT_EQ(error_text(2), "Syntax error");
  EXPECT_EQ(error_text(62), "Input past end of file");
  EXPECT_EQ(error_text(75), "Path/File access error");
  EXPECT_EQ(error_text(76), "Path not found");
  EXPECT_EQ(error_text(1), "");
  // 60 falls in a gap between 59 and 61, so it has no text.
  EXPECT_EQ(error_text(60), "");
}

// The rig's clock gives 07-04-1994 13:05:09, and its current directory is c/UPWORK1, where
// ERROR.LOG is expected.
TEST(ErrorTrap, RemoteRunShowsLogsAndEndsWithZero) {
  CheckerRig rig;
  rig.session.CurrentRoutine = "message";
  EXPECT_EQ(rig.exit_code_of([&] { error_trap(rig.c, 61); }), 0);
  std::string block = kFirstLine + "\n\rUpsift reports Quellic error 61 (Disk full)\n\r" +
                      "occured in program subroutine [ message ] on 07-04-1994 at 13:05:09.\n\r" +
                      kStars75;
  EXPECT_EQ(rig.port.sent, block);  // raw: no colour codes are translated
  EXPECT_EQ(rig.port.closes, 1);
  EXPECT_EQ(rig.session.CrLf, "\n\r");
  // ERROR.LOG lands in the current directory; a second error appends a second block.
  EXPECT_EQ(rig.dir.read("c/UPWORK1/ERROR.LOG"), block + "\r\n");
  // The first trap closed the port, so it is opened again before the second trap runs on the same
  // rig.
  rig.port.open(SerialOpenRequest{});
  rig.exit_code_of([&] { error_trap(rig.c, 61); });
  EXPECT_EQ(rig.dir.read("c/UPWORK1/ERROR.LOG"), block + "\r\n" + block + "\r\n");
}

// Local mode sends nothing to the port and never closes it. The prompt's row depends on how far
// the block and the four blank local lines scrolled, so every row from 1 to 23 is searched.
TEST(ErrorTrap, LocalRunAsksForEnter) {
  CheckerRig rig;
  rig.session.LocalMode = 1;
  rig.session.CurrentRoutine = "";
  EXPECT_EQ(rig.exit_code_of([&] { error_trap(rig.c, 53); }), 0);
  EXPECT_EQ(rig.port.sent, "");
  EXPECT_EQ(rig.port.closes, 0);
  bool prompted = false;
  for (int row = 1; row <= 23; ++row) {
    prompted |= rig.screen.row_text(row).rfind("Hit [ENTER] to Continue : ", 0) == 0;
  }
  EXPECT_TRUE(prompted);
}

TEST(ErrorTrap, AnUnwritableLogStillEndsTheRun) {
  CheckerRig rig;
  // A directory at the log's path makes the append fail. The trap swallows that and still closes
  // the port and ends with 0.
  rig.dir.mkdir("c/UPWORK1/ERROR.LOG");  // a directory where the log should go
  EXPECT_EQ(rig.exit_code_of([&] { error_trap(rig.c, 57); }), 0);
  EXPECT_EQ(rig.port.closes, 1);
}

}  // namespace
}  // namespace upsift
