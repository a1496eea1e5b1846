/*
 * Tests the local keyboard on a pseudo-terminal and on a plain host file, and the helpers that
 * find the caller's descriptor. The pseudo-terminal test checks that make_fd_keyboard puts the
 * terminal into key-by-key mode without echo and restores its flags when destroyed. The file test
 * checks that the bytes read back as typed keys, one byte per key.
 */
#include "platform/console/keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include "base/temp_dir_for_test.h"
#include "platform/console/controlling_terminal.h"
#include "platform/host/host_config.h"

namespace upsift {
namespace {

TEST(KeyboardTest, TerminalIsReadKeyByKeyAndPutBack) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  // Opened with O_NONBLOCK, as make_fd_keyboard requires, so key_pressed returns at once when
  // nothing is waiting; the keyboard takes ownership and closes it.
  const int slave = open(ptsname(master), O_RDWR | O_NONBLOCK | O_NOCTTY);
  ASSERT_GE(slave, 0);
  // A second, blocking descriptor on the same device reads the terminal's settings from outside
  // the keyboard. same_terminal compares st_rdev for character devices, so the two opens match.
  const int probe = open(ptsname(master), O_RDWR | O_NOCTTY);
  EXPECT_TRUE(same_terminal(slave, probe));

  termios before{};
  ASSERT_EQ(tcgetattr(probe, &before), 0);
  // Precondition: the terminal starts in canonical mode, or the restore check below would prove
  // nothing.
  ASSERT_TRUE(before.c_lflag & ICANON);
  {
    auto keyboard = make_fd_keyboard(slave);
    termios during{};
    tcgetattr(probe, &during);
    EXPECT_FALSE(during.c_lflag & (ICANON | ECHO));

    EXPECT_FALSE(keyboard->key_pressed());
    ASSERT_EQ(write(master, "x", 1), 1);
    // Gives the byte written to the master about 20 ms to reach the slave side.
    usleep(20000);
    EXPECT_TRUE(keyboard->key_pressed());
    EXPECT_FALSE(keyboard->key_pressed());
    // The literal is split because "\x7fc" would be read as one hex escape. In key-by-key mode DEL
    // erases 'b' and CR ends the line: a, b, DEL, c, CR gives "ac".
    ASSERT_EQ(write(master,
                    "ab\x7f"
                    "c\r",
                    5),
              5);
    EXPECT_EQ(keyboard->read_line(), "ac");
  }
  termios after{};
  tcgetattr(probe, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  close(probe);
  close(master);
}

TEST(KeyboardTest, FileBytesAreTypedKeys) {
  TempDirForTest tmp;
  // The CR before the LF is dropped, so the first line reads back as "yes".
  tmp.write("keys", "yes\r\nsecond");
  HostConfig config;
  config.keyboard = tmp / "keys";
  auto keyboard = make_keyboard(config, -1);
  EXPECT_EQ(keyboard->read_line(), "yes");
  // On a plain file key_pressed reads just one byte, so it consumes the 's' and the next line is
  // "econd".
  EXPECT_TRUE(keyboard->key_pressed());
  EXPECT_EQ(keyboard->read_line(), "econd");
  EXPECT_FALSE(keyboard->key_pressed());
  // At end of file read returns 0: key_pressed is false and read_line returns "" at once.
  EXPECT_EQ(keyboard->read_line(), "");

  config.keyboard = "none";
  auto none = make_keyboard(config, -1);
  EXPECT_FALSE(none->key_pressed());
  EXPECT_EQ(none->read_line(), "");

  config.keyboard = tmp / "missing";
  EXPECT_THROW(make_keyboard(config, -1), ConfigError);
}

TEST(KeyboardTest, CallerDescriptorHint) {
  HostConfig config;
  // The word LOCAL gives -1; without it, any fossil setting not starting with "fd:" gives 0.
  EXPECT_EQ(caller_descriptor_hint(config, "NODE=1 FILE=C:\\X.ZIP LOCAL"), -1);
  EXPECT_EQ(caller_descriptor_hint(config, "NODE=1 FILE=C:\\X.ZIP"), 0);
  config.fossil = "fd:5";
  EXPECT_EQ(caller_descriptor_hint(config, "NODE=1"), 5);
  int a[2], b[2];
  ASSERT_EQ(pipe(a), 0);
  ASSERT_EQ(pipe(b), 0);
  // Pipes are not character devices, so same_terminal compares device and inode, and two different
  // pipes differ; a negative descriptor is false before fstat is called.
  EXPECT_FALSE(same_terminal(a[0], b[0]));
  EXPECT_FALSE(same_terminal(a[0], -1));
  for (int fd : {a[0], a[1], b[0], b[1]}) close(fd);
}

}  // namespace
}  // namespace upsift
