// The whole-run harness: laying out the board and running the real door on it.
#include "board.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "platform/host/process.h"

namespace upsift::whole_run {

namespace fs = std::filesystem;

namespace {

// Every line, the last one included, ends in CR LF, so {"a", "b"} becomes "a\r\nb\r\n".
std::string join_crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Writes the low byte first; for example, 60 is stored as 0x3C then 0x00.
void put_le16(std::string& record, size_t offset, int value) {
  record[offset] = static_cast<char>(value & 0xFF);
  record[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// Pads with blanks, then cuts to the width, so the field is always exactly `width` bytes: "Local"
// fills 5 exactly, and a longer name loses its tail.
void put_text(std::string& record, size_t offset, const std::string& text, size_t width) {
  std::string field = (text + std::string(width, ' ')).substr(0, width);
  record.replace(offset, width, field);
}

// The caller's end of the line, read without blocking.
void read_available(int fd, std::string& into) {
  // The descriptor must be non-blocking, or the loop would stall on the read that finds nothing
  // left.
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<size_t>(n));
      continue;
    }
    return;  // nothing now, the end, or EIO on a pty whose other side is gone
  }
}

void set_nonblocking(int fd) {
  // Keeps the descriptor's other status flags and adds only O_NONBLOCK.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Reads until nothing more has come for a moment: a pty hands on what was written to its
// other side a little later, and a hang-up must not cut off bytes already written.
void drain(int fd, std::string& into) {
  // A readable wake-up that brings no new bytes means end of file or hang-up, and that ends the
  // drain at once instead of polling on.
  if (fd < 0) return;
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
    const size_t before = into.size();
    read_available(fd, into);
    if (into.size() == before) return;
  }
}

// The high-water mark of a running process's resident memory, in kB (0 once it is gone).
long resident_peak_kb(pid_t pid) {
  // The status line reads like "VmHWM:    1234 kB"; std::stol skips the blanks and stops at the
  // space before the unit, giving 1234. Once the process is gone, the file no longer opens and the
  // result is 0.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

struct ChildSetup {
  std::string cwd;
  int stdin_fd = -1;   // -1: /dev/null
  int stdout_fd = -1;  // -1: the out file
  std::string out_path, err_path;
  std::vector<std::string> argv, env;
  std::string controlling_terminal;  // "": none
};

pid_t start_child(const ChildSetup& setup) {
  // The argument and environment arrays are built in the parent, so between fork and execve the
  // child allocates nothing.
  std::vector<char*> argv, env;
  for (const std::string& a : setup.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : setup.env) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  // Fails as -1; the caller must never hand that on to wait4 or kill, where -1 means
  // "any child" and "every process this user may signal".
  pid_t pid = fork();
  if (pid != 0) return pid;
  // The child: its own session, so the test's terminal is nothing to it.
  setsid();
  // Opened without O_NOCTTY by a session leader, a terminal becomes the controlling one.
  if (!setup.controlling_terminal.empty()) open(setup.controlling_terminal.c_str(), O_RDWR);
  // Exit codes 126 (no working directory) and 127 (execve failed) come back to run as the door's
  // exit code.
  if (chdir(setup.cwd.c_str()) != 0) _exit(126);
  int in = setup.stdin_fd >= 0 ? setup.stdin_fd : open("/dev/null", O_RDONLY);
  int out = setup.stdout_fd >= 0 ? setup.stdout_fd
                                 : open(setup.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int err = open(setup.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // For a stdio caller, stdin_fd and stdout_fd are the same socket, so standard input and output
  // both become the caller's line.
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  // Closes every inherited descriptor above 2, including the originals just duplicated and the
  // harness's own pty and socket ends, so the door holds only what it was given.
  for (int fd = 3; fd < 1024; ++fd) close(fd);
  execve(argv[0], argv.data(), env.data());
  _exit(127);
}

}  // namespace

bool RunResult::screen_shows(const std::string& text) const {
  // The row number is counted from 1, so 0 can only mean that no row matched.
  return screen_row_of(text) != 0;
}

// The first matching row wins; rows are counted from 1.
int RunResult::screen_row_of(const std::string& text) const {
  for (size_t row = 0; row < screen.size(); ++row) {
    if (screen[row].find(text) != std::string::npos) return static_cast<int>(row) + 1;
  }
  return 0;
}

int RunResult::attribute(int row, int col) const {
  if (row < 1 || static_cast<size_t>(row) > colours.size()) return -1;
  const std::string& line = colours[static_cast<size_t>(row) - 1];
  // Each cell takes two hex digits, so column 3 reads characters 4 and 5 of the row; a row or
  // column past the dump gives -1.
  size_t at = static_cast<size_t>(col - 1) * 2;
  if (at + 2 > line.size()) return -1;
  return std::stoi(line.substr(at, 2), nullptr, 16);
}

int report_records(const std::string& report) {
  int records = 0;
  // Counts each point where a line begins with the record's heading; searching on from at + 1
  // counts every heading once.
  for (size_t at = report.find("\r\nUpload attempt for "); at != std::string::npos;
       at = report.find("\r\nUpload attempt for ", at + 1)) {
    ++records;
  }
  return records;
}

Board::Board() : Board(0) {}

Board::Board(size_t depth) {
  // mkdtemp fills in the six X's in place, which is why the template is a writable std::string.
  std::string templ = (fs::temp_directory_path() / "upsift-board-XXXXXX").string();
  if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  base_ = root_ = templ;
  // Adds directories until the root reaches `depth` characters. Each name is padded with 'x' to at
  // most 100 characters and just long enough to reach the depth, but it always gets at least one
  // 'x'. From a 24-character base with depth 300, the first two steps each add "/" plus 100
  // characters, bringing the root to 226.
  for (int level = 0; root_.size() < depth; ++level) {
    std::string name = "Sysop's Board " + std::to_string(level) + " \xC3\xA9t\xC3\xA9 ";
    name += std::string(
        std::min<size_t>(100, std::max(depth - root_.size(), name.size() + 1)) - name.size(), 'x');
    root_ += "/" + name;
  }
  for (const char* dir : {"c/KORVANE/UPSIFT", "c/BBS", "c/PCB", "c/UP", "d"}) {
    fs::create_directories(host(dir));
  }
  // These are defaults that a test may change or extend before run, which writes them out as
  // KORVANE.INI.
  ini = {
      "REM The harness board",
      "BBS NAME=Harness Test Board",
      "BBS TYPE=GAP",
      "NODES=1",
      "NODE1=C:\\BBS\\DOOR.SYS",
      "JUNK DIRECTORY=C:\\JUNK\\",
      "OLD FILE DATE=01/80",
      "UPSIFT WORK DRIVE=D",
      "SKIP TEST LEVEL=100",
      "BAD FILES=MOVE",
      "DUPE CHECK BATCH FILE=NONE",
  };
  // Every board starts with a default DOOR.SYS caller; a test may replace the file, or point NODE1
  // elsewhere with pcboard_sys.
  door_sys(Caller{});
}

Board::~Board() {
  std::error_code ec;
  // Removing the temporary base takes the whole nested root with it. Errors are swallowed, so a
  // destructor never throws.
  fs::remove_all(base_, ec);
}

void Board::write(const std::string& rel, const std::string& bytes) const {
  fs::path path = host(rel);
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Board::read(const std::string& rel) const {
  std::ifstream in(host(rel), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Board::exists(const std::string& rel) const {
  return fs::exists(host(rel));
}

void Board::door_sys(const Caller& caller) {
  // Lines the board does not set stay "0"; the file always has 52 lines.
  std::vector<std::string> lines(52, "0");
  lines[0] = caller.remote ? "COM1:" : "COM0:";
  lines[1] = "19200";
  lines[2] = "8";
  lines[3] = "1";
  lines[4] = "N";
  lines[9] = caller.name;
  lines[10] = "TESTVILLE";
  lines[14] = std::to_string(caller.security_level);
  lines[15] = "5";
  lines[18] = "60";
  lines[19] = caller.ansi ? "GR" : "NG";
  lines[27] = "3";
  lines[28] = "4";
  lines[32] = "C:\\BBS";
  lines[34] = "FRED BLOGGS";
  lines[40] = "15";
  write("c/BBS/DOOR.SYS", join_crlf(lines));
}

void Board::pcboard_sys(const Caller& caller) {
  // A fixed 128-byte record filled with blanks, and a 258-byte user record filled with zero bytes,
  // with 16-bit numbers stored little-endian at fixed offsets.
  std::string record(128, ' ');
  record[11] = caller.ansi ? 'Y' : 'N';
  put_text(record, 13, caller.remote ? "19200" : "Local", 5);
  put_text(record, 18, caller.remote ? "19200" : "Local", 5);
  put_text(record, 84, caller.name, 25);
  put_le16(record, 109, 60);
  record[125] = caller.remote ? '1' : '0';
  write("c/PCB/PCBOARD.SYS", record);
  std::string user(258, '\0');
  put_le16(user, 145, caller.security_level);
  put_le16(user, 147, 5);
  put_le16(user, 150, 3);
  put_le16(user, 152, 4);
  write("c/PCB/USERS.SYS", user);
  // Appended after the default NODE1 line, so it overrides it, since the later line wins.
  ini.push_back("NODE1=C:\\PCB\\PCBOARD.SYS");
}

std::string Board::archive(const std::vector<std::string>& command,
                           const std::vector<std::pair<std::string, std::string>>& members,
                           const std::string& name) {
  std::string stage = host("stage-" + name);
  fs::create_directories(stage);
  // Made inside the stage under a short name, then moved: arj refuses the long paths of a
  // deep board.
  const std::string packed = "PACKED" + name.substr(std::min(name.rfind('.'), name.size()));
  std::vector<std::string> argv = command;
  argv.push_back(packed);
  for (const auto& [member, contents] : members) {
    std::ofstream(stage + "/" + member, std::ios::binary) << contents;
    argv.push_back(member);
  }
  PosixProcessRunner runner;
  ProcessOptions options;
  options.cwd = stage;
  options.time_limit = 60;
  // The archiver runs inside the stage with the member names as relative paths, so the archive
  // holds bare member names.
  ProcessResult result = runner.run(argv, options);
  // The archive is moved into C:\UP only on success; the stage is removed either way before a
  // failure is reported with the tool's output.
  if (result.started && result.exit_code == 0)
    fs::rename(stage + "/" + packed, host("c/UP/" + name));
  fs::remove_all(stage);
  if (!result.started || result.exit_code != 0) {
    throw std::runtime_error("archiver failed: " + argv[0] + ": " + result.output);
  }
  return host("c/UP/" + name);
}

std::string Board::zip(const std::string& name,
                       const std::vector<std::pair<std::string, std::string>>& members) {
  return archive({"zip", "-q", "-X"}, members, name);
}

std::string Board::arj(const std::string& name,
                       const std::vector<std::pair<std::string, std::string>>& members) {
  return archive({"arj", "a", "-y"}, members, name);
}

void Board::damage(const std::string& rel, size_t from, size_t count) const {
  std::string bytes = read(rel);
  // Each byte in the range is inverted, and the range is clipped at the end of the file; a start
  // past the end rewrites the file unchanged.
  for (size_t i = from; i < from + count && i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(~bytes[i]);
  write(rel, bytes);
}

void Board::write_config(const std::string& com1, bool mirror) const {
  std::ostringstream toml;
  toml << "[drives]\nC = \"" << host("c") << "\"\nD = \"" << host("d") << "\"\n\n"
       << "[tools]\ntime_limit = 60\n";
  // Lines in `tools` must come right after the [tools] header; any later line would fall into
  // whichever table was opened last.
  for (const std::string& line : tools) toml << line << "\n";
  toml << "\n[tools.programs]\n";
  for (const std::string& line : programs) toml << line << "\n";
  toml << "\n[tools.host]\n";
  for (const std::string& line : host_tools) toml << line << "\n";
  toml << "\n[serial]\ncom1 = \"" << com1 << "\"\nfossil = \"stdio\"\n";
  for (const std::string& line : serial) toml << line << "\n";
  toml << "\n[screen]\nmirror = \"" << (mirror ? "auto" : "off") << "\"\ndump = \""
       << host("screen.dump") << "\"\n\n"
       << "[keyboard]\nsource = \"none\"\n\n[timing]\npause_scale = 0\n";
  // Written after [timing], so a tail without a table header of its own would end up inside
  // [timing].
  for (const std::string& line : toml_tail) toml << line << "\n";
  write("upsift.toml", toml.str());
}

RunResult Board::run(const RunOptions& options) {
  RunResult result;
  int caller_fd = -1, child_end = -1, pty_slave = -1;
  std::string com1 = "/dev/null";
  // With a pty, the door opens the slave by name as COM1. Raw mode keeps echo and CR/LF
  // translation from changing the bytes either way.
  if (options.line == CallerLine::Pty) {
    if (openpty(&caller_fd, &pty_slave, nullptr, nullptr, nullptr) != 0) {
      throw std::runtime_error("openpty failed");
    }
    termios raw{};
    tcgetattr(pty_slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(pty_slave, TCSANOW, &raw);
    com1 = ttyname(pty_slave);
  } else if (options.line == CallerLine::Stdio) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) throw std::runtime_error("socketpair");
    caller_fd = pair[0];
    child_end = pair[1];
  }
  int sysop_fd = -1, sysop_slave = -1;
  std::string sysop_tty;
  // The sysop pty is 80 by 25 and becomes the door's controlling terminal. Its master is read
  // without blocking in the loop below.
  if (options.sysop_terminal) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&sysop_fd, &sysop_slave, nullptr, nullptr, &size) != 0) {
      throw std::runtime_error("openpty failed");
    }
    termios raw{};
    tcgetattr(sysop_slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(sysop_slave, TCSANOW, &raw);
    sysop_tty = ttyname(sysop_slave);
    set_nonblocking(sysop_fd);
  }
  // The config, KORVANE.INI and dump are prepared anew on each run, so changes made to the board's
  // lists after construction take effect. The old dump is removed so a run that writes none cannot
  // be read with a stale screen.
  write_config(com1, options.sysop_terminal);
  write("c/KORVANE/KORVANE.INI", join_crlf(ini));
  std::error_code ec;
  fs::remove(host("screen.dump"), ec);

  ChildSetup setup;
  setup.cwd = host("c");
  setup.stdin_fd = child_end;
  setup.stdout_fd = child_end;
  setup.out_path = host("stdout.txt");
  setup.err_path = host("stderr.txt");
  setup.controlling_terminal = sysop_tty;
  setup.argv.push_back(std::string(UPSIFT_BINARY_DIR) + "/upsift");
  for (const std::string& a : options.args) setup.argv.push_back(a);
  const char* path = getenv("PATH");
  // The door gets a minimal environment: PATH, with a fallback when it is unset, TZ when the
  // harness has one so local times agree, and the test's own extras.
  setup.env = {"PATH=" + std::string(path ? path : "/usr/bin:/bin"),
               "KORVANE=C:\\KORVANE\\KORVANE.INI", "UPSIFT_CONFIG=" + host("upsift.toml")};
  if (const char* tz = getenv("TZ")) setup.env.push_back("TZ=" + std::string(tz));
  for (const std::string& variable : environment) setup.env.push_back(variable);
  pid_t pid = start_child(setup);
  // The parent drops its copy of the child's socket end, so the door's exit shows the caller's
  // side an end of file.
  if (child_end >= 0) close(child_end);
  if (caller_fd >= 0) set_nonblocking(caller_fd);

  auto started = std::chrono::steady_clock::now();
  auto deadline = started + std::chrono::seconds(120);
  std::string hang_up_when = options.hang_up_when;
  std::optional<std::chrono::steady_clock::time_point> signalled;
  bool started_child = pid > 0;
  const std::string fork_error =
      started_child ? "" : std::string("fork failed: ") + std::strerror(errno);
  while (started_child) {
    // A short wait: the loop also times the run and samples the door's memory.
    if (caller_fd >= 0) {
      pollfd p{caller_fd, POLLIN, 0};
      // A wake-up without POLLIN is a hang-up; poll would then return at once each pass, so a
      // short sleep keeps the loop from spinning.
      if (poll(&p, 1, 1) > 0 && (p.revents & POLLIN)) {
        read_available(caller_fd, result.caller);
      } else if (p.revents != 0) {
        usleep(1000);  // hang-up with nothing to read: wait for the child
      }
    } else {
      usleep(1000);
    }
    // Sampled on each pass because /proc holds the door's figure only while it runs; once it is
    // gone the sample is 0, and the max keeps the last figure read.
    result.peak_rss_kb = std::max(result.peak_rss_kb, resident_peak_kb(pid));
    if (sysop_fd >= 0) read_available(sysop_fd, result.sysop);
    // With a signal chosen, the trigger file sends it and clears hang_up_when, so the hang-up
    // branch below never runs for that run.
    if (!hang_up_when.empty() && options.signal != 0 && fs::exists(hang_up_when)) {
      kill(pid, options.signal);
      signalled = std::chrono::steady_clock::now();
      hang_up_when.clear();
    }
    if (!hang_up_when.empty() && fs::exists(hang_up_when)) {
      // Drains first so bytes the door had already written are kept. Closing both the master and
      // the harness's slave copy then hangs up the door's line.
      drain(caller_fd, result.caller);
      drain(sysop_fd, result.sysop);
      result.sysop_at_hang_up = result.sysop;
      close(caller_fd);
      caller_fd = -1;
      if (pty_slave >= 0) close(pty_slave);
      pty_slave = -1;
      hang_up_when.clear();
    }
    int status = 0;
    rusage usage{};
    // rusage from wait4 covers the door and the children it waited for, so ru_maxrss is the
    // largest of them, unlike the VmHWM samples.
    if (wait4(pid, &status, WNOHANG, &usage) == pid) {
      result.seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      if (signalled) {
        result.seconds_after_signal =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - *signalled).count();
      }
      result.peak_rss_with_tools_kb = usage.ru_maxrss;
      result.cpu_seconds =
          static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
      if (caller_fd >= 0) read_available(caller_fd, result.caller);
      drain(sysop_fd, result.sysop);
      // A death by signal is reported as 128 plus the signal, so SIGTERM (15) gives 143.
      result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    // After 120 s the door is killed and reaped, and exit_code stays -1.
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
  }
  if (caller_fd >= 0) close(caller_fd);
  if (pty_slave >= 0) close(pty_slave);
  if (sysop_fd >= 0) close(sysop_fd);
  if (sysop_slave >= 0) close(sysop_slave);

  // When fork failed, the fork error replaces stderr.txt, which no door wrote.
  result.errors = fork_error.empty() ? read("stderr.txt") : fork_error;
  std::istringstream dump(read("screen.dump"));
  std::string line;
  // The first 25 dump lines are the screen text; every line after them goes to colours.
  while (std::getline(dump, line)) {
    (result.screen.size() < 25 ? result.screen : result.colours).push_back(line);
  }
  return result;
}

std::string diagnostics(const RunResult& r) {
  // The colour rows and caller bytes are left out; only the exit code, standard error and screen
  // text are shown.
  std::string text =
      "exit " + std::to_string(r.exit_code) + "\nstderr: " + r.errors + "\nscreen:\n";
  for (const std::string& row : r.screen) text += row + "\n";
  return text;
}

bool has(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

}  // namespace upsift::whole_run
