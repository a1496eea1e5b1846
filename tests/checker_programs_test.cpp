// Whole runs of upsift-giftest and upsift-tdcheck as the interpreter starts them: their own
// process, the work directory as the current directory, DOS wildcards in upper case.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/temp_dir_for_test.h"
#include "image_checks/test_support/gif_writer.h"
#include "image_checks/test_support/td0_writer.h"

namespace upsift {
namespace {

// exit stays -1 when the program could not be started or did not end with an ordinary exit.
struct ProgramRun {
  int exit = -1;
  std::string out;
};

// Runs the built program `name` with `args` in `dir`; returns its exit code and stdout.
ProgramRun run_program(const std::string& name, std::vector<std::string> args,
                       const std::string& dir) {
  // The checker programs are run from the build directory rather than looked up on PATH.
  std::string path = std::string(UPSIFT_BINARY_DIR) + "/" + name;
  int pipe_fds[2];
  // A failed pipe or fork returns a default ProgramRun, whose exit is -1.
  if (pipe(pipe_fds) != 0) return {};
  pid_t pid = fork();
  if (pid < 0) {
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    return {};
  }
  // In the child, stdout is moved onto the pipe. The directory change matters because the programs
  // resolve their wildcard arguments against the current directory. Exit code 127 marks a failed
  // chdir or execv.
  if (pid == 0) {
    dup2(pipe_fds[1], 1);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    if (chdir(dir.c_str()) != 0) _exit(127);
    // argv[0] is the program's full path, followed by args and the null terminator execv requires.
    std::vector<char*> argv{path.data()};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  // The parent closes its write end, so read sees end of file once the child's copy closes;
  // otherwise the loop below would never end.
  close(pipe_fds[1]);
  ProgramRun run;
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0)
    run.out.append(buffer, static_cast<std::size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Any status that is not a normal exit, such as death by a signal, becomes -1.
  run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// With no file matching the upper-case wildcard the program exits 2. It then matches disk1.td0 and
// Disk2.Td0 despite their case, printing one line for each.
TEST(CheckerProgramsTest, TdcheckMatchesTheWildcardWithoutRegardToCase) {
  TempDirForTest dir;
  EXPECT_EQ(run_program("upsift-tdcheck", {"*.TD0"}, dir.path()).exit, 2);
  std::vector<std::uint8_t> lzhuf =
      test_support::write_td0(test_support::sample_image(true, 21, true)).bytes;
  dir.write("disk1.td0", lzhuf);
  dir.write("Disk2.Td0",
            test_support::write_td0(test_support::sample_image(true, 11, false)).bytes);
  ProgramRun sound = run_program("upsift-tdcheck", {"*.TD0"}, dir.path());
  EXPECT_EQ(sound.exit, 0) << sound.out;
  EXPECT_EQ(std::count(sound.out.begin(), sound.out.end(), '\n'), 2);
  // Halving the first image's bytes gives a third file that must be reported as truncated, turning
  // the exit code to 1.
  lzhuf.resize(lzhuf.size() / 2);
  dir.write("disk3.td0", lzhuf);
  ProgramRun bad = run_program("upsift-tdcheck", {"*.TD0"}, dir.path());
  EXPECT_EQ(bad.exit, 1);
  EXPECT_NE(bad.out.find("disk3.td0: truncated"), std::string::npos) << bad.out;
}

// With these switches a sound 640x480 picture exits 10 and writes its size description, ended by
// CRLF, to the file named after /F:.
TEST(CheckerProgramsTest, GiftestExitCodesAndDescription) {
  TempDirForTest dir;
  test_support::GifWriter gif(640, 480, 256);
  gif.extension(0xFF, {"GIFLITE    ", "1"});
  gif.image(0, 0, 640, 480, test_support::sample_pixels(640, 480, 256));
  gif.trailer();
  dir.write("PIC.GIF", gif.bytes());
  // The explicit length keeps the embedded zero bytes, which the plain C-string constructor would
  // stop at.
  dir.write("NOISE.GIF", std::string("GIF89a\x10\x00\x10\x00\xF7\x00\x00 and then nothing", 29));
  ProgramRun sound = run_program("upsift-giftest",
                                 {"/B:2", "/R:0", "/F:" + dir / "UPDESC", "PIC.GIF"}, dir.path());
  EXPECT_EQ(sound.exit, 10);
  EXPECT_EQ(dir.read("UPDESC"), "640x480x256\r\n");
  ProgramRun bad = run_program("upsift-giftest", {"NOISE.GIF"}, dir.path());
  EXPECT_EQ(bad.exit, 1);
  EXPECT_EQ(bad.out, "truncated in the header\n");
}

}  // namespace
}  // namespace upsift
