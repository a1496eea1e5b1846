// The archive integrity test through the scripted interpreter.
#include <gtest/gtest.h>

#include "checker/checker_rig.h"
#include "checks/checks.h"

namespace upsift {
namespace {

// For every archive format there must be one test command on the upload path, ending in >NUL, plus
// the pass message and the bright cell after the drawn "x".
TEST(Crc, SoundArchiveGetsABrightCell) {
  struct Case {
    std::string upload, command;
  };
  const Case cases[] = {
      {"C:\\UP\\GAMES.ZIP", "PKUNZIP -t C:\\UP\\GAMES.ZIP >NUL"},
      {"C:\\UP\\GAMES.ARJ", "ARJ t -y C:\\UP\\GAMES.ARJ >NUL"},
      {"C:\\UP\\GAMES.LZH", "LHA t C:\\UP\\GAMES.LZH >NUL"},
      {"C:\\UP\\GAMES.ARC", "PKUNPAK -t C:\\UP\\GAMES.ARC >NUL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upload);
    CheckerRig rig;
    rig.set_upload(c.upload, "archive");
    rig.state.StatusLine = "x";  // the screen has been drawn
    crc(rig.c);
    // ASSERT stops this case before lines[0] is read when no command ran.
    ASSERT_EQ(rig.interpreter.lines.size(), 1u);
    EXPECT_EQ(rig.interpreter.lines[0], c.command);
    EXPECT_EQ(rig.state.StatusLine, "x\x1b[0;1;42m CRC\x1b[0;1;42m \xB3\x1b[0m");
    EXPECT_NE(rig.port.sent.find("\x1b[0;1;32mArchive Passed \x1b[0;1;37mCRC\x1b[0;1;32m"
                                 " Integrity Test"),
              std::string::npos);
  }
}

TEST(Crc, NonArchiveIsNotTested) {
  // "X.AR" checks that a two-letter "AR" is not taken for an archive extension.
  for (const char* upload : {"C:\\UP\\PIC.GIF", "C:\\UP\\TOOL.EXE", "C:\\UP\\X.AR"}) {
    CheckerRig rig;
    rig.set_upload(upload, "x");
    crc(rig.c);
    EXPECT_TRUE(rig.interpreter.lines.empty()) << upload;
    // This rig sets no StatusLine, so the grey cell is the whole status line.
    EXPECT_EQ(rig.state.StatusLine, "\x1b[0;1;30;42m CRC\x1b[0;1;42m \xB3\x1b[0m") << upload;
  }
}

// The rig's default upload is GAMES.ZIP. An answer of 3 from the test command marks it corrupt,
// and BadFiles "DELETE" has it removed.
TEST(Crc, CorruptArchiveIsReportedAndRejected) {
  CheckerRig rig;
  rig.dir.mkdir("c/JUNK");
  rig.state.BadFiles = "DELETE";
  rig.interpreter.answer(3);
  // The rejection ends the run with exit code 1.
  EXPECT_EQ(rig.exit_code_of([&] { crc(rig.c); }), 1);
  std::string report = rig.dir.read("c/JUNK/ERRORS.RPT");
  EXPECT_NE(report.find("\r\nZIP Error: 3  Test Failed: Archive is Corrupt!\r\n \r\n"),
            std::string::npos);
  EXPECT_FALSE(rig.host_exists("c/UP/GAMES.ZIP"));
  // The failure text is also sent to the port at a fixed screen position.
  EXPECT_NE(rig.port.sent.find("\x1b[8;13HZIP Error: 3  Test Failed: Archive is Corrupt!"),
            std::string::npos);
}

TEST(Crc, LhaScreenIsRedrawnLocally) {
  CheckerRig rig;
  rig.set_upload("C:\\UP\\GAMES.LZH", "lzh");
  rig.state.StatusLine = "x";
  // The answer's side effect writes over row 2, column 1, so the test can see whether the frame is
  // drawn back.
  rig.interpreter.answer(0, [&] {
    // LHA writes over the local screen.
    rig.screen.set_cursor(2, 1);
    rig.screen.write("LHA output");
  });
  crc(rig.c);
  EXPECT_EQ(static_cast<uint8_t>(rig.screen.cell(2, 1).ch), 0xC9);  // the frame is back
}

}  // namespace
}  // namespace upsift
