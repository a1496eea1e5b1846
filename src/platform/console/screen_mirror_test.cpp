/*
 * Checks, through a non-blocking pipe, the exact bytes the terminal mirror writes on a first full
 * draw, on repeated and changed shows, on beep and on destruction. It also checks the
 * PC-attribute-to-SGR table, the screen dump written while ProgramExit unwinds, and that "off"
 * makes no mirror.
 */
#include "platform/console/screen_mirror.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "base/temp_dir_for_test.h"
#include "platform/console/screen_dump.h"
#include "platform/host/host_config.h"
#include "platform/host/run_time_error.h"

namespace upsift {
namespace {

// A mirror drawing into a pipe (not a terminal, so the size is taken as 80 x 25).
class MirrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both ends are non-blocking, so drawn() stops when the pipe is empty (read returns -1)
    // instead of waiting for more output.
    ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
    // The mirror owns the write end and closes it when destroyed, so TearDown closes only the read
    // end.
    mirror = std::make_unique<TerminalMirror>(fds[1], true);
  }
  void TearDown() override { close(fds[0]); }
  std::string drawn() {
    std::string out;
    char buf[65536];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, n);
    return out;
  }

  int fds[2];
  std::unique_ptr<TerminalMirror> mirror;
  LocalScreen screen;
};

TEST_F(MirrorTest, DrawsEverythingOnceThenOnlyChanges) {
  screen.set_color(14, 1);
  screen.set_cursor(1, 1);
  screen.write("\xC9\xCD");
  mirror->show(screen);
  const std::string first = drawn();
  // The first show turns off line wrap, resets colours, homes and clears, then draws every cell.
  // Colour 14 on 1 becomes "0;93;44" for the two drawn glyphs, and the next blank cell falls back
  // to the default "0;37;40".
  EXPECT_EQ(first.rfind("\x1b[?7l\x1b[0m\x1b[H\x1b[2J\x1b[1;1H\x1b[0;93;44m╔═\x1b[0;37;40m ", 0),
            0u)
      << first;
  EXPECT_NE(first.find("\x1b[1;3H\x1b[?25h"), std::string::npos);  // cursor placed and shown

  // Nothing changed, so only the cursor placement is sent again.
  mirror->show(screen);
  EXPECT_EQ(drawn(), "\x1b[1;3H");

  screen.set_cursor(25, 80);
  screen.set_color(31, 4);
  screen.put('!');
  screen.show_cursor(false);
  mirror->show(screen);
  // Only the one changed cell is redrawn, followed by the cursor where the model left it after the
  // put and the hide sequence; foreground 31 comes out with blink (";5").
  EXPECT_EQ(drawn(), "\x1b[25;80H\x1b[0;97;41;5m!\x1b[25;1H\x1b[?25l");

  mirror.reset();
  // Destruction restores colours, line wrap and the cursor, then leaves the terminal on a fresh
  // line below the last row.
  EXPECT_EQ(drawn(), "\x1b[0m\x1b[?7h\x1b[?25h\x1b[25;1H\r\n");
}

TEST_F(MirrorTest, BeepRingsTheTerminalBell) {
  screen.attach(mirror.get());
  screen.beep();
  EXPECT_EQ(drawn(), "\a");
  EXPECT_EQ(screen.beeps(), 1);
}

// Worked cases: 0x1F has low nibble 15 (97) and background 1 (44), since PC colour 1 is blue; 0x40
// has background 4 (41, red); bit 0x80 adds ";5".
TEST(SgrTest, PcAttributesToAnsi) {
  struct Case {
    uint8_t attr;
    const char* sgr;
  } cases[] = {
      {0x07, "\x1b[0;37;40m"}, {0x1F, "\x1b[0;97;44m"}, {0x9F, "\x1b[0;97;44;5m"},
      {0x40, "\x1b[0;30;41m"}, {0x0E, "\x1b[0;93;40m"}, {0x36, "\x1b[0;33;46m"},
      {0x71, "\x1b[0;34;47m"},
  };
  for (const Case& c : cases) EXPECT_EQ(sgr_for_attribute(c.attr), c.sgr) << int(c.attr);
}

TEST(ScreenDumpTest, WrittenWhenMainUnwinds) {
  TempDirForTest tmp;
  LocalScreen screen;
  screen.write("bye");
  try {
    // The guard writes the dump from its destructor, here while ProgramExit unwinds.
    ScreenDumpOnExit guard(screen, tmp / "screen.txt");
    throw ProgramExit(1);
  } catch (const ProgramExit&) {
  }
  EXPECT_EQ(tmp.read("screen.txt"), screen.dump());
  { ScreenDumpOnExit no_dump(screen, ""); }
  // The directory is missing, so the write fails with false instead of raising.
  EXPECT_FALSE(write_screen_dump(screen, tmp / "missing/screen.txt"));
}

TEST(ScreenMirrorTest, OffMeansNoMirror) {
  HostConfig config;
  config.mirror = "off";
  EXPECT_EQ(make_screen_mirror(config, -1), nullptr);
}

}  // namespace
}  // namespace upsift
