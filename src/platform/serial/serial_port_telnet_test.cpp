// The serial kit on a telnet connection, over a real TCP loopback socket: a data byte 0xFF
// goes out doubled on telnet and only there, and what the client sends is left for the BBS.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/host/host_config.h"
#include "platform/serial/pty_test_support.h"
#include "platform/serial/serial_port.h"

namespace upsift {
namespace {

// Both ends of a TCP connection on 127.0.0.1: `door` as the BBS hands it over, `client` as
// the caller's telnet program holds it.
struct LoopbackConnection {
  LoopbackConnection() {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "no loopback listener";
      return;
    }
    client = socket(AF_INET, SOCK_STREAM, 0);
    if (connect(client, reinterpret_cast<sockaddr*>(&address), length) != 0) {
      ADD_FAILURE() << "no loopback connection";
    }
    door = accept(listener, nullptr, nullptr);
    close(listener);
  }
  ~LoopbackConnection() {
    if (door >= 0) close(door);
    if (client >= 0) close(client);
  }

  // Everything that arrives at `fd` until nothing more comes for a moment.
  static std::string received(int fd) {
    std::string bytes;
    char buffer[256];
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, 100) > 0) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
  }

  int door = -1;
  int client = -1;
};

struct Line {
  const char* name;
  bool configured_telnet;  // serial.telnet
  bool drop_file_handle;   // the descriptor comes from DOOR32.SYS, not serial.fossil
  bool drop_file_telnet;   // DOOR32.SYS comm type 2
  const char* charset;
  std::string expected;
};

TEST(SerialPortTelnet, ByteFFIsDoubledOnTelnetOnly) {
  const std::string text =
      "Joe\xFF"
      "Board \xFF\xFF!";
  const Line lines[] = {
      {"DOOR32.SYS telnet socket", false, true, true, "cp437",
       "Joe\xFF\xFF"
       "Board \xFF\xFF\xFF\xFF!"},
      {"serial.telnet on the fd:N line", true, false, false, "cp437",
       "Joe\xFF\xFF"
       "Board \xFF\xFF\xFF\xFF!"},
      {"a plain socket", false, false, false, "cp437", text},
      {"telnet with UTF-8 glyphs", true, false, false, "utf-8", "Joe\u00A0Board \u00A0\u00A0!"},
  };
  for (const Line& line : lines) {
    SCOPED_TRACE(line.name);
    LoopbackConnection connection;
    HostConfig config;
    config.telnet = line.configured_telnet;
    config.charset = line.charset;
    config.fossil = line.drop_file_handle ? "fd:1000" : "fd:" + std::to_string(connection.door);
    auto port = make_serial_port(config);
    SerialOpenRequest request;
    request.fossil = true;
    if (line.drop_file_handle) request.fossil_descriptor = connection.door;
    request.telnet = line.drop_file_telnet;
    ASSERT_EQ(port->open(request), 0x1954);
    EXPECT_EQ(port->identification().find("(telnet)") != std::string::npos,
              line.configured_telnet || line.drop_file_telnet);
    port->send_string(text);
    port->close();
    EXPECT_EQ(LoopbackConnection::received(connection.client), line.expected);
  }
}

TEST(SerialPortTelnet, ConfiguredTelnetLeavesADeviceAlone) {
  TestPty pty;
  HostConfig config;
  config.telnet = true;
  config.com[0] = pty.slave_path;
  auto port = make_serial_port(config);
  SerialOpenRequest request;
  request.port = 1;
  ASSERT_NE(port->open(request), 0);
  port->send_string("\xFF.");
  port->close();
  EXPECT_EQ(pty.drain(), "\xFF.");
}

TEST(SerialPortTelnet, WhatTheClientSendsStaysForTheBbs) {
  LoopbackConnection connection;
  HostConfig config;
  config.telnet = true;
  config.fossil = "fd:" + std::to_string(connection.door);
  auto port = make_serial_port(config);
  SerialOpenRequest request;
  request.fossil = true;
  ASSERT_EQ(port->open(request), 0x1954);
  port->set_carrier_watch(1);
  const std::string negotiation = "\xFF\xFB\x01\xFF\xFD\x03";  // WILL ECHO, DO SUPPRESS-GO-AHEAD
  ASSERT_EQ(write(connection.client, negotiation.data(), negotiation.size()),
            static_cast<ssize_t>(negotiation.size()));
  port->send_string("hello");
  port->flush();
  EXPECT_FALSE(port->carrier_lost());
  port->close();
  EXPECT_EQ(LoopbackConnection::received(connection.client), "hello");
  EXPECT_EQ(LoopbackConnection::received(connection.door), negotiation);
}

}  // namespace
}  // namespace upsift
