// The serial kit on a connection a drop file names by its descriptor, in place of the one
// the host configuration names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/host/host_config.h"
#include "platform/serial/serial_port.h"

namespace upsift {
namespace {

TEST(SerialPortHandle, DescriptorFromTheDropFileWinsOverTheConfiguration) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  HostConfig config;
  config.fossil = "fd:1000";  // not open: only the named descriptor can succeed
  auto port = make_serial_port(config);
  SerialOpenRequest request;
  request.fossil = true;
  request.fossil_descriptor = sv[0];
  EXPECT_EQ(port->open(request), 0x1954);
  EXPECT_EQ(port->descriptor(), sv[0]);
  port->send_string("hi");
  port->close();
  char got[3] = {};
  EXPECT_EQ(read(sv[1], got, 2), 2);
  EXPECT_STREQ(got, "hi");
  EXPECT_NE(fcntl(sv[0], F_GETFD), -1);  // still the BBS's

  request.fossil_descriptor = 1000;
  EXPECT_EQ(port->open(request), 0);
  close(sv[0]);
  close(sv[1]);
}

}  // namespace
}  // namespace upsift
