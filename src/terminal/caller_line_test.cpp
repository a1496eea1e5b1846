// Whole terminal over the real serial kit on a pseudo-terminal: the carrier lost in the
// middle of a message, a caller who hangs up, and the return to the BBS with the line left
// exactly as the BBS set it.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/serial/forwarding_serial_port.h"
#include "platform/serial/pty_test_support.h"
#include "terminal/terminal_test_support.h"

namespace upsift {
namespace {

// The real kit, with a hang-up signal arriving right after byte N has been sent.
class HangUpAtByte : public ForwardingSerialPort {
 public:
  HangUpAtByte(SerialPort& real, size_t n) : ForwardingSerialPort(real), n_(n) {}
  int send_char(uint8_t ch) override {
    const int sent = ForwardingSerialPort::send_char(ch);
    if (++count_ == n_) raise(SIGHUP);
    return sent;
  }

 private:
  size_t n_;
  size_t count_ = 0;
};

struct LineRig {
  explicit LineRig(size_t hang_up_at = 0) {
    HostConfig config;
    config.fossil = "fd:" + std::to_string(pty.slave);
    real = make_serial_port(config);
    port = std::make_unique<HangUpAtByte>(*real, hang_up_at);
    rig = std::make_unique<TerminalRig>(port.get());
    rig->session.UseFossil = 1;
    SerialOpenRequest request;
    request.fossil = true;
    EXPECT_EQ(port->open(request), 0x1954);
    port->set_carrier_watch(1);
  }
  TestPty pty;
  termios before = pty.settings();
  std::unique_ptr<SerialPort> real;
  std::unique_ptr<SerialPort> port;
  std::unique_ptr<TerminalRig> rig;
};

TEST(CallerLine, CarrierDroppedAtByteNOverAPty) {
  const std::string first = "Testing GAMES.ZIP\r\n";
  LineRig line(first.size() + 12);
  line.rig->terminal.CPRINT("Testing GAMES.ZIP", 0, 1);
  const int code =
      line.rig->exit_code_of([&] { line.rig->terminal.CPRINT("}Archive Passed CRC Test", 0, 1); });
  EXPECT_EQ(code, 62);
  EXPECT_EQ(line.pty.drain(), first + "\x1b[0;1;37mArc");
  EXPECT_FALSE(line.port->is_open());
  EXPECT_TRUE(same_settings(line.pty.settings(), line.before));
  EXPECT_EQ(screen_row(line.rig->screen, 3), std::string(26, ' ') + "* Loss of Carrier Detected *");
}

TEST(CallerLine, CallerHangingUpEndsTheRunWithExit62) {
  LineRig line;
  line.rig->terminal.CPRINT("Scanning...", 0, 1);
  EXPECT_EQ(line.pty.drain(), "Scanning...\r\n");
  line.pty.close_master();
  const int code = line.rig->exit_code_of([&] { line.rig->terminal.CPRINT("Clean.", 0, 1); });
  EXPECT_EQ(code, 62);
  EXPECT_FALSE(line.port->is_open());
}

TEST(CallerLine, LeaveHandsTheLineBackExactlyAndConnected) {
  LineRig line;
  line.rig->terminal.CLEARSCR();
  line.rig->terminal.CPRINT("`Tests Complete.", 0, 1);
  EXPECT_EQ(line.rig->exit_code_of([&] { line.rig->terminal.LEAVE(); }), 0);
  EXPECT_EQ(line.pty.drain(), "\x1b[0m\x1b[2J\x1b[H\x1b[0;1;32mTests Complete.\r\n");
  EXPECT_TRUE(same_settings(line.pty.settings(), line.before));
  ASSERT_EQ(write(line.pty.slave, "BBS menu", 8), 8);
  EXPECT_EQ(line.pty.drain(), "BBS menu");
}

}  // namespace
}  // namespace upsift
