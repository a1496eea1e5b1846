// Whole runs whose start-up gives up: besides the local screen, one line on standard error
// says what failed, which file and what to do, and the BBS gets the exit code the host
// configuration gives start-up failures (0 unless [door] startup_failure_exit says other).
#include <gtest/gtest.h>

#include "board.h"

namespace upsift::whole_run {
namespace {

struct Failure {
  const char* name;
  std::vector<std::string> args;
  std::string ini_line;    // added to KORVANE.INI
  std::string local_text;  // on the local screen
  std::string host_file;   // below the board's root, named on standard error
  std::string advice;      // what to do, on standard error
};

TEST(StartupFailure, OneLineOnStandardErrorAndTheConfiguredExitCode) {
  const Failure failures[] = {
      {"KORVANE.INI missing",
       {"NODE=1", "INI=C:\\NOPE\\KORVANE.INI", "FILE=C:\\UP\\GAMES.ZIP"},
       "",
       "C:\\NOPE\\KORVANE.INI not found!",
       "c/NOPE/KORVANE.INI",
       "check the KORVANE environment variable or INI= on the command line"},
      {"drop file missing",
       {"NODE=1", "FILE=C:\\UP\\GAMES.ZIP"},
       "NODE1=C:\\BBS\\DOOR32.SYS",
       "Could Not Read C:\\BBS\\DOOR32.SYS",
       "c/BBS/DOOR32.SYS",
       "check that the BBS writes the node's drop file there"},
  };
  for (const char* exit_line : {"", "startup_failure_exit = 2"}) {
    for (const Failure& f : failures) {
      SCOPED_TRACE(std::string(f.name) + " " + exit_line);
      Board board;
      board.zip("GAMES.ZIP", {{"README.TXT", "Read me first.\r\n"}});
      if (!f.ini_line.empty()) board.ini.push_back(f.ini_line);
      if (*exit_line != '\0') board.toml_tail = {"[door]", exit_line};
      RunResult r = board.run(RunOptions{CallerLine::Pty, f.args, ""});
      EXPECT_EQ(r.exit_code, *exit_line != '\0' ? 2 : 0);
      EXPECT_TRUE(r.screen_shows(f.local_text));
      ASSERT_FALSE(r.errors.empty());
      EXPECT_EQ(r.errors.find('\n'), r.errors.size() - 1) << r.errors;  // one line
      EXPECT_EQ(r.errors.rfind("upsift: start-up failed: ", 0), 0u) << r.errors;
      EXPECT_NE(r.errors.find(board.host(f.host_file)), std::string::npos) << r.errors;
      EXPECT_NE(r.errors.find(f.advice), std::string::npos) << r.errors;
      EXPECT_EQ(r.caller, "");
      EXPECT_TRUE(board.exists("c/UP/GAMES.ZIP"));
    }
  }
}

}  // namespace
}  // namespace upsift::whole_run
