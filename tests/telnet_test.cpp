// Whole runs with the caller on a telnet connection: the BBS hands the door a socket (as
// standard input and output), named by a DOOR32.SYS of comm type 2 or by the host
// configuration's serial.telnet. A board name holding the byte 0xFF must reach the caller's
// telnet program whole; on a plain connection the byte goes out as it is.
#include <gtest/gtest.h>

#include "board.h"

namespace upsift::whole_run {
namespace {

constexpr unsigned char kIac = 0xFF;

// What a telnet client makes of the bytes: IAC IAC is one data byte 0xFF; IAC and a command
// (with its option byte for WILL, WONT, DO and DONT) are taken away. `commands` counts them.
std::string telnet_data(const std::string& bytes, int& commands) {
  std::string data;
  commands = 0;
  for (size_t at = 0; at < bytes.size(); ++at) {
    if (static_cast<unsigned char>(bytes[at]) != kIac) {
      data += bytes[at];
      continue;
    }
    if (at + 1 < bytes.size() && static_cast<unsigned char>(bytes[at + 1]) == kIac) {
      data += bytes[at];
      ++at;
      continue;
    }
    ++commands;
    const auto command = at + 1 < bytes.size() ? static_cast<unsigned char>(bytes[at + 1]) : 0;
    at += (command >= 251 && command <= 254) ? 2 : 1;
  }
  return data;
}

std::string door32_sys(const std::string& comm_type, const std::string& handle) {
  const char* lines[] = {comm_type.c_str(),
                         handle.c_str(),
                         "38400",
                         "Telnet BBS 1.0",
                         "7",
                         "JOHN SMITH",
                         "JS",
                         "10",
                         "60",
                         "1",
                         "1"};
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

struct Connection {
  const char* name;
  bool door32;             // DOOR32.SYS comm type 2 names the socket (standard output, 1)
  bool configured_telnet;  // serial.telnet = true, DOOR.SYS and FOSSIL
  bool telnet;             // the caller's program speaks telnet
};

TEST(Telnet, BoardNameWithByteFFReachesTheCaller) {
  const std::string name =
      "Harness\xFF"
      "Board";
  const Connection connections[] = {
      {"DOOR32.SYS telnet", true, false, true},
      {"serial.telnet on the handed-over line", false, true, true},
      {"plain handed-over line", false, false, false},
  };
  for (const Connection& c : connections) {
    SCOPED_TRACE(c.name);
    Board board;
    board.ini.push_back("BBS NAME=" + name);
    board.zip("GAMES.ZIP", {{"README.TXT", "Read me first.\r\n"}});
    RunOptions options{CallerLine::Stdio, {"NODE=1", "FILE=C:\\UP\\GAMES.ZIP"}, ""};
    if (c.door32) {
      board.write("c/BBS/DOOR32.SYS", door32_sys("2", "1"));
      board.ini.push_back("NODE1=C:\\BBS\\DOOR32.SYS");
    } else {
      options.args.push_back("FOSSIL");
    }
    if (c.configured_telnet) board.serial.push_back("telnet = true");
    RunResult r = board.run(options);
    ASSERT_EQ(r.exit_code, 0) << r.errors;
    ASSERT_TRUE(r.screen_shows("Tests Complete."));
    if (c.telnet) {
      int commands = 0;
      const std::string seen = telnet_data(r.caller, commands);
      EXPECT_EQ(commands, 0) << "a data byte was taken as a telnet command";
      EXPECT_NE(seen.find(name), std::string::npos);
      EXPECT_NE(r.caller.find("Harness\xFF\xFF"
                              "Board"),
                std::string::npos);
      EXPECT_NE(seen.find("Tests Complete."), std::string::npos);
    } else {
      EXPECT_NE(r.caller.find(name), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace upsift::whole_run
