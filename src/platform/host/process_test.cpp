// Real processes: exit codes, output, redirection files, the time limit and clean-up.
#include "platform/host/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace upsift {
namespace {

namespace fs = std::filesystem;

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable array, and
    // afterwards it holds the path of the created directory.
    char pattern[] = "/tmp/upsift-process-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    fs::remove_all(dir_);
    // Every child was reaped: none is left to wait for.
    errno = 0;
    // With WNOHANG, waitpid returns 0 for a child still running and the pid for a zombie, so -1
    // with ECHILD shows that the test process has no children left at all.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
  }

  // Runs a script through /bin/sh -c as an argument vector; the options are taken by value, so a
  // test can change its copy between calls.
  ProcessResult sh(const std::string& script, ProcessOptions options = {}) {
    return runner_.run({"/bin/sh", "-c", script}, options);
  }

  // Returns the whole file from the test directory, read byte for byte.
  std::string read(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Gone, or a zombie waiting for whoever adopted it.
  static bool running(pid_t pid) {
    // A stat line reads "pid (comm) state ...", and comm may itself hold ')', so the last ')' is
    // used; the state letter sits two characters past it. For "1234 (sleep) S 1", that gives "S",
    // which counts as running; a missing /proc entry makes getline fail.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const size_t paren = line.rfind(')');
    return paren != std::string::npos && line.substr(paren + 2, 1) != "Z";
  }

  std::string dir_;
  PosixProcessRunner runner_;
};

// A death by SIGKILL or SIGSEGV reports 255, the same as a real exit 255, so the exit code alone
// cannot tell these cases apart.
TEST_F(ProcessTest, ExitCodesAndSignals) {
  struct Case {
    std::vector<std::string> argv;
    int code;
  } cases[] = {
      {{"/bin/true"}, 0},
      {{"false"}, 1},  // a bare name goes through PATH
      {{"/bin/sh", "-c", "exit 7"}, 7},
      {{"/bin/sh", "-c", "exit 255"}, 255},
      {{"/bin/sh", "-c", "kill -9 $$"}, 255},
      {{"/bin/sh", "-c", "kill -SEGV $$"}, 255},
  };
  for (const Case& c : cases) {
    // Empty options mean no time limit, so timed_out must stay false in every case.
    ProcessResult r = runner_.run(c.argv, {});
    EXPECT_TRUE(r.started) << c.argv.back();
    EXPECT_EQ(r.exit_code, c.code) << c.argv.back();
    EXPECT_FALSE(r.timed_out);
  }
}

// Each case fails before the program runs, so started is false and error holds the errno.
TEST_F(ProcessTest, ProgramsThatCannotStart) {
  std::ofstream(dir_ + "/plain") << "#!/bin/sh\nexit 0\n";  // not executable
  // The literal is split because a hex escape takes every following hex digit, and "E" would
  // otherwise become part of the escape.
  std::ofstream(dir_ + "/noexec") << "\x7f"
                                     "ELF garbage";
  // owner_all makes the file executable, so the failure comes from its contents (ENOEXEC) and not
  // from a missing permission.
  fs::permissions(dir_ + "/noexec", fs::perms::owner_all);
  struct Case {
    std::string path;
    int error;
  } cases[] = {
      {dir_ + "/missing", ENOENT},
      {"no-such-program-anywhere", ENOENT},
      {dir_ + "/plain", ENOENT},  // not executable: not found as a program
      {dir_, ENOENT},             // a directory
      {dir_ + "/noexec", ENOEXEC},
  };
  for (const Case& c : cases) {
    ProcessResult r = runner_.run({c.path}, {});
    EXPECT_FALSE(r.started) << c.path;
    EXPECT_EQ(r.error, c.error) << c.path;
  }
  // An empty argument vector names no program.
  EXPECT_FALSE(runner_.run({}, {}).started);
}

TEST_F(ProcessTest, OutputAndErrorAreCapturedTogether) {
  ProcessResult r = sh("echo one; echo two >&2; printf three");
  // Standard error shares the capture with standard output, so the lines appear in the order they
  // were written; the final printf adds no newline.
  EXPECT_EQ(r.output, "one\ntwo\nthree");
}

TEST_F(ProcessTest, CaptureLimitDropsTheRestWithoutBlockingTheProgram) {
  ProcessOptions options;
  options.capture_limit = 10;
  // The runner keeps 10 of the 300000 bytes and has to keep draining the rest, or tr would block
  // on a full pipe and the script would never reach exit 3. The C++ '\\0' reaches the shell as
  // '\0', so tr turns the NUL bytes into x.
  ProcessResult r = sh("head -c 300000 /dev/zero | tr '\\0' x; exit 3", options);
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.output, "xxxxxxxxxx");
}

// Output written in many small pieces, with pauses, filling the pipe, or right before the
// end: all of it arrives, in order, with the exit code.
TEST_F(ProcessTest, OutputInPiecesArrivesWhole) {
  std::string counted;
  // Builds "1,2,...,2000,", the same text the first script prints.
  for (int i = 1; i <= 2000; ++i) counted += std::to_string(i) + ",";
  const struct {
    std::string script, output;
  } cases[] = {
      {"i=1; while [ $i -le 2000 ]; do printf '%s,' $i; i=$((i+1)); done; exit 5", counted},
      {"printf a; sleep 0.02; printf b; sleep 0.01; printf c; exit 5", "abc"},
      {"head -c 200000 /dev/zero | tr '\\0' y; printf end; exit 5",
       std::string(200000, 'y') + "end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ProcessResult r = sh(c.script);
    EXPECT_EQ(r.exit_code, 5);
    EXPECT_EQ(r.output, c.output);
  }
}

TEST_F(ProcessTest, StandardInputIsTheNullDeviceOrTheGivenFile) {
  // With no stdin_path, cat reads the null device and ends at once with no output.
  EXPECT_EQ(runner_.run({"cat"}, {}).output, "");
  std::ofstream(dir_ + "/in") << "hello";
  ProcessOptions options;
  options.stdin_path = dir_ + "/in";
  EXPECT_EQ(runner_.run({"cat"}, options).output, "hello");
  options.stdin_path = dir_ + "/missing";
  ProcessResult r = runner_.run({"cat"}, options);
  // A missing input file means the program is never started, and error is ENOENT.
  EXPECT_FALSE(r.started);
  EXPECT_EQ(r.error, ENOENT);
}

TEST_F(ProcessTest, OutputToAFileReplacesOrAppends) {
  ProcessOptions options;
  options.stdout_path = dir_ + "/out";
  std::ofstream(options.stdout_path) << "old contents\n";
  ProcessResult r = sh("echo a; echo b >&2", options);
  // Both streams go to the file, so nothing is captured, and without append the old contents are
  // replaced.
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(read("out"), "a\nb\n");
  options.append = true;
  sh("echo c", options);
  EXPECT_EQ(read("out"), "a\nb\nc\n");
}

TEST_F(ProcessTest, RunsInTheGivenDirectory) {
  ProcessOptions options;
  options.cwd = dir_;
  // fs::canonical resolves any symbolic link in the temporary path, matching the resolved
  // directory that pwd prints.
  EXPECT_EQ(runner_.run({"pwd"}, options).output, fs::canonical(dir_).string() + "\n");
  options.cwd = dir_ + "/missing";
  EXPECT_FALSE(runner_.run({"pwd"}, options).started);
}

TEST_F(ProcessTest, TimeLimitEndsTheProgramAndItsChildren) {
  ProcessOptions options;
  options.time_limit = 1;
  const auto start = std::chrono::steady_clock::now();
  // The script's own child writes its pid and would hold the output pipe for 30 s.
  ProcessResult r = sh("sleep 30 & echo $! > " + dir_ + "/child; wait", options);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(r.timed_out);
  EXPECT_EQ(r.exit_code, 255);
  // An elapsed time under 4 s shows that run did not wait for the 30 s child that still held the
  // output pipe.
  EXPECT_LT(elapsed, std::chrono::seconds(4));
  const pid_t child = std::atoi(read("child").c_str());
  ASSERT_GT(child, 0);
  // Polls up to 100 times at 10 ms, about 1 s, for the child to be gone or left a zombie.
  for (int i = 0; i < 100 && running(child); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(running(child));
}

TEST_F(ProcessTest, ProgramIgnoringSigtermIsKilledAfterTheGrace) {
  ProcessOptions options;
  options.time_limit = 1;
  options.kill_grace_ms = 200;
  const auto start = std::chrono::steady_clock::now();
  // trap '' TERM makes the shell ignore SIGTERM, so only the SIGKILL after the 200 ms grace ends
  // it. That is about 1.2 s in all, where the default 5 s grace would take about 6 s and exceed
  // the 4 s bound.
  ProcessResult r = sh("trap '' TERM; while :; do sleep 0.05; done", options);
  EXPECT_TRUE(r.timed_out);
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST_F(ProcessTest, ProgramEndingInTimeIsNotTimedOut) {
  ProcessOptions options;
  options.time_limit = 5;
  ProcessResult r = sh("exit 4", options);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 4);
}

// The handler does nothing; catching SIGALRM keeps it from ending the test process.
extern "C" void count_alarm(int) {}

TEST_F(ProcessTest, InterruptedSystemCallsAreResumed) {
  struct sigaction sa {};
  // The timer fires every 5 ms through a 0.3 s script, about 60 interruptions, and output and exit
  // code must still come through whole.
  sa.sa_handler = count_alarm;  // no SA_RESTART: poll, read and waitpid see EINTR
  struct sigaction old {};
  ASSERT_EQ(::sigaction(SIGALRM, &sa, &old), 0);
  itimerval every_5ms{{0, 5000}, {0, 5000}};
  ::setitimer(ITIMER_REAL, &every_5ms, nullptr);
  ProcessResult r = sh("sleep 0.3; echo done; exit 6");
  itimerval off{};
  ::setitimer(ITIMER_REAL, &off, nullptr);
  ::sigaction(SIGALRM, &old, nullptr);
  EXPECT_EQ(r.exit_code, 6);
  EXPECT_EQ(r.output, "done\n");
}

TEST_F(ProcessTest, ChildGetsDefaultSignalsAndNoInheritedDescriptors) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old {};
  ASSERT_EQ(::sigaction(SIGINT, &ignore, &old), 0);
  // An ignored disposition survives execve, so the self-sent SIGINT kills the shell (255) only if
  // the runner reset it to the default.
  const int leaked = ::open("/dev/null", O_RDONLY);  // no O_CLOEXEC on purpose
  ProcessResult killed = sh("kill -INT $$; exit 0");
  // The shell looks for the leaked descriptor number in its own fd directory; test exits 1 when it
  // is absent.
  ProcessResult fd = sh("test -e /proc/$$/fd/" + std::to_string(leaked));
  ::close(leaked);
  ::sigaction(SIGINT, &old, nullptr);
  EXPECT_EQ(killed.exit_code, 255);
  EXPECT_EQ(fd.exit_code, 1);
}

TEST_F(ProcessTest, HostPathSearchSkipsRelativeEntries) {
  const std::string old = std::getenv("PATH") ? std::getenv("PATH") : "";
  std::ofstream(dir_ + "/tool") << "#!/bin/sh\n";
  fs::permissions(dir_ + "/tool", fs::perms::owner_all);
  const std::string cwd = fs::current_path();
  fs::current_path(dir_);
  ::setenv("PATH", (".::bin:" + dir_).c_str(), 1);
  const std::string found = find_on_host_path("tool");
  ::setenv("PATH", ":.", 1);
  const std::string relative_only = find_on_host_path("tool");
  ::setenv("PATH", old.c_str(), 1);
  fs::current_path(cwd);
  EXPECT_EQ(found, dir_ + "/tool");
  EXPECT_EQ(relative_only, "");
  // A name holding '/' is returned as given because the file is executable.
  EXPECT_EQ(find_on_host_path(dir_ + "/tool"), dir_ + "/tool");
  EXPECT_NE(find_on_host_path("sh"), "");
}

}  // namespace
}  // namespace upsift
