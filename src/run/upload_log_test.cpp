// The sysop's log: whole runs of the checker in-process on a temporary board, with a fake
// system log, ending each way a run with a verdict ends; and the line itself.
#include "run/upload_log.h"

#include <gtest/gtest.h>

#include <map>

#include "checker/checker_rig.h"
#include "platform/host/system_log.h"
#include "run/check_sequence.h"

namespace upsift {
namespace {

// A DOOR.SYS for a remote caller (security level 50) on COM1.
std::string door_sys(const std::string& name = "JOHN SMITH") {
  std::map<int, std::string> lines = {{1, "COM1:"}, {2, "19200"}, {4, "1"},   {5, "N"},
                                      {10, name},   {15, "50"},   {19, "45"}, {20, "GR"}};
  std::string bytes;
  // All 52 lines are written, each ending in CR LF.
  for (int n = 1; n <= 52; ++n) bytes += (lines.count(n) ? lines[n] : "") + "\r\n";
  return bytes;
}

// exit_code stays -1 when run_checker returns without throwing ProgramExit.
struct RunResult {
  int exit_code = -1;
  std::vector<std::string> log;
};

class UploadLogRun : public ::testing::Test {
 protected:
  // A one-node board on drive C, the upload C:\UP\<name>, and the given checker keys.
  RunResult run(const std::string& keys, const std::string& upload = "GAMES.ZIP",
                const std::string& words = "", bool with_log = true,
                const std::string& caller = "JOHN SMITH") {
    // The INI holds the fixed board keys, followed by the case's own keys.
    const TempDirForTest& dir = rig.dir;
    dir.write("c/KORVANE/KORVANE.INI",
              "BBS NAME=Test Board\r\nBBS TYPE=GAP\r\nNODES=1\r\n"
              "NODE1=C:\\BBS\\DOOR.SYS\r\nOLD FILE DATE=01/80\r\n"
              "JUNK DIRECTORY=C:\\JUNK\r\nBAD FILES=MOVE\r\n" +
                  keys);
    dir.write("c/BBS/DOOR.SYS", door_sys(caller));
    dir.write("c/UP/" + upload, "contents");
    Platform& p = rig.platform;
    // A Platform built from the rig's parts, with this run's command line and a lookup that
    // answers only the name KORVANE, giving the INI's path.
    Platform platform{p.config,
                      p.files,
                      p.interpreter,
                      p.port,
                      p.screen,
                      p.keyboard,
                      p.clock,
                      Invocation("NODE=1 FILE=C:\\UP\\" + upload + words),
                      [](const std::string& name) {
                        return name == "KORVANE" ? std::string("C:\\KORVANE\\KORVANE.INI")
                                                 : std::string();
                      }};
    // The fake log lives for one run. It is attached only when with_log is set, and its lines are
    // copied into the result before it goes.
    FakeSystemLog log;
    if (with_log) platform.system_log = &log;
    // A fresh Session, RunState and Terminal for each run. The rig and its directory are shared
    // across one test's cases, and the INI, drop file and upload are rewritten each time.
    Session session;
    RunState state;
    Terminal term(session, platform);
    Checker c{session, state, term, platform};
    RunResult result;
    // Every way a run ends is expected to throw ProgramExit, and its code is kept.
    try {
      run_checker(c);
    } catch (const ProgramExit& end) {
      result.exit_code = end.exit_code();
    }
    result.log = log.lines;
    return result;
  }

  CheckerRig rig;
};

TEST_F(UploadLogRun, EveryEndingWithAVerdictLeavesOneLine) {
  struct Case {
    const char* name;
    std::string keys;
    // The interpreter's default exit code stands in for every tool run; 3 makes the archive test
    // fail.
    int tool_exit;  // what every DOS program answers
    int exit_code;
    std::string line;  // the line up to " caller="
  } cases[] = {
      {"passed", "SKIP TEST LEVEL=100\r\nCHECK DATE=NO\r\n", 0, 0,
       "node=1 file=GAMES.ZIP verdict=passed checks=CRC,IMB"},
      {"rejected", "SKIP TEST LEVEL=100\r\nCHECK DATE=NO\r\n", 3, 1,
       "node=1 file=GAMES.ZIP verdict=rejected reason=\"ZIP Error: 3  Test Failed: Archive is "
       "Corrupt!\" checks=none"},
      {"no skip level: not tested", "CHECK DATE=NO\r\n", 0, 0,
       "node=1 file=GAMES.ZIP verdict=not-tested reason=\"User Level 50\" checks=none"},
      {"bad age limit: not tested", "SKIP TEST LEVEL=100\r\nOLD FILE DATE=1980\r\n", 0, 0,
       "node=1 file=GAMES.ZIP verdict=not-tested reason=\"OLD FILE DATE= is not MM/YY\" "
       "checks=none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.interpreter.default_exit_code = c.tool_exit;
    RunResult result = run(c.keys);
    EXPECT_EQ(result.exit_code, c.exit_code);
    ASSERT_EQ(result.log.size(), 1u);
    // Only the line up to the caller is compared exactly; caller and path are checked separately
    // below.
    EXPECT_EQ(result.log[0].substr(0, c.line.size()), c.line);
    // The drop file's "JOHN SMITH" is expected in the log as "John Smith".
    EXPECT_NE(result.log[0].find(" caller=\"John Smith\" seconds="), std::string::npos);
    EXPECT_NE(result.log[0].find(" path=\"C:\\UP\\GAMES.ZIP\""), std::string::npos);
  }
}

TEST_F(UploadLogRun, ACarrierLostRunSaysSo) {
  // The caller hangs up while the first tool runs.
  rig.interpreter.answer(0, [this] { rig.port.drop_carrier_at = rig.port.sent.size(); });
  RunResult result = run("SKIP TEST LEVEL=100\r\nCHECK DATE=NO\r\n");
  // 62 is the exit code expected when the carrier is lost.
  EXPECT_EQ(result.exit_code, 62);
  ASSERT_EQ(result.log.size(), 1u);
  EXPECT_EQ(result.log[0].rfind("node=1 file=GAMES.ZIP verdict=carrier-lost ", 0), 0u)
      << result.log[0];
}

TEST_F(UploadLogRun, ARunTimeErrorIsLoggedWithItsNumber) {
  // An answer with no exit code stands for a missing program. The trap then ends the run with 0,
  // and the log gives error 53.
  rig.interpreter.answer({std::nullopt, nullptr, true});  // the first program is missing
  RunResult result = run("SKIP TEST LEVEL=100\r\nCHECK DATE=NO\r\n");
  EXPECT_EQ(result.exit_code, 0);
  ASSERT_EQ(result.log.size(), 1u);
  EXPECT_EQ(
      result.log[0].rfind("node=1 file=GAMES.ZIP verdict=error reason=\"run-time error 53 in ", 0),
      0u)
      << result.log[0];
}

TEST_F(UploadLogRun, OffMeansNoLineAndTheRunIsTheSame) {
  // With with_log false there is no system log, and the exit code matches the logged run.
  RunResult result = run("SKIP TEST LEVEL=100\r\nCHECK DATE=NO\r\n", "GAMES.ZIP", "", false);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_TRUE(result.log.empty());
}

TEST(UploadLogLine, OutsideTextsCannotBreakTheLine) {
  CheckerRig rig;
  rig.session.FirstName = "Eve\r\nnode=9";
  rig.session.LastName = "\"Quote\"";
  rig.state.UploadName = "A B.ZIP";
  rig.state.UploadPath = "C:\\UP\\A B.ZIP";
  // "1994" is all digits, so it is logged as DATE.
  rig.state.ChecksRun = {"CRC", "1994", "VIRUS"};
  // The blank in the file name becomes "?" in the bare field but stays inside the quoted path. The
  // double quotes become single ones.
  EXPECT_EQ(upload_log_line(rig.c, UploadVerdict::kPassed, 3),
            "node=1 file=A?B.ZIP verdict=passed checks=CRC,DATE,VIRUS "
            "caller=\"Eve??node=9 'Quote'\" seconds=3 path=\"C:\\UP\\A B.ZIP\"");
}

}  // namespace
}  // namespace upsift
