// What a check costs beyond its tools, measured on whole runs of the real door (pauses 0,
// integrity test, nested-archive search and virus scan with ClamAV and a small test
// database), printed as one table; nothing is checked against a goal.
//
// - Whole runs on a 1 MB and a 30 MB upload of each format against the least tool work for
//   the same checks written out as plain commands: the integrity test, an extraction of only
//   the nested-archive members, one full extraction, the scanner over it, and removing it.
//   Wall time first; then the CPU time of the door with its tools against that of the
//   tools with the benchmark that ran them, which other work on the machine moves less.
// - The door's own CPU time per run: a probe loaded into the door (bench/probe) reads
//   getrusage(RUSAGE_SELF) as the door exits, which counts the door's threads and not the
//   tools it reaped. Beside it, the least-work script's own CPU time (making its directories,
//   starting the same tools, removing the same unpacked files).
// - Peak resident memory of the door (the same probe's VmHWM) over upload sizes and member
//   counts, and the check time against the member count (there without the scan).
// - Many nodes checking infected uploads at once on one board: total wall time against one
//   node's time x nodes / cores, and every ERRORS.RPT record whole and present; the same
//   for as many copies of the plain commands at once, for what the machine itself loses.
//
// `--quick` (the default) keeps to a few minutes on two cores; `--full` runs the sizes of
// the goals (uploads up to 1 GB, 50,000 members, 32 nodes of 30 MB).
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "board.h"
#include "content_fixtures.h"
#include "platform/host/process.h"

namespace upsift::whole_run {
namespace {

namespace fs = std::filesystem;

struct Settings {
  bool full = false;
  int runs = 5;
  std::vector<int> sizes_mb = {1, 30};
  std::vector<long> memory_sizes_kb = {1, 1024, 100 * 1024};
  std::vector<int> member_counts = {2500, 5000, 10000, 20000};
  int nodes = 8;
  int node_upload_mb = 10;
};

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string megabytes(double bytes) {
  char text[32];
  if (bytes < 1e6) {
    std::snprintf(text, sizeof text, "%.0f KB", bytes / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.0f MB", bytes / 1e6);
  }
  return text;
}

// --- The table ----------------------------------------------------------------------------

void row(const std::string& what, const std::string& which, const std::string& upsift,
         const std::string& least, const std::string& ratio, const std::string& goal) {
  std::printf("%-26s %-22s %11s %11s %8s %9s\n", what.c_str(), which.c_str(), upsift.c_str(),
              least.c_str(), ratio.c_str(), goal.c_str());
  std::fflush(stdout);
}

std::string fmt(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// --- One board with the checks on, and the probe in the door --------------------------------

struct Probe {
  double cpu_ms = 0;  // user + system of the door itself
  long peak_kb = 0;   // the door's own peak resident memory
  bool read = false;
};

class BenchBoard {
 public:
  explicit BenchBoard(bool scan = true) : probe_file_(board.host("rusage.txt")) {
    if (scan) {
      board.ini.push_back("VIRUS TESTER=SCAN");
      board.host_tools.push_back(clamscan_with_test_database(board));
    }
    board.environment = {"LD_PRELOAD=" UPSIFT_BENCH_PROBE, "UPSIFT_BENCH_RUSAGE=" + probe_file_};
  }

  // A whole local run on C:\UP\<name>; the door's wall time, CPU time and peak memory.
  RunResult run(const std::string& name, Probe& probe, int expected_exit = 0) {
    fs::remove(probe_file_);
    RunResult r = board.run({CallerLine::Local, {"NODE=1", "FILE=C:\\UP\\" + name, "LOCAL"}, ""});
    if (r.exit_code != expected_exit) {
      std::fprintf(stderr, "upsift ended with %d on %s:\n%s\n", r.exit_code, name.c_str(),
                   diagnostics(r).c_str());
    }
    probe = {};
    std::ifstream in(probe_file_);
    long long user_us = 0, system_us = 0;
    if (in >> user_us >> system_us >> probe.peak_kb) {
      probe.cpu_ms = static_cast<double>(user_us + system_us) / 1e3;
      probe.read = true;
    }
    return r;
  }

  std::string database() const { return board.host("clamav"); }

  Board board;

 private:
  std::string probe_file_;
};

std::vector<DatedMember> noise_members(int count, size_t each, unsigned seed) {
  std::vector<DatedMember> members;
  char name[32];
  for (int i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "F%05d.BIN", i);
    members.push_back({name, noise(each, seed + static_cast<unsigned>(i))});
  }
  return members;
}

// --- The least tool work for the same checks --------------------------------------------------

// The commands a plain script needs for the checks on an upload of this format: test it,
// take out only the nested archives (none here), extract it once, scan that, remove it.
std::vector<std::vector<std::string>> least_work(const std::string& ext, const std::string& archive,
                                                 const std::string& nested_dir,
                                                 const std::string& all_dir,
                                                 const std::string& database) {
  const std::vector<std::string> scan = {
      "clamscan", "--database=" + database, "--no-summary", "-r", "--", all_dir};
  if (ext == "ZIP") {
    return {{"unzip", "-tqq", archive},
            {"unzip", "-o", "-j", "-qq", "-C", archive, "*.zip", "*.arj", "*.lzh", "*.arc", "-d",
             nested_dir},
            {"unzip", "-o", "-j", "-qq", archive, "-d", all_dir},
            scan};
  }
  if (ext == "ARJ") {
    return {{"arj", "t", "-y", archive},
            {"arj", "e", "-y", archive, "*.ZIP", "*.ARJ", "*.LZH", "*.ARC", nested_dir + "/"},
            {"arj", "e", "-y", archive, all_dir + "/"},
            scan};
  }
  if (ext == "LZH") {
    // lhasa matches no upper-case pattern: a script lists the members to find nested ones.
    return {{"lha", "t", archive},
            {"lha", "l", archive},
            {"lha", "xif", "w=" + all_dir, archive},
            scan};
  }
  // ARC: nomarch tests, lists and extracts (into the current directory).
  return {{"nomarch", "-t", archive}, {"nomarch", "-lU", archive}, {"nomarch", archive}, scan};
}

struct Cost {
  double wall = 0;    // seconds
  double cpu = 0;     // user + system seconds of every process involved
  double own_ms = 0;  // the script's own CPU outside its tools: directories, starting, removing
};

// The plain commands, run one after another by a child of the benchmark in a session of
// its own, as the harness runs the door: with the scheduler's automatic grouping by
// session, a script sharing the benchmark's session would compete with whatever else runs
// in it while the door had a group to itself. The wall time is the child's, from start to
// end; the CPU time is the child's and every tool's it reaped (wait4), as for the door.
struct LeastRun {
  pid_t pid = -1;
  int own_fd = -1;  // the script's own CPU time comes back through it
  std::chrono::steady_clock::time_point start;
};

// Starts the plain commands in a directory of their own (`place`, below the board), so
// several can run at once.
LeastRun start_least_work(const std::string& ext, const std::string& archive, BenchBoard& b,
                          const std::string& place = "least") {
  const std::string least_dir = b.board.host(place);
  const std::string nested = least_dir + "/nested", all = least_dir + "/all";
  fs::remove_all(least_dir);
  auto commands = least_work(ext, archive, nested, all, b.database());
  for (auto& argv : commands) {
    if (argv[0] == "lha" && argv[1] == "xif") {
      argv[1] = "xif" + argv[2];  // lhasa wants w=DIR attached to the command letters
      argv.erase(argv.begin() + 2);
    }
  }
  int own[2];
  if (pipe(own) != 0) own[0] = own[1] = -1;
  std::fflush(nullptr);
  LeastRun run;
  run.start = std::chrono::steady_clock::now();
  run.pid = fork();
  if (run.pid == 0) {
    close(own[0]);
    setsid();
    // The script makes its own directories, as the door makes its work directory.
    fs::create_directories(nested);
    fs::create_directories(all);
    PosixProcessRunner runner;
    int failures = 0;
    for (const auto& argv : commands) {
      ProcessOptions options;
      options.time_limit = 600;
      if (argv[0] == "nomarch" && argv.size() == 2) options.cwd = all;
      ProcessResult result = runner.run(argv, options);
      // The nested-member extraction finds nothing: unzip says so with 11, arj with 1; the
      // scanner answers 1 when it finds the test virus the many-nodes uploads carry.
      const bool answered = (argv[0] == "unzip" && result.exit_code == 11) ||
                            (argv[0] == "arj" && argv[1] == "e" && result.exit_code == 1) ||
                            (argv[0] == "clamscan" && result.exit_code == 1);
      if (!result.started || (result.exit_code != 0 && !answered)) {
        std::fprintf(stderr, "least work: %s %s ended with %d\n", argv[0].c_str(), argv[1].c_str(),
                     result.exit_code);
        ++failures;
      }
    }
    std::error_code ec;
    fs::remove_all(least_dir, ec);
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    const long long own_us = (self.ru_utime.tv_sec + self.ru_stime.tv_sec) * 1000000LL +
                             self.ru_utime.tv_usec + self.ru_stime.tv_usec;
    [[maybe_unused]] ssize_t n = write(own[1], &own_us, sizeof own_us);
    std::fflush(nullptr);
    _exit(failures == 0 ? 0 : 1);
  }
  close(own[1]);
  run.own_fd = own[0];
  return run;
}

Cost finish_least_work(LeastRun& run) {
  long long own_us = -1;
  if (read(run.own_fd, &own_us, sizeof own_us) != static_cast<ssize_t>(sizeof own_us)) own_us = -1;
  close(run.own_fd);
  Cost cost;
  cost.own_ms = static_cast<double>(own_us) / 1e3;
  int status = 0;
  rusage usage{};
  if (run.pid < 0 || wait4(run.pid, &status, 0, &usage) != run.pid) {
    std::fprintf(stderr, "least work: could not run\n");
    return cost;
  }
  cost.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - run.start).count();
  cost.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
             static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  return cost;
}

Cost run_least_work(const std::string& ext, const std::string& archive, BenchBoard& b) {
  LeastRun run = start_least_work(ext, archive, b);
  return finish_least_work(run);
}

// --- Whole runs per format and size -----------------------------------------------------------

long g_peak_kb = 0;

void whole_runs(const Settings& settings) {
  for (int mb : settings.sizes_mb) {
    for (const std::string ext : {"ZIP", "ARJ", "LZH", "ARC"}) {
      BenchBoard b;
      const int members = mb >= 10 ? 60 : 20;
      const size_t each = static_cast<size_t>(mb) * 1000 * 1000 / members;
      const std::string name = "BENCH." + ext;
      make_archive(b.board, "c/UP/" + name, noise_members(members, each, 1));
      const std::string path = b.board.host("c/UP/" + name);
      const std::string pristine = b.board.host("pristine." + ext);
      fs::copy_file(path, pristine);
      std::vector<double> door, least, door_all_cpu, least_cpu, cpu, least_own;
      long peak = 0;
      Probe probe;
      b.run(name, probe);  // warm the page cache and the tools
      run_least_work(ext, path, b);
      auto least_run = [&] {
        const Cost cost = run_least_work(ext, path, b);
        least.push_back(cost.wall);
        least_cpu.push_back(cost.cpu);
        if (cost.own_ms >= 0) least_own.push_back(cost.own_ms);
      };
      for (int i = 0; i < settings.runs; ++i) {
        // Alternate which goes first, so neither always meets a cache the other warmed.
        if (i % 2 == 1) least_run();
        RunResult r = b.run(name, probe);
        door.push_back(r.seconds);
        door_all_cpu.push_back(r.cpu_seconds);
        if (probe.read) cpu.push_back(probe.cpu_ms);
        peak = std::max(peak, probe.peak_kb);
        if (i % 2 == 0) least_run();
        if (!fs::exists(path) || fs::file_size(path) != fs::file_size(pristine)) {
          fs::remove(path);
          fs::copy_file(pristine, path);
        }
      }
      g_peak_kb = std::max(g_peak_kb, peak);
      const std::string which = ext + " " + megabytes(static_cast<double>(fs::file_size(path))) +
                                ", " + std::to_string(members) + " members";
      const double d = median(door), l = median(least);
      row("whole run, wall", which, fmt("%.1f ms", d * 1e3), fmt("%.1f ms", l * 1e3),
          fmt("%.3f", d / l), mb >= 10 ? "<=1.05" : "<=1.15");
      const double dc = median(door_all_cpu), lc = median(least_cpu);
      row("  CPU, door and tools", which, fmt("%.1f ms", dc * 1e3), fmt("%.1f ms", lc * 1e3),
          fmt("%.3f", dc / lc), "");
      // Beside it the script's own: its directories made, the same tools started and the
      // same files removed, which is work outside the tools that any program doing these
      // checks pays.
      row("  door's own CPU", which, cpu.empty() ? "n/a" : fmt("%.2f ms", median(cpu)),
          least_own.empty() ? "n/a" : fmt("%.2f ms", median(least_own)), "", "<=3 ms");
      row("  door's peak memory", which, fmt("%.2f MiB", static_cast<double>(peak) / 1024.0), "",
          "", "<=6 MiB");
    }
  }
}

// The door with no tool to run (a plain file, no scan): start-up, reading the INI and the
// drop file, drawing, the reports and the work directory, and nothing else.
void plain_run(const Settings& settings) {
  BenchBoard b(false);
  b.board.write("c/UP/TOOL.EXE", "MZ" + noise(3000, 5));
  std::vector<double> cpu, wall;
  long peak = 0;
  Probe probe;
  b.run("TOOL.EXE", probe);
  for (int i = 0; i < settings.runs * 2; ++i) {
    RunResult r = b.run("TOOL.EXE", probe);
    wall.push_back(r.seconds);
    if (probe.read) cpu.push_back(probe.cpu_ms);
    peak = std::max(peak, probe.peak_kb);
  }
  g_peak_kb = std::max(g_peak_kb, peak);
  const std::string which = "3 KB EXE, no tool";
  row("door's own CPU", which, cpu.empty() ? "n/a" : fmt("%.2f ms", median(cpu)), "", "", "<=3 ms");
  row("  whole run, wall", which, fmt("%.1f ms", median(wall) * 1e3), "", "", "");
  row("  door's peak memory", which, fmt("%.2f MiB", static_cast<double>(peak) / 1024.0), "", "",
      "<=6 MiB");
}

// --- Peak memory over upload sizes, and time and memory against the member count ------------

void memory_over_sizes(const Settings& settings) {
  for (long kb : settings.memory_sizes_kb) {
    BenchBoard b;
    const int members = kb < 64 ? 1 : kb < 10 * 1024 ? 10 : 100;
    const size_t each = static_cast<size_t>(kb) * 1024 / static_cast<size_t>(members);
    make_archive(b.board, "c/UP/SIZE.ZIP", noise_members(members, each, 7));
    Probe probe;
    RunResult r = b.run("SIZE.ZIP", probe);
    g_peak_kb = std::max(g_peak_kb, probe.peak_kb);
    const std::string which =
        megabytes(static_cast<double>(fs::file_size(b.board.host("c/UP/SIZE.ZIP")))) + " ZIP, " +
        std::to_string(members) + " members";
    row("door's peak memory", which, fmt("%.2f MiB", static_cast<double>(probe.peak_kb) / 1024.0),
        "", "", "<=6 MiB");
    row("  whole run, wall", which, fmt("%.2f s", r.seconds), "", "", "");
  }
}

// Without the virus scan: ClamAV takes about 3 ms a file, which would hide the door's own
// growth with the member count behind the scanner's.
void member_counts(const Settings& settings) {
  double first_per_member = 0;
  for (int count : settings.member_counts) {
    BenchBoard b(false);
    std::vector<DatedMember> members;
    char name[32];
    for (int i = 0; i < count; ++i) {
      std::snprintf(name, sizeof name, "F%05d.TXT", i);
      members.push_back({name, "member " + std::to_string(i) + "\r\n"});
    }
    make_archive(b.board, "c/UP/MANY.ZIP", members);
    Probe probe;
    RunResult r = b.run("MANY.ZIP", probe);
    g_peak_kb = std::max(g_peak_kb, probe.peak_kb);
    const double per_member = r.seconds / count;
    if (first_per_member == 0) first_per_member = per_member;
    const std::string which = "ZIP, " + std::to_string(count) + " members";
    row("check time, no scan", which, fmt("%.2f s", r.seconds), "",
        fmt("x%.2f", per_member / first_per_member), "~x1.00");
    row("  door's own CPU", which, fmt("%.0f ms", probe.cpu_ms), "", "", "");
    row("  door's peak memory", which, fmt("%.2f MiB", static_cast<double>(probe.peak_kb) / 1024.0),
        "", "", "<=6 MiB");
  }
}

// --- Many nodes at once -----------------------------------------------------------------------

pid_t start_door(Board& board, int node, const std::string& upload) {
  const std::string err_path = board.host("node" + std::to_string(node) + ".err");
  std::vector<std::string> args = {std::string(UPSIFT_BINARY_DIR) + "/upsift",
                                   "NODE=" + std::to_string(node), "FILE=C:\\UP\\" + upload,
                                   "LOCAL"};
  const char* path = getenv("PATH");
  std::vector<std::string> env = {"PATH=" + std::string(path ? path : "/usr/bin:/bin"),
                                  "KORVANE=C:\\KORVANE\\KORVANE.INI",
                                  "UPSIFT_CONFIG=" + board.host("upsift.toml")};
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string cwd = board.host("c");
  pid_t pid = fork();
  if (pid != 0) return pid;
  setsid();
  if (chdir(cwd.c_str()) != 0) _exit(126);
  int null = open("/dev/null", O_RDWR);
  int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(null, 0);
  dup2(null, 1);
  dup2(err >= 0 ? err : null, 2);
  execve(argv[0], argv.data(), envp.data());
  _exit(127);
}

std::string upload_name(int node) {
  return std::string(node < 10 ? "NODE0" : "NODE") + std::to_string(node) + ".ZIP";
}

// Every record four whole lines, each upload's records all there: `per_node` for each node.
bool report_whole(const std::string& report, int nodes, int per_node) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < report.size();) {
    size_t end = report.find("\r\n", start);
    if (end == std::string::npos) return false;  // a cut record
    lines.push_back(report.substr(start, end - start));
    start = end + 2;
  }
  if (lines.size() % 4 != 0) return false;
  std::map<std::string, int> per_upload;
  for (size_t i = 0; i < lines.size(); i += 4) {
    if (lines[i].rfind("John Smith on ", 0) != 0 ||
        lines[i + 1].rfind("Upload attempt for C:\\UP\\NODE", 0) != 0 || lines[i + 3] != " ") {
      return false;
    }
    ++per_upload[lines[i + 1]];
  }
  if (static_cast<int>(per_upload.size()) != nodes) return false;
  for (const auto& [upload, count] : per_upload) {
    if (count != per_node) return false;
  }
  return true;
}

void many_nodes(const Settings& settings) {
  const int nodes = settings.nodes;
  BenchBoard b;
  Board& board = b.board;
  board.environment.clear();
  for (auto& line : board.ini) {
    if (line.rfind("NODES=", 0) == 0) line = "NODES=" + std::to_string(nodes);
  }
  for (int node = 1; node <= nodes; ++node) {
    const std::string dir = "c/BBS/NODE" + std::to_string(node);
    board.ini.push_back("NODE" + std::to_string(node) + "=C:\\BBS\\NODE" + std::to_string(node) +
                        "\\DOOR.SYS");
    // The BBS writes each node's own number into the node's DOOR.SYS (its fourth line).
    std::string door_sys = board.read("c/BBS/DOOR.SYS");
    size_t line = 0;
    for (int i = 0; i < 3; ++i) line = door_sys.find("\r\n", line) + 2;
    door_sys.replace(line, door_sys.find("\r\n", line) - line, std::to_string(node));
    board.write(dir + "/DOOR.SYS", door_sys);
  }
  // Each upload carries the test virus, so every node does the whole check (test, nested
  // search, extraction, scan) before it fails and writes its records.
  auto members = noise_members(60, static_cast<size_t>(settings.node_upload_mb) * 1000000 / 60, 3);
  members.push_back({"EICAR.COM", eicar()});
  make_archive(board, "c/UP/FAILING.ZIP", members);
  members.clear();
  const size_t size = fs::file_size(board.host("c/UP/FAILING.ZIP"));
  auto lay_out = [&](int node) {
    fs::copy_file(board.host("c/UP/FAILING.ZIP"), board.host("c/UP/" + upload_name(node)),
                  fs::copy_options::overwrite_existing);
  };
  auto clear_junk = [&] { fs::remove_all(board.host("c/JUNK")); };

  // One node alone (the first run also writes the board's configuration and INI).
  std::vector<double> alone;
  int per_node = 0;
  for (int i = 0; i < 3; ++i) {
    clear_junk();
    lay_out(1);
    Probe probe;
    RunResult r = b.run(upload_name(1), probe, 1);
    alone.push_back(r.seconds);
    per_node = report_records(board.read("c/JUNK/ERRORS.RPT"));
  }
  clear_junk();
  for (int node = 1; node <= nodes; ++node) lay_out(node);
  sync();
  auto start = std::chrono::steady_clock::now();
  std::vector<pid_t> pids;
  for (int node = 1; node <= nodes; ++node)
    pids.push_back(start_door(board, node, upload_name(node)));
  int failed = 0;
  for (pid_t pid : pids) {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 1) {
      ++failed;
      std::fprintf(stderr, "a node ended with status %d\n", status);
    }
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const double one = median(alone);
  const double expected = one * nodes / std::min<unsigned>(cores, static_cast<unsigned>(nodes));
  const std::string which = std::to_string(nodes) + " x " + megabytes(static_cast<double>(size)) +
                            " ZIP, " + std::to_string(cores) + " cores";
  row("nodes at once, wall", which, fmt("%.2f s", wall), fmt("%.2f s", expected),
      fmt("%.3f", wall / expected), "<=1.1");
  row("  one node alone", which, fmt("%.2f s", one), "", "", "");
  const std::string report = board.read("c/JUNK/ERRORS.RPT");

  // The same measure for the plain commands (test, nested search, extraction, scan), to
  // tell what the machine itself loses with this many at once (caches, the disk, the
  // scheduler) from what the door adds.
  std::vector<double> least_alone;
  for (int i = 0; i < 3; ++i) {
    LeastRun run = start_least_work("ZIP", board.host("c/UP/FAILING.ZIP"), b);
    least_alone.push_back(finish_least_work(run).wall);
  }
  for (int node = 1; node <= nodes; ++node) lay_out(node);
  sync();
  auto least_start = std::chrono::steady_clock::now();
  std::vector<LeastRun> runs;
  for (int node = 1; node <= nodes; ++node) {
    runs.push_back(start_least_work("ZIP", board.host("c/UP/" + upload_name(node)), b,
                                    "least" + std::to_string(node)));
  }
  for (LeastRun& run : runs) finish_least_work(run);
  const double least_wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - least_start).count();
  const double least_expected =
      median(least_alone) * nodes / std::min<unsigned>(cores, static_cast<unsigned>(nodes));
  row("  plain commands at once", which, fmt("%.2f s", least_wall), fmt("%.2f s", least_expected),
      fmt("%.3f", least_wall / least_expected), "");
  const bool whole = per_node > 0 && report_whole(report, nodes, per_node);
  row("  ERRORS.RPT records", which,
      std::to_string(report_records(report)) + " of " + std::to_string(nodes * per_node),
      whole ? "whole" : "BROKEN", failed == 0 ? "" : "exits!", "none lost");
  if (!whole || failed != 0) {
    for (int node = 1; node <= nodes; ++node) {
      const std::string err = board.read("node" + std::to_string(node) + ".err");
      if (!err.empty()) std::fprintf(stderr, "node %d: %s\n", node, err.substr(0, 400).c_str());
    }
    std::fprintf(stderr, "ERRORS.RPT:\n%s\n", report.c_str());
  }
}

}  // namespace
}  // namespace upsift::whole_run

int main(int argc, char** argv) {
  using namespace upsift::whole_run;
  Settings settings;
  std::string only;  // one section: plain, formats, sizes, members or nodes
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--full") {
      settings.full = true;
      settings.runs = 11;
      settings.memory_sizes_kb = {1, 1024, 100 * 1024, 1024 * 1024};
      settings.member_counts = {2500, 5000, 10000, 20000, 50000};
      settings.nodes = 32;
      settings.node_upload_mb = 30;
    } else if (arg == "--quick") {
    } else if (arg.rfind("--only=", 0) == 0) {
      only = arg.substr(7);
    } else {
      std::fprintf(stderr, "usage: %s [--quick | --full] [--only=SECTION]\n", argv[0]);
      return 2;
    }
  }
  std::printf("Upsift whole local runs: pauses 0, integrity test, nested search, virus scan.\n");
  std::printf("Medians of %d runs; least work = the same checks as plain tool commands.\n\n",
              settings.runs);
  row("measure", "upload", "upsift", "least work", "ratio", "goal");
  row("-------", "------", "------", "----------", "-----", "----");
  if (only.empty() || only == "plain") plain_run(settings);
  if (only.empty() || only == "formats") whole_runs(settings);
  if (only.empty() || only == "sizes") memory_over_sizes(settings);
  if (only.empty() || only == "members") member_counts(settings);
  if (only.empty() || only == "nodes") many_nodes(settings);
  if (g_peak_kb > 0) {  // the nodes section alone reads no probe
    row("door's peak memory, all", "every run above",
        fmt("%.2f MiB", static_cast<double>(g_peak_kb) / 1024.0), "", "", "<=6 MiB");
  }
  return 0;
}
