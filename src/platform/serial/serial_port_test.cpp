// The serial kit over real pseudo-terminals, a socket pair and a pipe: the line's settings
// while the door runs and exactly restored after, the handed-over descriptor, hang-ups and
// signals as a lost carrier, the UTF-8 charset, and what the carrier test costs.
#include "platform/serial/serial_port.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <csignal>

#include "platform/host/host_config.h"
#include "platform/serial/pty_test_support.h"

namespace upsift {
namespace {

// Builds a port whose serial.fossil is "fd:N" for `fd`, so a fossil request opens that descriptor
// without owning it; the cp437 default leaves bytes unchanged.
std::unique_ptr<SerialPort> port_on_fd(int fd, const std::string& charset = "cp437") {
  HostConfig config;
  config.fossil = "fd:" + std::to_string(fd);
  config.charset = charset;
  return make_serial_port(config);
}

// Leaves fossil_descriptor at -1, so the configuration's serial.fossil decides which descriptor is
// opened.
SerialOpenRequest fossil_request() {
  SerialOpenRequest request;
  request.fossil = true;
  return request;
}

TEST(SerialPort, DeviceIsRawWhileOpenAndExactlyRestoredAfter) {
  TestPty pty;
  // HUPCL set, CLOCAL cleared and VMIN 7 all differ from what raw mode sets, so only an exact
  // restore at close can bring them back.
  termios cooked = pty.settings();
  cooked.c_cflag |= HUPCL;
  cooked.c_cflag &= ~CLOCAL;
  cooked.c_cc[VMIN] = 7;
  ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &cooked), 0);
  const termios before = pty.settings();

  HostConfig config;
  config.com[1] = pty.slave_path;
  auto port = make_serial_port(config);
  SerialOpenRequest request;
  request.port = 0x2F8;  // COM2 by its base address
  request.baud = 19200;
  request.flow = 2;
  // 0x2F8 matches the second base address (COM2), and irq 0 picks that port's usual IRQ, 3, as the
  // status word.
  EXPECT_EQ(port->open(request), 3);
  ASSERT_TRUE(port->is_open());
  EXPECT_NE(port->identification().find(pty.slave_path), std::string::npos);

  const termios during = pty.settings();
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(during.c_oflag & OPOST, 0u);
  // CS8 must be the only bit left among size, parity, stop bits, HUPCL and CLOCAL: HUPCL off keeps
  // the line up across a close, CLOCAL off lets the kernel watch the carrier.
  EXPECT_EQ(during.c_cflag & (CSIZE | PARENB | CSTOPB | HUPCL | CLOCAL),
            static_cast<tcflag_t>(CS8));
  EXPECT_NE(during.c_cflag & CRTSCTS, 0u);
  EXPECT_EQ(cfgetospeed(&during), static_cast<speed_t>(B19200));

  port->send_string("a\nb");
  port->flush();
  EXPECT_EQ(pty.drain(), "a\nb");  // no CR added on the way
  port->close();
  EXPECT_FALSE(port->is_open());
  EXPECT_TRUE(same_settings(pty.settings(), before));

  // The line is still up: the BBS's side talks to the caller.
  ASSERT_EQ(write(pty.slave, "back", 4), 4);
  EXPECT_EQ(pty.drain(), "back");
}

TEST(SerialPort, FlowOneIsXonXoffAndRateZeroKeepsTheRate) {
  TestPty pty;
  const termios before = pty.settings();
  const speed_t rate = cfgetospeed(&before);
  HostConfig config;
  config.com[0] = pty.slave_path;
  auto port = make_serial_port(config);
  SerialOpenRequest request;
  request.port = 1;
  request.irq = 5;
  request.flow = 1;
  // An explicit irq of 5 comes back as the status word in place of COM1's usual 4.
  EXPECT_EQ(port->open(request), 5);
  const termios during = pty.settings();
  EXPECT_NE(during.c_iflag & IXON, 0u);
  EXPECT_NE(during.c_iflag & IXOFF, 0u);
  EXPECT_EQ(during.c_cflag & CRTSCTS, 0u);
  // Baud 0 maps to B0 in speed_for, so configure_line leaves both speeds as it found them.
  EXPECT_EQ(cfgetospeed(&during), rate);
}

TEST(SerialPort, PortsThatCannotOpenLeaveNoPort) {
  HostConfig config;
  config.com[0] = "/nonexistent/ttyS0";
  auto port = make_serial_port(config);
  // Port 1 names a missing device, so ::open fails; 0, 0x3F9 and 5 match neither a number 1..4 nor
  // a base address, so com_index gives -1.
  for (int number : {1, 0, 0x3F9, 5}) {
    SerialOpenRequest request;
    request.port = number;
    EXPECT_EQ(port->open(request), 0) << number;
    EXPECT_FALSE(port->is_open());
    EXPECT_FALSE(port->carrier_lost());
    EXPECT_EQ(port->send_char('x'), 0);
    EXPECT_EQ(port->descriptor(), -1);
  }
}

TEST(SerialPort, HandedOverDescriptorAnswers1954AndStaysOpenAfterClose) {
  TestPty pty;
  const termios before = pty.settings();
  auto port = port_on_fd(pty.slave);
  EXPECT_EQ(port->open(fossil_request()), 0x1954);
  EXPECT_EQ(port->descriptor(), pty.slave);
  EXPECT_EQ(pty.settings().c_lflag & ICANON, 0u);
  port->send_string("hello");
  port->close();
  EXPECT_EQ(pty.drain(), "hello");
  EXPECT_TRUE(same_settings(pty.settings(), before));
  // F_GETFD succeeds only on an open descriptor, which shows close left the handed-over descriptor
  // open.
  EXPECT_NE(fcntl(pty.slave, F_GETFD), -1);

  // Descriptor 1000 is not open here, so fcntl F_GETFL fails and open returns 0.
  auto unusable = port_on_fd(1000);
  EXPECT_EQ(unusable->open(fossil_request()), 0);
  EXPECT_FALSE(unusable->is_open());
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  // A pipe's read end has access mode O_RDONLY, which open_handed_over refuses.
  auto read_only = port_on_fd(pipe_fds[0]);
  EXPECT_EQ(read_only->open(fossil_request()), 0);
  close(pipe_fds[0]);
  close(pipe_fds[1]);
}

TEST(SerialPort, StdioMeansStandardOutput) {
  HostConfig config;
  config.fossil = "stdio";
  auto port = make_serial_port(config);
  // Descriptor 1 can be closed under a test runner; the F_GETFL check in open would then fail.
  if (fcntl(1, F_GETFL) == -1) GTEST_SKIP() << "no standard output";
  EXPECT_EQ(port->open(fossil_request()), 0x1954);
  EXPECT_EQ(port->descriptor(), 1);
  port->close();
}

TEST(SerialPort, PeerHangUpIsALostCarrier) {
  TestPty pty;
  auto port = port_on_fd(pty.slave);
  ASSERT_EQ(port->open(fossil_request()), 0x1954);
  port->set_carrier_watch(1);
  EXPECT_FALSE(port->carrier_lost());
  // Closing the master hangs up the slave; the next write fails, flush sets the carrier as lost,
  // and in watch mode 1 send_char gives up with 0.
  pty.close_master();
  port->send_string("into the void");
  port->flush();
  EXPECT_TRUE(port->carrier_lost());
  EXPECT_EQ(port->send_char('x'), 0);
  port->close();  // must neither hang nor fail
  // close clears lost_ and leaves no port open, so carrier_lost answers false.
  EXPECT_FALSE(port->carrier_lost());
}

TEST(SerialPort, SocketAndPipePeersGoingAwayAreALostCarrier) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  auto socket_port = port_on_fd(pair[0]);
  ASSERT_EQ(socket_port->open(fossil_request()), 0x1954);
  socket_port->send_string("hi");
  socket_port->flush();
  EXPECT_FALSE(socket_port->carrier_lost());
  // With the peer closed, the next write fails, and flush records that as a lost carrier.
  close(pair[1]);
  socket_port->send_string("gone");
  socket_port->flush();
  EXPECT_TRUE(socket_port->carrier_lost());
  socket_port->close();
  close(pair[0]);

  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  auto pipe_port = port_on_fd(pipe_fds[1]);
  ASSERT_EQ(pipe_port->open(fossil_request()), 0x1954);
  close(pipe_fds[0]);
  pipe_port->send_string("x");
  pipe_port->flush();  // SIGPIPE is ignored: EPIPE, not death
  EXPECT_TRUE(pipe_port->carrier_lost());
  pipe_port->close();
  close(pipe_fds[1]);
}

TEST(SerialPort, HangUpAndTerminateSignalsAreALostCarrierAndInterruptIsIgnored) {
  TestPty pty;
  auto port = port_on_fd(pty.slave);
  // open clears the noted signal each round; the handler only sets a flag that known_lost reads,
  // so raise returns and carrier_lost sees it.
  for (int signal : {SIGHUP, SIGTERM}) {
    ASSERT_EQ(port->open(fossil_request()), 0x1954);
    EXPECT_FALSE(port->carrier_lost());
    raise(signal);
    EXPECT_TRUE(port->carrier_lost()) << signal;
    port->close();
  }
  // make_serial_port set SIGINT to be ignored, so raising it neither ends the test nor counts as a
  // hang-up.
  raise(SIGINT);
  ASSERT_EQ(port->open(fossil_request()), 0x1954);  // a new open starts with a good line
  EXPECT_FALSE(port->carrier_lost());
}

TEST(SerialPort, Utf8CharsetSendsCodePage437GlyphsAndPassesControls) {
  TestPty pty;
  auto port = port_on_fd(pty.slave, "utf-8");
  ASSERT_EQ(port->open(fossil_request()), 0x1954);
  // With UTF-8, bytes from 0x80 up become code page 437 glyphs, while ESC, BEL, CR, LF and 0x01
  // are below 0x80 and pass as they are.
  port->send_string("\xC9\xCD\xBB A\x1b[0;1;31m\x07\r\n\xFE\x01");
  port->flush();
  EXPECT_EQ(pty.drain(), "╔═╗ A\x1b[0;1;31m\x07\r\n■\x01");

  // A cp437 port on the same pty sends the same high bytes untranslated.
  auto plain = port_on_fd(pty.slave);
  ASSERT_EQ(plain->open(fossil_request()), 0x1954);
  plain->send_string("\xC9\xFE");
  plain->flush();
  EXPECT_EQ(pty.drain(), "\xC9\xFE");
}

TEST(SerialPort, AskingForTheCarrierCostsNoSystemCallAndBytesGoInOneWrite) {
  TestPty pty;
  auto port = port_on_fd(pty.slave);
  ASSERT_EQ(port->open(fossil_request()), 0x1954);
  // The start is read after open because configure_line already counts one modem-status ioctl.
  const SerialCounters start = port->counters();
  const std::string text(2000, 'x');
  for (char c : text) {
    ASSERT_FALSE(port->carrier_lost());
    port->send_char(static_cast<uint8_t>(c));
  }
  port->flush();
  const SerialCounters end = port->counters();
  // 2000 bytes stay under the 4096-byte run limit, so nothing is written before flush, and the pty
  // takes them in one write, leaving no trouble to poll about.
  EXPECT_EQ(end.write_calls - start.write_calls, 1u);
  EXPECT_EQ(end.poll_calls - start.poll_calls, 0u);
  EXPECT_EQ(end.ioctl_calls - start.ioctl_calls, 0u);
  EXPECT_EQ(end.bytes_written, 2000u);
  EXPECT_EQ(pty.drain().size(), 2000u);
}

}  // namespace
}  // namespace upsift
