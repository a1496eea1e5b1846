// The sample board shipped in examples/ (installed to /usr/share/doc/upsift/examples), run
// the three ways a Linux BBS starts a door, each through its wrapper script: the caller's
// connection as standard input and output, a telnet socket named in DOOR32.SYS, and a serial
// line (a pseudo-terminal standing in for /dev/ttyS0). The board is the sample's upsift.toml
// and KORVANE.INI as shipped, with /srv/bbs moved to a temporary directory, the pauses off,
// the local screen dumped, and a ClamAV database of one harmless signature.
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/temp_dir_for_test.h"
#include "platform/host/process.h"
#include "program_run.h"

namespace upsift::whole_run {
namespace {

namespace fs = std::filesystem;

const std::string kExamples = std::string(UPSIFT_SOURCE_DIR) + "/examples";

// Replaces the one occurrence of `from`; the sample must still hold it.
void replace_once(std::string& text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("the sample no longer holds " + from);
  text.replace(at, from.size(), to);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string crlf_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

enum class Way { Stdio, Door32Socket, Serial };

struct WayCase {
  Way way;
  const char* wrapper;
  int node;  // the sample's node for that way
};

const WayCase kWays[] = {
    {Way::Door32Socket, "upsift-door32", 1},
    {Way::Stdio, "upsift-stdio", 2},
    {Way::Serial, "upsift-serial", 3},
};

class SampleBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"korvane", "uploads", "junk", "node1", "node2", "node3", "clamav"}) {
      tmp.mkdir(dir);
    }
    tmp.write("korvane/KORVANE.INI", read_file(kExamples + "/KORVANE.INI"));
    // One harmless signature: ClamAV refuses to scan without a database.
    tmp.write("clamav/sample.hdb", "fe01ce2a7fbac8fafaed7c982a04e229:4:Sample.Signature\n");
    upload("GAMES.ZIP", {{"README.TXT", "A game.\r\n"}, {"GAME.DAT", std::string(3000, 'g')}});
  }

  // The sample's upsift.toml on this board; `com1` is the serial line's device.
  void write_config(const std::string& com1) {
    std::string toml = read_file(kExamples + "/upsift.toml");
    replace_once(toml, "C = \"/srv/bbs\"", "C = \"" + tmp.path() + "\"");
    replace_once(toml, "[tools.host]\n",
                 "[tools.host]\nclamscan = \"clamscan --database=" + (tmp / "clamav") + "\"\n");
    replace_once(toml, "com1 = \"/dev/ttyS0\"", "com1 = \"" + com1 + "\"");
    replace_once(toml, "mirror = \"auto\"", "mirror = \"off\"");
    replace_once(toml, "dump = \"\"", "dump = \"" + (tmp / "screen.txt") + "\"");
    replace_once(toml, "source = \"auto\"", "source = \"none\"");
    replace_once(toml, "pause_scale = 1.0", "pause_scale = 0");
    tmp.write("upsift.toml", toml);
  }

  void upload(const std::string& name,
              const std::vector<std::pair<std::string, std::string>>& members) {
    tmp.mkdir("stage");
    std::vector<std::string> argv{"zip", "-q", "-X", tmp / ("uploads/" + name)};
    for (const auto& [member, contents] : members) {
      tmp.write("stage/" + member, contents);
      argv.push_back(member);
    }
    ProcessOptions options;
    options.cwd = tmp / "stage";
    options.time_limit = 60;
    ASSERT_EQ(PosixProcessRunner().run(argv, options).exit_code, 0);
    fs::remove_all(tmp / "stage");
  }

  // The drop file the BBS writes for a caller with security level 255 (a sysop on many
  // boards), with ANSI; `handle` is the DOOR32.SYS socket.
  void drop_file(const WayCase& c, int handle) {
    std::string dir = "node" + std::to_string(c.node) + "/";
    if (c.way == Way::Door32Socket) {
      tmp.write(dir + "DOOR32.SYS",
                crlf_lines({"2", std::to_string(handle), "38400", "Sample BBS", "7", "JOHN SMITH",
                            "JOHNNY", "255", "60", "1", std::to_string(c.node)}));
      return;
    }
    std::vector<std::string> lines(52, "0");
    lines[0] = "COM1:";
    lines[1] = "38400";
    lines[2] = "8";
    lines[3] = "1";
    lines[4] = "N";
    lines[9] = "JOHN SMITH";
    lines[10] = "SPRINGFIELD";
    lines[14] = "255";
    lines[18] = "60";
    lines[19] = "GR";
    tmp.write(dir + "DOOR.SYS", crlf_lines(lines));
  }

  // Runs the wrapper for this way on the upload, with the caller's line laid as that way
  // lays it; the caller's end of the line is read until the door ends.
  ProgramRunResult run(const WayCase& c, const std::string& file) {
    ProgramRunOptions options;
    options.argv = {kExamples + "/" + c.wrapper, std::to_string(c.node), file};
    options.env = {"PATH=" + std::string(UPSIFT_BINARY_DIR) + ":" + test_env("PATH"),
                   "UPSIFT_CONFIG=" + (tmp / "upsift.toml"),
                   "KORVANE=" + (tmp / "korvane/KORVANE.INI")};
    if (!test_env("TZ").empty()) options.env.push_back("TZ=" + test_env("TZ"));
    options.cwd = tmp.path();
    int door_end = -1, pty_slave = -1;
    std::string com1 = "/dev/null";
    if (c.way == Way::Serial) {
      if (openpty(&options.caller_fd, &pty_slave, nullptr, nullptr, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
      }
      termios raw{};
      tcgetattr(pty_slave, &raw);
      cfmakeraw(&raw);
      tcsetattr(pty_slave, TCSANOW, &raw);
      com1 = ttyname(pty_slave);
    } else {
      int pair[2];
      if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) throw std::runtime_error("socketpair");
      options.caller_fd = pair[0];
      door_end = pair[1];
      if (c.way == Way::Stdio) {
        options.stdin_fd = options.stdout_fd = door_end;
      } else {
        options.handed_over = {{7, door_end}};
      }
    }
    write_config(com1);
    drop_file(c, 7);
    ProgramRunResult result = run_program(options);
    if (door_end >= 0) close(door_end);
    if (pty_slave >= 0) close(pty_slave);
    return result;
  }

  std::string screen() const { return tmp.read("screen.txt"); }

  TempDirForTest tmp;
};

TEST_F(SampleBoardTest, EachWrapperChecksAnUploadWithTheCallerOnItsLine) {
  for (const WayCase& c : kWays) {
    SCOPED_TRACE(c.wrapper);
    ProgramRunResult r = run(c, tmp / "uploads/GAMES.ZIP");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The caller saw the whole run, in colour, to its end: the sample's skip level tests a
    // caller of level 255, where a missing SKIP TEST LEVEL= would have skipped them.
    EXPECT_NE(r.caller.find("John Smith"), std::string::npos) << r.caller;
    EXPECT_NE(r.caller.find("\x1b["), std::string::npos);
    EXPECT_NE(r.caller.find("Tests Complete."), std::string::npos) << r.caller;
    EXPECT_EQ(r.caller.find("Testing Skipped"), std::string::npos);
    EXPECT_NE(screen().find("Tests Complete."), std::string::npos) << screen();
    // Nothing was repacked, renamed or left behind.
    EXPECT_TRUE(tmp.exists("uploads/GAMES.ZIP"));
    EXPECT_FALSE(tmp.exists("uploads/FILE_ID.DIZ"));
    EXPECT_FALSE(tmp.exists("UPWORK" + std::to_string(c.node)));
  }
}

TEST_F(SampleBoardTest, ABrokenUploadIsRejectedAndMovedToTheJunkDirectory) {
  upload("BROKEN.ZIP", {{"README.TXT", std::string(2000, 'r')}});
  std::string bytes = tmp.read("uploads/BROKEN.ZIP");
  for (size_t i = 60; i < 80; ++i) bytes[i] = static_cast<char>(~bytes[i]);
  tmp.write("uploads/BROKEN.ZIP", bytes);

  ProgramRunResult r = run(kWays[1], tmp / "uploads/BROKEN.ZIP");
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.caller.find("Archive is Corrupt"), std::string::npos) << r.caller;
  EXPECT_FALSE(tmp.exists("uploads/BROKEN.ZIP"));
  EXPECT_EQ(tmp.read("junk/BROKEN.ZIP"), bytes);
  EXPECT_NE(tmp.read("junk/ERRORS.RPT").find("BROKEN.ZIP"), std::string::npos);
}

TEST_F(SampleBoardTest, WrappersRefuseWhatTheDoorCouldNotCheckAsItself) {
  tmp.write("uploads/XINI=C_EVIL.ZIP", "not checked");
  for (const WayCase& c : kWays) {
    SCOPED_TRACE(c.wrapper);
    for (const std::string& file : {tmp / "uploads/XINI=C_EVIL.ZIP", tmp / "uploads/A B.ZIP"}) {
      ProgramRunResult r = run(c, file);
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_NE(r.err.find("refusing an upload"), std::string::npos) << r.err;
      EXPECT_EQ(r.caller, "");
    }
    ProgramRunOptions options;
    options.argv = {kExamples + "/" + c.wrapper, "2;x", tmp / "uploads/GAMES.ZIP"};
    options.env = {"PATH=" + test_env("PATH")};
    ProgramRunResult bad_node = run_program(options);
    EXPECT_EQ(bad_node.exit_code, 1);
    EXPECT_NE(bad_node.err.find("the node is not a number"), std::string::npos);
  }
  EXPECT_EQ(tmp.read("uploads/XINI=C_EVIL.ZIP"), "not checked");
}

TEST_F(SampleBoardTest, WrappersPassAnUploadWhoseDirectoryHoldsABlank) {
  tmp.mkdir("my uploads");
  tmp.write("my uploads/GAMES.ZIP", tmp.read("uploads/GAMES.ZIP"));
  for (const WayCase& c : kWays) {
    SCOPED_TRACE(c.wrapper);
    ProgramRunResult r = run(c, tmp / "my uploads/GAMES.ZIP");
    EXPECT_EQ(r.exit_code, 0) << r.err << screen();
    EXPECT_NE(r.caller.find("Tests Complete."), std::string::npos) << r.caller;
    EXPECT_TRUE(tmp.exists("my uploads/GAMES.ZIP"));
    ProgramRunResult refused = run(c, tmp / "my uploads/A B.ZIP");
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.err.find("refusing an upload"), std::string::npos) << refused.err;
  }
}

}  // namespace
}  // namespace upsift::whole_run
