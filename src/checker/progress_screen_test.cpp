// The progress screen: the frame's exact bytes, the status cells, the message field,
// when refresh redraws, and the local statistics.
#include "checker/progress_screen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "checker/checker_rig.h"
#include "checker/progress_layout.h"

namespace upsift {
namespace {

constexpr char kEsc = '\x1b';

// The golden file writes ESC as "\e" and the box characters as their glyphs; this turns it
// back into the bytes the caller receives.
std::string golden_bytes() {
  std::map<std::string, char> cp437;
  for (int b = 0x80; b <= 0xFF; ++b) {
    cp437[std::string(cp437_to_utf8(static_cast<uint8_t>(b)))] = static_cast<char>(b);
  }
  std::ifstream in(UPSIFT_SOURCE_DIR "/src/checker/testdata/progress_screen.golden");
  std::string line, bytes;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '#') continue;
    for (size_t i = 0; i < line.size();) {
      unsigned char ch = static_cast<unsigned char>(line[i]);
      if (line.compare(i, 2, "\\e") == 0) {
        bytes += kEsc;
        i += 2;
      } else if (ch < 0x80) {
        bytes += line[i++];
      } else {
        size_t len = ch >= 0xF0 ? 4 : ch >= 0xE0 ? 3 : 2;
        bytes += cp437.at(line.substr(i, len));
        i += len;
      }
    }
    bytes += "\r\n";
  }
  return bytes;
}

TEST(ProgressScreen, FrameBytesMatchTheLayoutTable) {
  CheckerRig rig;
  std::string golden = golden_bytes();
  ASSERT_FALSE(golden.empty());
  DRAWSCREEN(rig.c);
  EXPECT_EQ(rig.port.sent, "\x1b[0m\x1b[2J\x1b[H" + golden);
  EXPECT_EQ(rig.session.CurrentRoutine, "DRAWSCREEN");

  // The local screen shows the same frame through the local interpreter.
  EXPECT_EQ(static_cast<uint8_t>(rig.screen.row_text(2)[0]), 0xC9);
  EXPECT_EQ(static_cast<uint8_t>(rig.screen.row_text(19)[78]), 0xBC);
  EXPECT_EQ(rig.screen.row_text(16).substr(38, 36),
            std::string(13, ' ') + "Demo Board" + std::string(13, ' '));
  EXPECT_EQ(rig.screen.row_text(13).substr(6, 28), "Korvane File Security System");
}

TEST(ProgressScreen, BbsNameCentring) {
  struct Case {
    size_t length;
    size_t blanks;
  };
  const Case cases[] = {{10, 13}, {5, 16}, {0, 18}, {1, 18}, {3, 16},
                        {36, 0},  {37, 0}, {38, 0}, {60, 0}};
  for (const Case& c : cases) {
    std::string name(c.length, 'N');
    std::string field = centred_bbs_name(name);
    ASSERT_EQ(field.size(), 36u) << c.length;
    EXPECT_EQ(field.find('N'), c.length == 0 ? std::string::npos : c.blanks) << c.length;
    if (c.length >= 36) {
      EXPECT_EQ(field, std::string(36, 'N')) << c.length;
    }
  }
}

TEST(ProgressScreen, StatusCellsByExitLevel) {
  CheckerRig rig;
  status(rig.c, "CRC", true);
  status(rig.c, "IMB", false);
  const std::string bright = "\x1b[0;1;42m CRC\x1b[0;1;42m \xB3\x1b[0m";
  const std::string grey = "\x1b[0;1;30;42m IMB\x1b[0;1;42m \xB3\x1b[0m";
  EXPECT_EQ(rig.state.StatusLine, bright + grey);
  EXPECT_EQ(rig.port.sent, "\x1b[5;4H" + bright + "\x1b[5;4H" + bright + grey);
  EXPECT_EQ(rig.screen.row_text(5).substr(3, 12), " CRC \xB3 IMB \xB3");
  EXPECT_EQ(rig.screen.cell(5, 5).attr, 0x2F);   // white on green
  EXPECT_EQ(rig.screen.cell(5, 11).attr, 0x28);  // dark grey on green
}

TEST(ProgressScreen, PlainModeRecordsNoCells) {
  CheckerRig rig;
  rig.session.ColorMode = 0;
  status(rig.c, "CRC", true);
  WORKING(rig.c);
  EXPECT_EQ(rig.state.StatusLine, "");
  EXPECT_EQ(rig.port.sent, "");
}

TEST(ProgressScreen, MessageBlanksTheFieldFirst) {
  CheckerRig rig;
  message(rig.c, "`Testing }ZIP` Archive Integrity and a long tail");
  rig.port.sent.clear();
  message(rig.c, "}Short");
  EXPECT_EQ(rig.port.sent,
            "\x1b[8;13H" + std::string(59, ' ') + "\x1b[8;13H" + "\x1b[0;1;37mShort");
  EXPECT_EQ(rig.screen.row_text(8).substr(12, 59), "Short" + std::string(54, ' '));
  EXPECT_EQ(rig.session.CurrentRoutine, "message");

  rig.port.sent.clear();
  message(rig.c, "");  // nothing to show
  EXPECT_EQ(rig.port.sent, "");
}

TEST(ProgressScreen, MessageInPlainModeScrolls) {
  CheckerRig rig;
  rig.session.ColorMode = 0;
  message(rig.c, "`Archive Passed }CRC` Integrity Test");
  EXPECT_EQ(rig.port.sent, "Archive Passed CRC Integrity Test\r\n");
}

TEST(ProgressScreen, WorkingBlocksInTheColourSentBefore) {
  CheckerRig rig;
  rig.term.ANSIONLY("\x1b[0;31m");
  WORKING(rig.c);
  EXPECT_EQ(rig.port.sent, "\x1b[0;31m\x1b[8;5H\xDB\xDB\xDB\xDB\xDB");
  EXPECT_EQ(rig.screen.cell(8, 5).attr, 0x04);
}

TEST(ProgressScreen, RefreshDrawsOnlyAtTheStartOrAfterLha) {
  CheckerRig rig;
  refresh(rig.c);  // start of the run: the whole screen to both sides
  EXPECT_NE(rig.port.sent.find("\x1b[13;49H\x1b[1;44;33mJohn Smith"), std::string::npos);
  EXPECT_NE(rig.port.sent.find("\x1b[16;23H\x1b[1;44;33mGAMES.ZIP"), std::string::npos);

  status(rig.c, "CRC", true);
  rig.port.sent.clear();
  rig.screen.clear_rows(1, 23, 0x07);
  refresh(rig.c);  // cells exist and the upload is no LZH: nothing was disturbed
  EXPECT_EQ(rig.port.sent, "");
  EXPECT_EQ(rig.screen.cell(2, 1).ch, ' ');

  rig.set_upload("C:\\UP\\GAMES.LZH", "lzh");
  refresh(rig.c);  // LHA wrote over the local screen: redraw it there only
  EXPECT_EQ(rig.port.sent, "");
  EXPECT_EQ(rig.screen.cell(2, 1).ch, 0xC9);
  EXPECT_EQ(rig.screen.row_text(5).substr(3, 6), " CRC \xB3");
  EXPECT_EQ(rig.screen.row_text(16).substr(22, 9), "GAMES.LZH");
  EXPECT_EQ(rig.session.LocalMode, 0);
}

// After a tool that wrote over the local screen (a scanner, a batch file) the redraw does
// not depend on the upload's format, and leaves the upload's extension alone.
TEST(ProgressScreen, RedrawLocallyForAnyFormat) {
  CheckerRig rig;
  status(rig.c, "CRC", true);
  rig.port.sent.clear();
  rig.screen.clear_rows(1, 23, 0x07);
  redraw_locally(rig.c);
  EXPECT_EQ(rig.port.sent, "");
  EXPECT_EQ(rig.screen.cell(2, 1).ch, 0xC9);
  EXPECT_EQ(rig.screen.row_text(16).substr(22, 9), "GAMES.ZIP");
  EXPECT_EQ(rig.state.UploadExt, "ZIP");
  EXPECT_EQ(rig.session.LocalMode, 0);
}

TEST(ProgressScreen, SystatOnTheLocalScreenOnly) {
  CheckerRig rig;
  rig.session.KorvaneDir = "C:\\KORVANE\\";
  rig.state.WorkDrive = "Q:";  // not mapped
  rig.state.WorkDir = "Q:\\UPWORK1";
  rig.state.DupeBatch = "DUPES.BAT";
  SYSTAT(rig.c);
  EXPECT_EQ(rig.port.sent, "");
  EXPECT_EQ(rig.screen.row_text(20).substr(0, 50),
            "Work Directory: Q:\\UPWORK1  Work Disk: -1 bytes fr");
  EXPECT_EQ(rig.screen.row_text(21).substr(0, 43),
            "Dupe Check    : C:\\KORVANE\\UPSIFT\\DUPES.BAT");
  EXPECT_EQ(rig.screen.cell(20, 1).attr, 0x03);
  EXPECT_EQ(rig.screen.cell(20, 17).attr, 0x07);

  CheckerRig none;
  none.state.DupeBatch = "none.bat";
  SYSTAT(none.c);
  EXPECT_EQ(none.screen.row_text(20).substr(0, 30), "Work Directory: C:\\UPWORK1  Wo");
  EXPECT_EQ(none.screen.row_text(21), std::string(80, ' '));
}

}  // namespace
}  // namespace upsift
