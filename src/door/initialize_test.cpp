// Door start-up over a real file system in a temporary directory, a recording serial port,
// a fake clock and the local screen model: the session it builds, the port it opens, and
// every failure's texts and ending.
#include "door/initialize.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "base/temp_dir_for_test.h"
#include "platform/console/keyboard.h"
#include "platform/console/local_screen.h"
#include "platform/host/clock.h"
#include "platform/host/host_config.h"
#include "platform/host/run_time_error.h"
#include "platform/platform.h"
#include "platform/serial/fake_serial_port.h"
#include "platform/shell/fake_command_interpreter.h"
#include "terminal/terminal.h"

namespace upsift {
namespace {

// Start-up either returns normally or throws ProgramExit. The tests expect exit codes 0, 3 and 62,
// so -1 cannot be mistaken for any of them.
constexpr int kReturned = -1;

// A DOOR.SYS for a remote caller on COM1 at 19200, 52 lines.
std::string door_sys(std::map<int, std::string> changes = {}) {
  std::map<int, std::string> lines = {{1, "COM1:"}, {2, "19200"},       {4, "1"},
                                      {5, "N"},     {10, "JOHN SMITH"}, {15, "50"},
                                      {19, "45"},   {20, "GR"},         {41, "11"}};
  // Changes replace or add lines by number. For example, {{4, "2"}} is how
  // IniPathFromTheCommandLineCutAtTheBlank makes the file match node 2.
  for (auto& [n, text] : changes) lines[n] = text;
  std::string bytes;
  // The file always has exactly 52 CRLF-ended lines. A change numbered above 52 is dropped.
  for (int n = 1; n <= 52; ++n) bytes += (lines.count(n) ? lines[n] : "") + "\r\n";
  return bytes;
}

// gtest builds a new fixture for each TEST_F. Tests that loop over cases must reset session,
// port.requests and screen themselves, because start() reuses these members.
class InitializeTest : public ::testing::Test {
 protected:
  InitializeTest() {
    tmp.mkdir("c");
    // Drive C is tmp/c. So C:\BBS\DOOR.SYS is the host file tmp/c/BBS/DOOR.SYS, and write() names
    // it "BBS/DOOR.SYS".
    files = make_posix_dos_file_system({{'C', tmp / "c"}});
  }

  void write(const std::string& rel, const std::string& bytes) { tmp.write("c/" + rel, bytes); }

  // KORVANE.INI in C:\KORVANE for a three-node board whose node 1 uses the given drop file.
  void board(const std::string& node1 = "NODE1=C:\\BBS\\DOOR.SYS", const std::string& extra = "") {
    // `extra` goes after the node line. This matters to read_port_keys: it derives the COMPORTn
    // key name from a NODEn COMPORT= line it has already passed.
    write("KORVANE/KORVANE.INI",
          "BBS NAME=Test Board\r\nBBS TYPE=PCB\r\nNODES=3\r\n" + node1 + "\r\n" + extra);
    // Because the environment variable is set, locate_ini finds this file without INI= on the
    // command line.
    environment["KORVANE"] = "C:\\KORVANE\\KORVANE.INI";
  }

  // Runs start-up with the command line; the exit code it ended with, or kReturned.
  int start(const std::string& command_line) {
    // The Platform is rebuilt on every call, but it refers to the fixture's members. Recorded port
    // requests, screen cells and clock sleeps therefore accumulate across calls within one test.
    Platform platform{config,
                      *files,
                      interpreter,
                      port,
                      screen,
                      keyboard,
                      clock,
                      command_line,
                      [this](const std::string& name) {
                        auto it = environment.find(name);
                        return it == environment.end() ? std::string() : it->second;
                      }};
    // Each failure must write exactly one line here; EveryFailureWritesOneLine... checks the
    // count.
    platform.error_line = [this](const std::string& line) { error_lines.push_back(line); };
    Terminal terminal(session, platform);
    // Only ProgramExit is turned into an exit code. RunTimeError passes through to the test, and
    // ShortStrictDropFileGoesToTheErrorTrap relies on that.
    try {
      // `ini` stays empty when start-up ends early.
      ini = initialize(session, terminal);
    } catch (const ProgramExit& e) {
      return e.exit_code();
    }
    return kReturned;
  }

  // The text area, rows 1..23, each row without its trailing blanks, empty rows at the end
  // dropped.
  std::string text_area() const {
    // Blank rows wait in `pending` until a non-blank row follows. Leading and inner blank rows
    // survive as "\n", but trailing ones vanish. For example, rows "", "A", "" give "\nA\n".
    std::string text;
    std::string pending;
    for (int row = 1; row <= 23; ++row) {
      std::string line = screen.row_text(row);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      pending += line + "\n";
      if (!line.empty()) {
        text += pending;
        pending.clear();
      }
    }
    return text;
  }

  const SerialOpenRequest& request() const {
    // Records a failure unless exactly one open happened. Looping tests clear port.requests first
    // so earlier cases don't count.
    EXPECT_EQ(port.requests.size(), 1u);
    return port.requests.front();
  }

  TempDirForTest tmp;
  std::unique_ptr<DosFileSystem> files;
  HostConfig config;
  FakeCommandInterpreter interpreter;
  FakeSerialPort port;
  LocalScreen screen;
  NoKeyboard keyboard;
  FakeClock clock{762516000};  // 1994-03-01 10:00:00
  std::map<std::string, std::string> environment;
  std::vector<std::string> error_lines;  // what went to standard error
  // The session as the checker hands it over.
  static Session fresh_session() {
    // DoorName and TimeCredit are the two fields initialize requires the checker to have set
    // beforehand.
    Session s;
    s.DoorName = "Upsift";
    s.TimeCredit = 30;
    return s;
  }

  Session session = fresh_session();
  std::optional<IniLines> ini;
};

// ----- A ready session ------------------------------------------------------------------

TEST_F(InitializeTest, RemoteDoorSysSession) {
  board();
  write("BBS/DOOR.SYS", door_sys());
  ASSERT_EQ(start(""), kReturned);

  // run() sets "initialize" first, so this value shows the DOOR.SYS reader ran later. The DORINFO
  // case keeps "initialize".
  EXPECT_EQ(session.CurrentRoutine, "read.doorsys");
  EXPECT_EQ(session.IniPath, "C:\\KORVANE\\KORVANE.INI");
  // KorvaneDir keeps its trailing backslash (cut + 1), while DropDir below drops it (substr(0,
  // cut)).
  EXPECT_EQ(session.KorvaneDir, "C:\\KORVANE\\");
  EXPECT_EQ(session.DropPath, "C:\\BBS\\DOOR.SYS");
  EXPECT_EQ(session.DropDir, "C:\\BBS");
  EXPECT_EQ(session.BbsName, "Test Board");
  EXPECT_EQ(session.NodeNumber, 1);
  EXPECT_EQ(session.NodeCount, 3);
  // The session is remote because the board type is PCB, there is no LOCAL option, and the drop
  // file reports no local caller.
  EXPECT_EQ(session.LocalMode, 0);
  EXPECT_EQ(session.FirstName, "John");
  // SessionStart is the terminal's GETTIME. DoorStartTime is the first five characters of
  // time_text of the same fake clock.
  EXPECT_EQ(session.SessionStart, 762516000);
  EXPECT_EQ(session.DoorStartTime, "10:00");
  EXPECT_EQ(session.CrLf, "\r\n");
  EXPECT_EQ(session.TimeWarningMsg, "\r\nYou have less than 5 minutes left!\r\n\r\n");
  EXPECT_EQ(session.TimeExpiredMsg, "\r\n\r\nYour time has expired...\r\n");

  EXPECT_EQ(request().port, 1);  // no IRQ or BASE keys: opened by its number
  EXPECT_EQ(request().baud, 19200);
  EXPECT_EQ(request().flow, 0);
  EXPECT_FALSE(request().fossil);
  // finish() turns on carrier watch mode 1 only for remote sessions.
  // OfflineNeedsNoDropFileAndNoPort expects 0.
  EXPECT_EQ(port.watch_mode, 1);
  EXPECT_EQ(port.sent, "\x1b[0;1;36m");  // default colour 11
  // The text band set first in run() leaves rows 24 and 25 to the status lines.
  EXPECT_EQ(screen.band_top(), 1);
  EXPECT_EQ(screen.band_bottom(), 23);

  // KORVANE.INI comes back as its lines.
  ASSERT_TRUE(ini && !ini->empty());
  // read_ini_lines returns every line in order, with a UTF-8 byte-order mark stripped only from
  // the first.
  EXPECT_EQ(ini->front(), "BBS NAME=Test Board");
}

TEST_F(InitializeTest, IniPathFromTheCommandLineCutAtTheBlank) {
  write("OTHER/KORVANE.INI", "BBS NAME=X\r\nNODES=2\r\nNODE2=C:\\BBS\\DOOR.SYS\r\n");
  write("BBS/DOOR.SYS", door_sys({{4, "2"}}));
  environment["KORVANE"] = "C:\\NOWHERE\\KORVANE.INI";
  // INI= overrides the environment variable, and its value ends at the blank before node=2. The
  // lower-case path comes back in upper case in IniPath.
  ASSERT_EQ(start("ini=c:\\other\\korvane.ini node=2"), kReturned);
  EXPECT_EQ(session.IniPath, "C:\\OTHER\\KORVANE.INI");
  EXPECT_EQ(session.KorvaneDir, "C:\\OTHER\\");
  EXPECT_EQ(session.NodeNumber, 2);
}

TEST_F(InitializeTest, HostPathsFromTheBbs) {
  write("KORVANE/KORVANE.INI",
        "BBS NAME=X\r\nNODES=1\r\nNODE1=" + (tmp / "c/Bbs/DOOR.SYS") + "\r\n");
  // The file on disk is door.sys in lower case, yet the reader finds it as DOOR.SYS, so lookup
  // ignores case. The session keeps the case of the INI line.
  write("Bbs/door.sys", door_sys());
  ASSERT_EQ(start("INI=" + (tmp / "c/KORVANE/KORVANE.INI")), kReturned);
  EXPECT_EQ(session.IniPath, "C:\\KORVANE\\KORVANE.INI");
  EXPECT_EQ(session.DropPath, "C:\\Bbs\\DOOR.SYS");
  EXPECT_EQ(session.FirstName, "John");
}

TEST_F(InitializeTest, DropFileChoice) {
  struct {
    const char* name;
    std::string node_line;
    std::string command_line;
    std::string file;
    std::string bytes;
    std::function<void(const Session&)> check;
  } cases[] = {
      {"DORINFO1.DEF", "NODE1=C:\\BBS\\DORINFO1.DEF", "", "BBS/DORINFO1.DEF",
       "X\r\nFRED\r\nBLOGGS\r\nCOM2\r\n2400 BAUD\r\n\r\nJOHN\r\nSMITH\r\n\r\n1\r\n5\r\n30\r\n",
       [](const Session& s) {
         EXPECT_EQ(s.ComPort, 2);
         EXPECT_EQ(s.CurrentRoutine, "initialize");
       }},
      {"DATA=PCBOARD.SYS over a DOOR.SYS line", "NODE1=C:\\PCB\\DOOR.SYS", "DATA=PCBOARD.SYS",
       "PCB/PCBOARD.SYS", std::string(13, ' ') + "2400 2400 " + std::string(61, ' ') + "ANN LEE",
       [](const Session& s) {
         EXPECT_EQ(s.DropPath, "C:\\PCB\\PCBOARD.SYS");
         // Unlike the DOOR.SYS reader, this reader leaves the first name in capitals.
         EXPECT_EQ(s.FirstName, "ANN");
         EXPECT_EQ(s.CurrentRoutine, "read.pcbuser");
       }},
      // A Linux BBS names its drop files in lower case; DOS never told the cases apart.
      {"door32.sys in lower case", "NODE1=C:\\BBS\\door32.sys", "", "BBS/door32.sys",
       "0\r\n0\r\n38400\r\nBBS\r\n1\r\nJOHN SMITH\r\nJS\r\n20\r\n30\r\n1\r\n1\r\n",
       [](const Session& s) {
         // DropPath keeps the lower-case name as written; only format selection ignores case.
         EXPECT_EQ(s.DropPath, "C:\\BBS\\door32.sys");
         EXPECT_EQ(s.FirstName, "John");
       }},
      {"dorinfo2.def in lower case", "NODE1=C:\\BBS\\dorinfo2.def", "", "BBS/dorinfo2.def",
       "X\r\nFRED\r\nBLOGGS\r\nCOM2\r\n2400 BAUD\r\n\r\nJOHN\r\nSMITH\r\n\r\n1\r\n5\r\n30\r\n",
       [](const Session& s) { EXPECT_EQ(s.ComPort, 2); }},
      {"a rate-less drop file gets the port rate", "NODE1=C:\\BBS\\DOOR.SYS", "", "BBS/DOOR.SYS",
       door_sys({{2, "0"}, {5, "38400"}}),
       [](const Session& s) {
         EXPECT_EQ(s.PortBaud, 38400);
         EXPECT_EQ(s.ConnectBaud, 38400);
       }},
  };
  // board() rewrites KORVANE.INI for each case. The screen is not reset, because text_area() is
  // printed only when a case fails.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    board(c.node_line);
    write(c.file, c.bytes);
    session = fresh_session();
    port.requests.clear();
    ASSERT_EQ(start(c.command_line), kReturned) << text_area();
    c.check(session);
  }
}

TEST_F(InitializeTest, Door32TelnetUsesTheHandedOverSocket) {
  board("NODE1=C:\\BBS\\DOOR32.SYS");
  write("BBS/DOOR32.SYS",
        "2\r\n7\r\n38400\r\nBBS\r\n1\r\nJOHN SMITH\r\nJS\r\n20\r\n30\r\n1\r\n1\r\n");
  ASSERT_EQ(start(""), kReturned);
  EXPECT_TRUE(request().fossil);
  EXPECT_EQ(request().fossil_descriptor, 7);
  EXPECT_TRUE(request().telnet);
  EXPECT_EQ(session.LocalMode, 0);
  // With request.fossil set, PortIrq takes the open status. That status equals kFossilPresent, so
  // fail_no_fossil is not reached.
  EXPECT_EQ(session.PortIrq, 0x1954);
}

// ----- Port keys ------------------------------------------------------------------------

TEST_F(InitializeTest, DetectReadsTheNodesPort) {
  struct {
    const char* irq_line;
    int port;
  } cases[] = {{"COMPORT2 IRQ=3", 2}, {"COMPORT2 IRQ=5", 0x2F8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.irq_line);
    // Under DETECT, NODE1 COMPORT= sets com_port to 2. Only lines after it are matched as COMPORT2
    // keys, which is why `extra` must follow the node line.
    board("NODE1 COMPORT=2", std::string(c.irq_line) + "\r\nCOMPORT2 BASE=02F8\r\n");
    port.requests.clear();
    session = fresh_session();
    // DETECT never reads a drop file, so none is written. TimeLeft becomes kDetectMinutes, and the
    // baud setting becomes "AUTO".
    ASSERT_EQ(start("DETECT"), kReturned);
    EXPECT_EQ(request().port, c.port);
    EXPECT_EQ(request().irq, 0);   // cleared for automatic rate detection
    EXPECT_EQ(request().baud, 0);  // the rate is left as the BBS set it
    EXPECT_EQ(session.ComPort, 2);
    EXPECT_EQ(session.TimeLeft, 60);
    EXPECT_EQ(session.LocalMode, 0);
  }
}

TEST_F(InitializeTest, LockedNodeOpensAtItsRateWithHardwareFlow) {
  // With LOCK=LOCKED, read_port_settings takes PortBaud from NODE1 BAUD= and sets FlowControl 2.
  board("NODE1=C:\\BBS\\DOOR.SYS", "NODE1 LOCK=LOCKED\r\nNODE1 BAUD=38400\r\n");
  write("BBS/DOOR.SYS", door_sys());
  ASSERT_EQ(start(""), kReturned);
  EXPECT_EQ(request().baud, 38400);
  EXPECT_EQ(request().flow, 2);

  // Without LOCKED, the BAUD key is still read into baud_setting, but PortBaud keeps the drop
  // file's rate.
  board("NODE1=C:\\BBS\\DOOR.SYS", "NODE1 BAUD=38400\r\n");
  port.requests.clear();
  session = fresh_session();
  ASSERT_EQ(start(""), kReturned);
  EXPECT_EQ(request().baud, 19200);  // not locked: the drop file's rate
  EXPECT_EQ(request().flow, 0);
}

// ----- Local sessions -------------------------------------------------------------------

TEST_F(InitializeTest, OfflineNeedsNoDropFileAndNoPort) {
  board();
  // OFFLINE returns from connect() before any drop file is read, so none is written. BbsType
  // becomes LOCAL, which makes finish() switch colour on and set TimeLeft to kLocalMinutes.
  ASSERT_EQ(start("OFFLINE"), kReturned);
  EXPECT_EQ(session.LocalMode, 1);
  EXPECT_EQ(session.ComPort, 0);
  EXPECT_EQ(session.BbsType, "LOCAL");
  EXPECT_EQ(session.ColorMode, 1);
  EXPECT_EQ(session.TimeLeft, 99);
  EXPECT_TRUE(port.requests.empty());
  // LocalMode skips set_carrier_watch, so the mode stays at its initial value.
  EXPECT_EQ(port.watch_mode, 0);
}

TEST_F(InitializeTest, LocalColorOffOverridesTheDropFile) {
  board();
  write("BBS/DOOR.SYS", door_sys());
  // LOCAL still reads the drop file, then returns before the port keys. COLOR OFF clears ColorMode
  // after finish() has set it for a local session.
  ASSERT_EQ(start("LOCAL COLOR OFF"), kReturned);
  EXPECT_EQ(session.LocalMode, 1);
  EXPECT_EQ(session.ColorMode, 0);
  EXPECT_EQ(session.TimeLeft, 99);
  EXPECT_TRUE(port.requests.empty());
}

// ----- Failures -------------------------------------------------------------------------

TEST_F(InitializeTest, IniMissing) {
  struct {
    const char* command_line;
    const char* first_line;
  } cases[] = {{"", "KORVANE.INI not found!"},
               {"INI=C:\\NOPE.INI", "C:\\NOPE.INI not found!"},
               {"INI=/outside/every/drive.ini", "/outside/every/drive.ini not found!"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    // A fresh screen for each case stops an earlier message from staying in text_area().
    screen = LocalScreen();
    EXPECT_EQ(start(c.command_line), 0);
    EXPECT_EQ(text_area(),
              std::string(c.first_line) + "\n\nPlease run KORVASET.EXE to create this file.\n");
  }
  // The fake clock is shared by all three cases, so each failure adds its own 3000 ms pause to the
  // total.
  EXPECT_EQ(clock.slept_ms(), 3 * 3000);
}

TEST_F(InitializeTest, WrongNode) {
  struct {
    const char* nodes;
    const char* command_line;
    const char* first_line;
  } cases[] = {
      {"NODES=2", "NODE=3", "Can't find node 3. There are 2 nodes in the system. Which Node?"},
      {"", "", "Can't find node 1. There are 0 nodes in the system. Which Node?"},
      {"NODES=2", "NODE=0", "Can't find node 0. There are 2 nodes in the system. Which Node?"},
      {"NODES=2", "NODE=-1", "Can't find node-1. There are 2 nodes in the system. Which Node?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    write("KORVANE.INI", std::string("BBS NAME=X\r\n") + c.nodes + "\r\n");
    environment["KORVANE"] = "C:\\KORVANE.INI";
    screen = LocalScreen();
    EXPECT_EQ(start(c.command_line), 0);
    EXPECT_EQ(text_area(), std::string("\n") + c.first_line +
                               "\nCommand Line Format: FILENAME NODE=x\n"
                               "Change x to the proper node number, 1=Single Node\n");
  }
}

TEST_F(InitializeTest, NoBbsName) {
  // NODES=1 and a NODE1= line pass the node check, so the run reaches the empty BbsName test.
  write("KORVANE.INI", "NODES=1\r\nNODE1=C:\\DOOR.SYS\r\n");
  environment["KORVANE"] = "C:\\KORVANE.INI";
  EXPECT_EQ(start(""), 0);
  EXPECT_EQ(text_area(), "BBS Name Not found! Please use KORVASET.EXE to set up your system!\n");
}

TEST_F(InitializeTest, UnlistedDropFileReturnsToTheBbs) {
  // exitinfo.bbs has no reader, so connect() fails before open_port. The message repeats drop_name
  // exactly as written.
  board("NODE1=C:\\BBS\\exitinfo.bbs");
  write("BBS/exitinfo.bbs", door_sys());
  EXPECT_EQ(start(""), 0);
  EXPECT_EQ(text_area(),
            "\n\nConfiguration Error.  Check KORVANE.INI file statement: bbs data=exitinfo.bbs\n");
  // The session ends through LEAVE, which clears the status lines and leaves the cursor on row 24.
  EXPECT_EQ(screen.cursor_row(), 24);  // LEAVE cleared the status lines
  EXPECT_TRUE(port.requests.empty());
}

TEST_F(InitializeTest, DropFileUnreadable) {
  // board() names C:\BBS\DOOR.SYS but never writes it, so read_drop_file returns non-zero.
  board();
  EXPECT_EQ(start(""), 0);
  EXPECT_EQ(text_area(),
            "\n\nCould Not Read C:\\BBS\\DOOR.SYS\n"
            "Please check KORVANE.INI file statement: node1=C:\\BBS\\DOOR.SYS\n");
  EXPECT_TRUE(port.sent.empty());
}

TEST_F(InitializeTest, FossilWithoutAHandedOverConnection) {
  board();
  write("BBS/DOOR.SYS", door_sys());
  // The status 4 is not kFossilPresent. UseFossil also cleared the requested IRQ, which the next
  // lines check.
  port.open_result = 4;  // a device opened, but not the handed-over connection
  EXPECT_EQ(start("FOSSIL"), 0);
  EXPECT_TRUE(request().fossil);
  EXPECT_EQ(request().irq, 0);
  EXPECT_EQ(text_area(), "\n* Error - Could Not Open Fossil Driver *\n");
  // The low four bits of the attribute give the message's foreground colour.
  EXPECT_EQ(screen.cell(2, 1).attr & 0x0F, 15);
  // After the failed fossil check, the port that open() returned is closed exactly once.
  EXPECT_EQ(port.closes, 1);
}

TEST_F(InitializeTest, EveryFailureWritesOneLineForTheLogAndEndsWithTheConfiguredCode) {
  const std::string host_ini = tmp / "c/KORVANE/KORVANE.INI";
  struct {
    const char* name;
    std::string ini_lines;  // KORVANE.INI of a three-node board, "" for none
    std::string command_line;
    bool door_sys;
    int port_result;
    std::vector<std::string> parts;  // in the line, in this order
  } cases[] = {
      {"no KORVANE.INI",
       "",
       "",
       false,
       0x1954,
       {"upsift: start-up failed: KORVANE.INI not found: C:\\KORVANE\\KORVANE.INI (" + host_ini +
            "); ",
        "KORVANE environment variable"}},
      {"KORVANE.INI outside every drive",
       "",
       "INI=/outside/k.ini",
       false,
       0x1954,
       {"KORVANE.INI /outside/k.ini lies outside every drive", "[drives]"}},
      {"wrong node",
       "BBS NAME=B\r\nNODES=3\r\nNODE1=C:\\BBS\\DOOR.SYS\r\n",
       "NODE=4",
       false,
       0x1954,
       {"node 4 is not one of the 3 nodes of NODES= in KORVANE.INI C:\\KORVANE\\KORVANE.INI (" +
            host_ini + ")",
        "NODE=n"}},
      {"no BBS name",
       "NODES=3\r\nNODE1=C:\\BBS\\DOOR.SYS\r\n",
       "",
       false,
       0x1954,
       {"no BBS NAME= in KORVANE.INI C:\\KORVANE\\KORVANE.INI", "add a line BBS NAME="}},
      {"no node line",
       "BBS NAME=B\r\nNODES=3\r\n",
       "",
       false,
       0x1954,
       {"no NODE1= line in KORVANE.INI", "add NODE1="}},
      {"unlisted drop file",
       "BBS NAME=B\r\nNODES=3\r\nNODE1=C:\\BBS\\EXITINFO.BBS\r\n",
       "",
       false,
       0x1954,
       {"no reader for the drop file EXITINFO.BBS named by NODE1= in", "DOOR.SYS"}},
      {"drop file missing",
       "BBS NAME=B\r\nNODES=3\r\nNODE1=C:\\BBS\\DOOR.SYS\r\n",
       "",
       false,
       0x1954,
       {"cannot read the drop file C:\\BBS\\DOOR.SYS (" + (tmp / "c/BBS/DOOR.SYS") +
            ") named by NODE1= in KORVANE.INI",
        "check that the BBS writes"}},
      {"no FOSSIL",
       "BBS NAME=B\r\nNODES=3\r\nNODE1=C:\\BBS\\DOOR.SYS\r\n",
       "FOSSIL",
       true,
       4,
       {"serial.fossil = \"stdio\"", "is not open for writing", "[serial] fossil"}},
  };
  // config.startup_failure_exit sets the code every failure ends with. Both 0 and 3 are checked,
  // so a hard-coded 0 would fail the second pass.
  for (int exit_code : {0, 3}) {
    config.startup_failure_exit = exit_code;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      // Both files are removed before each case so that one case's files cannot satisfy the next.
      std::filesystem::remove(tmp / "c/KORVANE/KORVANE.INI");
      std::filesystem::remove(tmp / "c/BBS/DOOR.SYS");
      if (!c.ini_lines.empty()) write("KORVANE/KORVANE.INI", c.ini_lines);
      if (c.door_sys) write("BBS/DOOR.SYS", door_sys());
      environment["KORVANE"] = "C:\\KORVANE\\KORVANE.INI";
      port.open_result = c.port_result;
      session = fresh_session();
      error_lines.clear();
      EXPECT_EQ(start(c.command_line), exit_code) << text_area();
      ASSERT_EQ(error_lines.size(), 1u);
      size_t at = 0;
      for (const std::string& part : c.parts) {
        // Parts must appear in order. Each search starts where the previous part was found, not
        // after its end.
        at = error_lines[0].find(part, at);
        EXPECT_NE(at, std::string::npos) << part << "\n in: " << error_lines[0];
        if (at == std::string::npos) break;
      }
    }
  }
}

TEST_F(InitializeTest, ShortStrictDropFileGoesToTheErrorTrap) {
  board("NODE1=C:\\BBS\\CHAIN.TXT");
  // CHAIN.TXT has too few lines for its strict format, so start-up raises RunTimeError 62 instead
  // of ProgramExit.
  write("BBS/CHAIN.TXT", "1\r\n2\r\nJOHN SMITH\r\n");
  try {
    start("");
    ADD_FAILURE() << "no error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code(), 62);
  }
  // The strict reader fails before it changes CurrentRoutine.
  EXPECT_EQ(session.CurrentRoutine, "initialize");
}

TEST_F(InitializeTest, CarrierLostAtStart) {
  board();
  write("BBS/DOOR.SYS", door_sys({{20, "NG"}}));
  // The carrier counts as lost from the first check, so finish() calls t_.CARRIER(). That ends the
  // run with code 62.
  port.drop_carrier_at = 0;
  EXPECT_EQ(start(""), 62);
}

// ----- Status report --------------------------------------------------------------------

TEST_F(InitializeTest, StatusReportOffline) {
  board();
  // The OFFLINE report still shows the NODE1= drop path, though the file was never read.
  ASSERT_EQ(start("OFFLINE STATUS"), kReturned);
  std::string report = text_area();
  EXPECT_NE(report.find("Door              : Upsift\n"
                        "Korvane Directory : C:\\KORVANE\\\n"
                        "BBS Drop File     : C:\\BBS\\DOOR.SYS\n"
                        "BBS Type          : LOCAL\n"
                        "BBS Name          : Test Board\n"
                        "\n"
                        "There are 3 nodes in the system. This is node 1.\n"
                        "This door is running in LOCAL mode.\n"
                        "Color mode is on.\n"
                        "Conventional Memory KBytes : "),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("Press [ENTER] To Continue  :"), std::string::npos) << report;
  EXPECT_EQ(screen.cell(1, 1).attr & 0x0F, 14);
}

TEST_F(InitializeTest, StatusReportRemote) {
  struct {
    const char* name;
    std::string command_line;
    std::string extra_keys;
    int open_result;
    std::string expected;
  } cases[] = {
      {"standard port", "STATUS", "COMPORT1 IRQ=4\r\nCOMPORT1 BASE=03F8\r\n", 4,
       "This door is running on com port 1 at 19200 baud.\n"
       "Remote modem is connected at 19200 baud.\n"
       "The port IRQ is 4, the port base address is 03F8\n"
       "Color mode is on.\n"},
      {"locked", "STATUS", "NODE1 LOCK=LOCKED\r\nNODE1 BAUD=38400\r\n", 0,
       "This door is running on com port 1 at 38400 baud. (Comport LOCKED)\n"
       "Remote modem is connected at 19200 baud.\n"
       "Color mode is on.\n"},
      {"fossil", "STATUS FOSSIL", "", 0x1954,
       "This door is running on com port 1 at 19200 baud. * Fossil Detected *\n"
       "Remote modem is connected at 19200 baud.\n"
       "Color mode is on.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    board("NODE1=C:\\BBS\\DOOR.SYS", c.extra_keys);
    write("BBS/DOOR.SYS", door_sys());
    session = fresh_session();
    port.requests.clear();
    port.open_result = c.open_result;
    ASSERT_EQ(start(c.command_line), kReturned);
    std::string report = text_area();
    EXPECT_NE(report.find("This is node 1.\n" + c.expected), std::string::npos) << report;
  }
}

TEST_F(InitializeTest, StatusReportDetect) {
  board("NODE1 COMPORT=2", "COMPORT2 IRQ=3\r\nCOMPORT2 BASE=02F8\r\n");
  // The rate is AUTO, so the requested IRQ is cleared and this 3 never reaches PortIrq.
  port.open_result = 3;  // the kit answers with the port's usual IRQ
  ASSERT_EQ(start("DETECT STATUS"), kReturned);
  std::string report = text_area();
  // DETECT reads no drop file and the port is not locked, so PortBaud stays 0 and ConnectBaud
  // copies it. Colour is off because only local sessions switch it on.
  EXPECT_NE(report.find("This door is running on com port 2 at 0 baud. (Auto Baud Detect)\n"
                        "Remote modem is connected at 0 baud.\n"
                        "Color mode is off.\n"),
            std::string::npos)
      << report;
}

}  // namespace
}  // namespace upsift
