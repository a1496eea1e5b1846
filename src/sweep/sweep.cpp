// upsift-sweep's engine: lists the files, sets up the workers' private board areas, runs
// the door on each file, reads its verdict, carries out --apply and --describe, and keeps
// the report and the progress display.
#include "sweep/sweep.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <toml++/toml.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "door/korvane_ini.h"
#include "door/memory_text_reader.h"
#include "sweep/door_outcome.h"
#include "sweep/file_moves.h"
#include "sweep/sweep_report.h"
#include "terminal/colour_codes.h"

namespace upsift::sweep {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Counts the stop signals received. The handler only increments it, and the sweep loop reads it to
// stop starting new files and to say so once for each new request.
volatile sig_atomic_t g_stop_requests = 0;

// Incrementing rather than setting a flag lets a second Ctrl-C be told apart from the first, so
// sweep_all prints its stopping message again.
void on_stop_signal(int) {
  g_stop_requests = g_stop_requests + 1;
}

// Upper-cases ASCII letters only; other bytes, such as the UTF-8 of a file name, pass through
// unchanged.
std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Accepts digits only, and at most six of them, so std::stoi cannot overflow. The return value
// says whether the number lies within [low, high].
bool parse_int(const std::string& text, int low, int high, int& value) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::stoi(text);
  return value >= low && value <= high;
}

// KORVANE.INI: a key stands anywhere in its line in any case, REM lines are comments, the
// last line wins, trailing blanks are dropped.
std::string ini_value(const std::vector<std::string>& lines, const std::string& key) {
  std::string value;
  const std::string wanted = upper(key);
  for (const std::string& line : lines) {
    const std::string up = upper(line);
    if (up.rfind("REM", 0) == 0) continue;
    size_t at = up.find(wanted);
    if (at == std::string::npos) continue;
    value = line.substr(at + wanted.size());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.pop_back();
  }
  return value;
}

// The board's KORVANE.INI as the door reads it (an editor's byte-order mark dropped, so a
// first REM line stays a comment here too).
std::vector<std::string> ini_lines(const std::string& text) {
  MemoryTextReader reader(text);
  return read_ini_lines(reader);
}

// The host configuration's drives, by upper-case letter.
struct HostConfig {
  std::string path;  // "" = the defaults
  toml::table table;
  std::map<char, std::string> drives;
};

// Picks the first of these that is present: the given path, UPSIFT_CONFIG, then
// /etc/upsift/upsift.toml. With none of them, the table stays empty and the defaults apply. A
// drives table that is missing or empty maps only C to "/". Keys may be lower case, but each must
// be a single letter whose value is a string.
bool load_host_config(const std::string& given, HostConfig& config, std::string& error) {
  std::string path = given;
  if (path.empty()) {
    if (const char* env = getenv("UPSIFT_CONFIG"); env != nullptr && *env != '\0') {
      path = env;
    } else if (fs::exists("/etc/upsift/upsift.toml")) {
      path = "/etc/upsift/upsift.toml";
    }
  }
  config.path = path;
  if (!path.empty()) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
      error = path + ": the host configuration is not a regular file";
      return false;
    }
    try {
      config.table = toml::parse_file(path);
    } catch (const toml::parse_error& e) {
      std::ostringstream text;
      // The parse error names the file and the line it found the fault on, so a sysop can go
      // straight to the bad line.
      text << path << ":" << e.source().begin.line << ": " << e.description();
      error = text.str();
      return false;
    }
  }
  if (const toml::table* drives = config.table["drives"].as_table(); drives && !drives->empty()) {
    for (const auto& [key, value] : *drives) {
      std::string letter = upper(std::string(key.str()));
      const std::string* dir = value.as_string() ? &value.as_string()->get() : nullptr;
      if (letter.size() != 1 || dir == nullptr) {
        error =
            path + ": drives." + std::string(key.str()) + ": not a drive letter and a directory";
        return false;
      }
      config.drives[letter[0]] = *dir;
    }
  } else {
    config.drives['C'] = "/";
  }
  return true;
}

// A DOS path on the board's drives as a host path; names matched without regard to case.
std::optional<std::string> host_path_of(const HostConfig& config, const std::string& dos) {
  if (dos.size() < 2 || dos[1] != ':') return std::nullopt;
  auto drive = config.drives.find(upper(dos.substr(0, 1))[0]);
  if (drive == config.drives.end()) return std::nullopt;
  fs::path path = drive->second;
  std::istringstream parts(dos.substr(2));
  std::string part;
  while (std::getline(parts, part, '\\')) {
    if (part.empty()) continue;
    if (part == "." || part == "..") return std::nullopt;
    fs::path exact = path / part;
    std::error_code ec;
    if (fs::exists(exact, ec)) {
      path = exact;
      continue;
    }
    std::vector<std::string> matches;
    for (const auto& entry : fs::directory_iterator(path, ec)) {
      std::string name = entry.path().filename().string();
      if (upper(name) == upper(part)) matches.push_back(name);
    }
    std::sort(matches.begin(), matches.end());
    path /= matches.empty() ? part : matches.front();
  }
  return path.string();
}

// The door is taken to be the "upsift" beside this program's own executable. readlink does not add
// a NUL terminator, hence the buffer is one byte short and the terminator is set by hand. When the
// link cannot be read, the bare name "upsift" is returned.
std::string door_beside_self() {
  char self[4096];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return "upsift";
  self[length] = '\0';
  return (fs::path(self).parent_path() / "upsift").string();
}

// The four archive formats that format_of can return; only these get descriptions and UPDESC.
bool is_archive(const std::string& format) {
  return format == "ZIP" || format == "ARJ" || format == "LZH" || format == "ARC";
}

// Uses decimal units: 1,500,000 bytes give "1.5 MB", and anything under a megabyte is shown in
// whole kB, so 999 bytes give "1 kB".
std::string size_text(double bytes) {
  char buffer[32];
  if (bytes >= 1e9)
    std::snprintf(buffer, sizeof buffer, "%.1f GB", bytes / 1e9);
  else if (bytes >= 1e6)
    std::snprintf(buffer, sizeof buffer, "%.1f MB", bytes / 1e6);
  else
    std::snprintf(buffer, sizeof buffer, "%.0f kB", bytes / 1e3);
  return buffer;
}

// Rounds to whole seconds. 65.4 s gives "1:05"; 3725 s gives "1:02:05".
std::string duration_text(double seconds) {
  long s = static_cast<long>(seconds + 0.5);
  char buffer[32];
  if (s >= 3600)
    std::snprintf(buffer, sizeof buffer, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(buffer, sizeof buffer, "%ld:%02ld", s / 60, s % 60);
  return buffer;
}

struct Job {
  std::string path;
  long long size = 0;
};

// The state of one parallel slot. node is node_base_ + index - 1. pid is -1 while no door runs in
// it, which is how sweep_all finds a free slot.
struct Worker {
  int index = 0;  // from 1
  int node = 0;
  std::string dir;       // host: <root>/W<index>
  std::string dos_dir;   // Z:\W<index>
  std::string config;    // its upsift.toml
  std::string work_dir;  // host: <root>/UPWORK<node>
  pid_t pid = -1;
  Job job;
  std::string private_file;  // the copy's name in UP
  Clock::time_point started;
};

// Run once through run(): set_up lists the files and builds the private areas, sweep_all runs the
// doors and reports, and tear_down removes the temporary root.
class Sweep {
 public:
  Sweep(const SweepOptions& options, std::ostream& out, std::ostream& err)
      : o_(options), out_(out), err_(err) {}

  // The exit code is 2 when setup fails; otherwise it is whatever sweep_all returns. The earlier
  // signal handlers are put back on both paths.
  int run() {
    // Caught from the start: a Ctrl-C while the area is listed or the private areas are
    // made stops the sweep before its first file, and the temporary directory goes too.
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    struct sigaction old_int {
    }, old_term{}, old_hup{};
    g_stop_requests = 0;
    sigaction(SIGINT, &action, &old_int);
    sigaction(SIGTERM, &action, &old_term);
    sigaction(SIGHUP, &action, &old_hup);
    int code = set_up() ? sweep_all() : 2;
    tear_down();
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGTERM, &old_term, nullptr);
    sigaction(SIGHUP, &old_hup, nullptr);
    return code;
  }

  // tear_down clears root_, so the call in run() and this one cannot remove anything twice.
  ~Sweep() { tear_down(); }

 private:
  bool fail_setup(const std::string& message) {
    err_ << "upsift-sweep: " << message << "\n";
    return false;
  }

  // The order matters. The host configuration must be loaded before any DOS path in KORVANE.INI
  // can be mapped, and the report must be read before the pending list is built, so files it
  // already holds are skipped.
  bool set_up() {
    std::string error;
    door_ = o_.door.empty() ? door_beside_self() : o_.door;
    if (access(door_.c_str(), X_OK) != 0) return fail_setup("cannot run the door " + door_);
    if (!load_host_config(o_.config, config_, error)) return fail_setup(error);
    // KORVANE.INI
    std::string ini = o_.ini;
    if (ini.empty()) {
      const char* env = getenv("KORVANE");
      if (env == nullptr || *env == '\0')
        return fail_setup("KORVANE.INI not found: give --ini PATH or set KORVANE");
      ini = env;
    }
    // A path that does not start with '/' is taken as a DOS path on the board's drives.
    if (ini[0] != '/') {
      auto host = host_path_of(config_, ini);
      if (!host)
        return fail_setup("KORVANE.INI " + ini + " lies on no drive of the host configuration");
      ini = *host;
    }
    std::error_code ec;
    if (!fs::is_regular_file(ini, ec)) return fail_setup("KORVANE.INI not found: " + ini);
    ini_path_ = ini;
    ini_text_ = read_file(ini);
    std::vector<std::string> lines = ini_lines(ini_text_);
    bbs_type_ = upper(ini_value(lines, "BBS TYPE="));
    const std::string junk = ini_value(lines, "JUNK DIRECTORY=");
    if (o_.apply) {
      if (junk.empty()) return fail_setup("--apply needs JUNK DIRECTORY= in " + ini);
      std::string dos = junk;
      while (dos.size() > 3 && dos.back() == '\\') dos.pop_back();
      auto host = host_path_of(config_, dos);
      if (!host)
        return fail_setup("JUNK DIRECTORY=" + junk + " lies on no drive of the host configuration");
      junk_dir_ = *host;
    }
    dupe_batch_ = ini_value(lines, "DUPE CHECK BATCH FILE=");
    int board_nodes = 1;
    // When NODES= is missing or not a number, the board counts as having a single node.
    parse_int(ini_value(lines, "NODES="), 1, 32000, board_nodes);
    jobs_ = o_.jobs > 0 ? o_.jobs : std::max(1u, std::thread::hardware_concurrency());
    // The private nodes start just above the board's own. With NODES=4 and 8 jobs, the workers run
    // as nodes 5 to 12.
    node_base_ = o_.node_base > 0 ? o_.node_base : board_nodes + 1;
    // The highest private node must not pass 32000, the same limit that parse_int uses for NODES=.
    if (node_base_ + jobs_ - 1 > 32000) return fail_setup("--node-base is too high");

    // The files.
    for (const std::string& dir : o_.dirs) {
      if (!fs::is_directory(dir, ec)) return fail_setup(dir + " is not a directory");
      // Absolute, normalized paths make the same file look the same when overlapping directories
      // are given; the sort and unique below then drop the second listing.
      collect(fs::absolute(dir).lexically_normal().string());
    }
    std::sort(all_.begin(), all_.end(), [](const Job& a, const Job& b) { return a.path < b.path; });
    all_.erase(std::unique(all_.begin(), all_.end(),
                           [](const Job& a, const Job& b) { return a.path == b.path; }),
               all_.end());

    // The report, and what the last one holds.
    std::vector<ReportRow> earlier;
    if (!o_.report.empty()) {
      report_ = std::make_unique<Report>(o_.report);
      // Only a report is ever replaced: a --report that names some other file (a typo for
      // an archive of the area) is refused, not overwritten.
      auto rows = report_->read_rows(error);
      if (!rows) return fail_setup(error + "; it is not replaced");
      if (o_.resume) earlier = *rows;
      if (!report_->start(earlier, error)) return fail_setup(error);
    }
    std::set<std::string> done = paths_of(earlier);
    const std::string report_abs =
        o_.report.empty() ? "" : fs::absolute(o_.report).lexically_normal().string();
    for (const Job& job : all_) {
      // The report itself may lie inside a swept directory; it is never sent to the door.
      if (job.path == report_abs) continue;
      if (done.count(job.path) != 0) {
        ++skipped_;
        continue;
      }
      pending_.push_back(job);
      total_bytes_ += job.size;
    }
    // Rows from the earlier report enter the counts, so the summary and the exit code cover the
    // resumed sweep as a whole.
    for (const ReportRow& row : earlier) count(row);

    return make_private_area();
  }

  void collect(const std::string& dir) {
    std::error_code ec;
    // Symlinks are never followed: neither into directories nor to files, so nothing
    // outside the swept tree is read or touched.
    fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
    // A directory that cannot be opened is reported and skipped; the other directories are still
    // swept.
    if (ec) {
      err_ << "upsift-sweep: cannot list " << dir << ": " << ec.message() << "\n";
      return;
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
      // An error part way through stops this directory's listing but keeps the files found so far.
      if (ec) {
        err_ << "upsift-sweep: cannot list all of " << dir << ": " << ec.message() << "\n";
        break;
      }
      const fs::directory_entry& entry = *it;
      if (entry.is_symlink(ec)) continue;
      if (!entry.is_regular_file(ec)) continue;
      const std::string name = entry.path().filename().string();
      if (name.rfind(".upsift-sweep-", 0) == 0) continue;  // a replacement of ours under way
      // The size is read at listing time; it feeds the byte totals and the progress estimate.
      all_.push_back({entry.path().string(), static_cast<long long>(entry.file_size(ec))});
    }
  }

  // Letters A to C are never chosen. The search runs down from Z and takes the first letter the
  // board does not map.
  bool make_private_area() {
    // A drive letter the board does not use, for the workers' private areas.
    for (char letter = 'Z'; letter >= 'D'; --letter) {
      if (config_.drives.count(letter) == 0) {
        letter_ = letter;
        break;
      }
    }
    if (letter_ == 0) return fail_setup("the host configuration uses every drive letter");
    const char* tmp = getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/upsift-sweep-XXXXXX";
    if (mkdtemp(templ.data()) == nullptr)
      return fail_setup("cannot make a temporary directory: " + std::string(std::strerror(errno)));
    root_ = templ;
    std::string error;
    for (int i = 1; i <= jobs_; ++i) {
      Worker w;
      w.index = i;
      w.node = node_base_ + i - 1;
      w.dir = root_ + "/W" + std::to_string(i);
      // With letter Z and worker 3 this is "Z:\W3". The letter is mapped to root_ in the worker's
      // configuration, so the door finds this path at root_/W3.
      w.dos_dir = std::string{letter_, ':', '\\'} + "W" + std::to_string(i);
      w.work_dir = root_ + "/UPWORK" + std::to_string(w.node);
      if (!make_worker(w, error)) return fail_setup(error);
      workers_.push_back(w);
    }
    return true;
  }

  // The family directory of the worker: KORVANE.INI with the sweep's lines appended (a
  // later line wins), the UPSIFT directory's lists and batch files, and COMMENT.
  bool make_worker(Worker& w, std::string& error) {
    std::error_code ec;
    for (const char* sub : {"KORVANE/UPSIFT", "UP", "JUNK", "RUN"})
      fs::create_directories(w.dir + "/" + sub, ec);
    // The lists and batch files are taken from the directory that holds the board's KORVANE.INI.
    // Their names are matched there without regard to case.
    const fs::path family = fs::path(ini_path_).parent_path();
    for (const auto& entry : fs::directory_iterator(family, ec)) {
      const std::string name = entry.path().filename().string();
      if (upper(name) == "UPSIFT" && entry.is_directory()) {
        for (const auto& item : fs::directory_iterator(entry.path(), ec)) {
          if (item.is_regular_file() && !item.is_symlink())
            fs::copy_file(item.path(), w.dir + "/KORVANE/UPSIFT/" + item.path().filename().string(),
                          ec);
        }
      } else if (upper(name) == "COMMENT" && entry.is_regular_file()) {
        fs::copy_file(entry.path(), w.dir + "/KORVANE/COMMENT", ec);
      }
    }
    // The duplicate check batch file is per node on a board of several nodes; the sweep's
    // node runs the board's own (the plain name, else node 1's).
    if (o_.dupes && !dupe_batch_.empty() && upper(dupe_batch_).find("NONE") == std::string::npos) {
      std::string name = upper(dupe_batch_);
      std::string stem = name.substr(0, name.find('.'));
      std::string source;
      for (const std::string& candidate :
           {name.find('.') == std::string::npos ? name + ".BAT" : name, stem + "1.BAT"}) {
        for (const auto& item : fs::directory_iterator(w.dir + "/KORVANE/UPSIFT", ec)) {
          if (upper(item.path().filename().string()) == candidate && source.empty())
            source = item.path().string();
        }
      }
      if (!source.empty()) {
        fs::copy_file(source, w.dir + "/KORVANE/UPSIFT/" + stem + std::to_string(w.node) + ".BAT",
                      fs::copy_options::overwrite_existing, ec);
      }
    }
    std::string ini = ini_text_;
    // Makes sure the appended lines start on a line of their own even when the board's file has no
    // final newline.
    if (!ini.empty() && ini.back() != '\n') ini += "\r\n";
    ini += "REM upsift-sweep: a private node\r\n";
    // NODES covers the highest private node, so the door accepts every worker's NODE= value.
    ini += "NODES=" + std::to_string(node_base_ + jobs_ - 1) + "\r\n";
    ini += "JUNK DIRECTORY=" + w.dos_dir + "\\JUNK\r\n";
    ini += std::string("UPSIFT WORK DRIVE=") + letter_ + "\r\n";
    ini += "EXTRACT FILE_ID.DIZ=YES\r\n";
    // Without --dupes, these lines turn off the duplicate check and the CD-ROM check for the
    // sweep's copies; being later in the file, they win.
    if (!o_.dupes) ini += "DUPE CHECK BATCH FILE=NONE\r\nCHECK CDROMS=0\r\n";
    std::ofstream(w.dir + "/KORVANE/KORVANE.INI", std::ios::binary) << ini;

    // The host configuration: the board's, with the private drive, the screen dumped for
    // the verdict, no keyboard, no mirror and no pauses.
    toml::table table = config_.table;
    // The same default as load_host_config: a board with no drives table has only C mapped to "/".
    if (!table["drives"].as_table() || table["drives"].as_table()->empty()) {
      table.insert_or_assign("drives", toml::table{{"C", "/"}});
    }
    // The private letter maps to the whole temporary root, so every worker's Wn directory lies on
    // that drive.
    table["drives"].as_table()->insert_or_assign(std::string(1, letter_), root_);
    auto section = [&](const char* name) -> toml::table& {
      if (!table[name].as_table()) table.insert_or_assign(name, toml::table{});
      return *table[name].as_table();
    };
    section("screen").insert_or_assign("mirror", "off");
    section("screen").insert_or_assign("dump", w.dir + "/screen.dump");
    section("keyboard").insert_or_assign("source", "none");
    section("timing").insert_or_assign("pause_scale", 0.0);
    w.config = w.dir + "/upsift.toml";
    std::ofstream toml_out(w.config);
    toml_out << table << "\n";
    // Only a failure to write the configuration stops setup. The directory and copy errors above
    // are left in `ec`.
    if (!toml_out) {
      error = "cannot write " + w.config;
      return false;
    }
    return true;
  }

  void tear_down() {
    if (root_.empty()) return;
    std::error_code ec;
    fs::remove_all(root_, ec);
    root_.clear();
  }

  static void empty_dir(const std::string& dir) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
  }

  // Files left by the worker's previous run are cleared first, so the verdict and dispositions
  // read only what this run leaves. The upload goes into UP under a private name, and the door is
  // then started with the streams redirected into the worker's directory.
  bool start(Worker& w, const Job& job) {
    empty_dir(w.dir + "/UP");
    empty_dir(w.dir + "/JUNK");
    empty_dir(w.dir + "/RUN");
    std::error_code ec;
    fs::remove(w.dir + "/screen.dump", ec);
    fs::remove(w.dir + "/UPDESC", ec);
    fs::remove(w.work_dir + "/ERROR.LOG", ec);
    w.job = job;
    w.private_file = private_name(fs::path(job.path).filename().string());
    std::string error;
    w.started = Clock::now();
    if (!verified_copy(job.path, w.dir + "/UP/" + w.private_file, error)) {
      finish_without_door(w, error);
      return false;
    }
    std::vector<std::string> args = {door_, "OFFLINE", "LOCAL", "NODE=" + std::to_string(w.node),
                                     "FILE=" + w.dos_dir + "\\UP\\" + w.private_file};
    // On a board of type PCB, the door is also told where to write the upload description.
    if (bbs_type_ == "PCB") args.push_back("UPDESC=" + w.dos_dir + "\\UPDESC");
    // The door gets a short, fixed environment: its own KORVANE and configuration, plus a few
    // plain variables from the sweep's own environment.
    std::vector<std::string> env = {"KORVANE=" + w.dos_dir + "\\KORVANE\\KORVANE.INI",
                                    "UPSIFT_CONFIG=" + w.config};
    for (const char* name : {"PATH", "TZ", "HOME", "LANG", "LC_ALL", "TMPDIR"}) {
      if (const char* value = getenv(name)) env.push_back(std::string(name) + "=" + value);
    }
    // argv and envp are built before fork, so the child makes only system calls before execve.
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string run_dir = w.dir + "/RUN";
    const std::string out_path = w.dir + "/door.out", err_path = w.dir + "/door.err";
    pid_t pid = fork();
    if (pid == 0) {
      // A session of its own: no controlling terminal, so the sysop's Ctrl-C never reaches
      // the door or its tools, and nothing is mirrored or read from the keyboard.
      setsid();
      sigset_t none;
      sigemptyset(&none);
      // The child inherits the sweep's blocked SIGCHLD and its stop handlers; it gets an empty
      // mask and default dispositions back so the door and its tools behave as in a normal run.
      sigprocmask(SIG_SETMASK, &none, nullptr);
      signal(SIGINT, SIG_DFL);
      signal(SIGTERM, SIG_DFL);
      signal(SIGHUP, SIG_DFL);
      // Exit 126 means the run directory was missing, and 127 that execve failed; finished() turns
      // 127 into a "cannot start the door" message.
      if (chdir(run_dir.c_str()) != 0) _exit(126);
      int in = open("/dev/null", O_RDONLY);
      int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int errfd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(in, 0);
      dup2(out, 1);
      dup2(errfd, 2);
      // Descriptors inherited beyond the three standard ones are closed, so no other worker's
      // files stay open in the door.
      for (int fd = 3; fd < 1024; ++fd) close(fd);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    // When fork fails the file gets an error row at once and the worker stays free.
    if (pid < 0) {
      finish_without_door(w, std::string("cannot start the door: ") + std::strerror(errno));
      return false;
    }
    w.pid = pid;
    ++running_;
    return true;
  }

  // Records an error row for a file the door never ran on; the time counts from the start of the
  // copy.
  void finish_without_door(Worker& w, const std::string& why) {
    ReportRow row;
    row.path = w.job.path;
    row.size = w.job.size;
    row.format = format_of(w.job.path);
    row.verdict = "error";
    row.reason = why;
    row.seconds = std::chrono::duration<double>(Clock::now() - w.started).count();
    record(row);
  }

  // Gathers the exit code, screen dump, reports and standard error, judges them, and records the
  // row after the --apply and --describe steps. A signal death counts as exit code -1.
  void finished(Worker& w, int status, const rusage& usage) {
    --running_;
    w.pid = -1;
    peak_rss_kb_ = std::max(peak_rss_kb_, static_cast<long>(usage.ru_maxrss));
    DoorEvidence e;
    e.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    e.screen = read_file(w.dir + "/screen.dump");
    e.errors_rpt = read_file(w.dir + "/JUNK/ERRORS.RPT");
    // The door's ERROR.LOG may land in its run directory or in the node's work directory, so both
    // are read and joined.
    e.error_log = read_file(w.dir + "/RUN/ERROR.LOG") + read_file(w.work_dir + "/ERROR.LOG");
    e.stderr_text = read_file(w.dir + "/door.err");
    if (e.exit_code == 127) e.stderr_text = "cannot start the door " + door_;
    // A door that cannot start (its configuration, KORVANE.INI) fails the same way on every
    // file: that is a set-up error, not a verdict on the file, so the sweep stops there.
    if (e.exit_code != 1 && (e.stderr_text.find("upsift: start-up failed") != std::string::npos ||
                             e.stderr_text.rfind(w.config + ":", 0) == 0)) {
      // Only the first such failure is kept; other workers that fail the same way do not replace
      // it.
      if (setup_error_.empty()) {
        setup_error_ = e.stderr_text.substr(0, e.stderr_text.find('\n'));
        if (setup_error_.empty()) setup_error_ = "the door cannot start";
        setup_error_ +=
            " (the workers run on copies of " + ini_path_ + " and " +
            (config_.path.empty() ? std::string("the default configuration") : config_.path) + ")";
      }
      return;
    }
    DoorOutcome outcome = judge(e);
    const std::string private_dos = w.dos_dir + "\\UP\\" + w.private_file;

    ReportRow row;
    row.path = w.job.path;
    row.size = w.job.size;
    row.format = format_of(w.job.path);
    row.verdict = outcome.verdict;
    // ERRORS.RPT keeps the door's colour mark-up; the report shows the text a caller
    // without colour would read.
    std::string reason = outcome.reason;
    translate_colour_codes(reason, false);
    // Two passes: the full private DOS path becomes the host path, and then any bare private name
    // becomes the original file name. For example, "my_game.zip" reads "my game.zip" again.
    row.reason = without_private_path(reason, private_dos, w.job.path);
    row.reason =
        without_private_path(row.reason, w.private_file, fs::path(w.job.path).filename().string());
    row.checks = outcome.checks;

    // What the door left in the private upload directory.
    std::string description_file, changed_file;
    std::error_code ec;
    // Among description files, FILE_ID.DIZ is preferred over DESC.SDI. The first other regular
    // file is taken as the upload as the door left it, changed or converted.
    for (const auto& entry : fs::directory_iterator(w.dir + "/UP", ec)) {
      const std::string name = entry.path().filename().string();
      if (upper(name) == "FILE_ID.DIZ" || upper(name) == "DESC.SDI") {
        if (description_file.empty() || upper(name) == "FILE_ID.DIZ")
          description_file = entry.path().string();
      } else if (entry.is_regular_file() && changed_file.empty()) {
        changed_file = entry.path().string();
      }
    }
    // On a PCB board, the UPDESC file the door wrote wins over a description found in the archive.
    if (bbs_type_ == "PCB" && fs::exists(w.dir + "/UPDESC", ec) && is_archive(row.format))
      description_file = w.dir + "/UPDESC";
    row.description = description_file.empty() ? "no" : "yes";
    if (o_.dupes && row.verdict == "failed" && row.reason.find("Duplicate") != std::string::npos)
      row.dupes = row.reason;

    std::string final_path = w.job.path;
    // apply runs before describe because it can rename the file (a conversion) or clear final_path
    // (moved to junk), and the description must follow the file.
    if (o_.apply) apply(w, row, changed_file, e.errors_rpt, private_dos, final_path);
    if (o_.describe && is_archive(row.format) && !description_file.empty() &&
        row.verdict == "passed") {
      describe(row, description_file, final_path);
    }
    row.seconds = std::chrono::duration<double>(Clock::now() - w.started).count();
    single_seconds_ += row.seconds;
    record(row);
  }

  // Joins actions with "; " so one row can carry several, for example a replacement and a written
  // description.
  void note(ReportRow& row, const std::string& text) {
    row.action += (row.action.empty() ? "" : "; ") + text;
  }

  // A failed file is moved to the junk directory only when the door removed it and left nothing in
  // UP; otherwise it stays. A passed file is replaced when the door changed it under the same
  // name. It is converted, with its extension changed, when the door left a file under another
  // name. Rows with any other verdict are left alone.
  void apply(Worker& w, ReportRow& row, const std::string& changed_file,
             const std::string& errors_rpt, const std::string& private_dos,
             std::string& final_path) {
    std::string error;
    const std::string original_name = fs::path(w.job.path).filename().string();
    std::error_code ec;
    // Whatever the door recorded (a rejection, a picture deleted from the archive, a
    // conversion that failed) goes to the board's report, as from the door itself.
    append_errors_report(errors_rpt, private_dos, w.job.path);
    if (row.verdict == "failed") {
      const bool door_removed =
          !fs::exists(w.dir + "/UP/" + w.private_file, ec) && changed_file.empty();
      if (door_removed) {
        fs::create_directory(junk_dir_, ec);
        std::string moved_to;
        if (move_verified(w.job.path, junk_dir_, moved_to, error)) {
          note(row, "moved to " + moved_to);
          final_path.clear();
        } else {
          note(row, "not moved: " + error);
        }
      } else {
        note(row, "kept (the door leaves it where it is)");
      }
      return;
    }
    if (row.verdict != "passed" || changed_file.empty()) return;
    const std::string changed_name = fs::path(changed_file).filename().string();
    if (changed_name == w.private_file) {
      // A file the door passed without changing needs no action and gets no note.
      if (same_bytes(changed_file, w.job.path)) return;
      if (replace_verified(w.job.path, changed_file, original_name, error))
        note(row, "changed by the door, replaced");
      else
        note(row, "not replaced: " + error);
      return;
    }
    // Converted: the original's name with the new archive's extension.
    std::string new_name = original_name;
    const std::string new_ext = fs::path(changed_name).extension().string();
    size_t dot = new_name.rfind('.');
    new_name = (dot == std::string::npos ? new_name : new_name.substr(0, dot)) + new_ext;
    if (replace_verified(w.job.path, changed_file, new_name, error)) {
      final_path = (fs::path(w.job.path).parent_path() / new_name).string();
      note(row, "converted to " + final_path);
    } else {
      note(row, "not converted: " + error);
    }
  }

  // The door's ERRORS.RPT records, appended in one write to the board's, naming the file
  // as it lies in the area.
  void append_errors_report(const std::string& records, const std::string& private_dos,
                            const std::string& shown_as) {
    if (records.empty()) return;
    const std::string text = without_private_path(records, private_dos, shown_as);
    std::error_code ec;
    fs::create_directory(junk_dir_, ec);
    int fd =
        open((junk_dir_ + "/ERRORS.RPT").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t written = ::write(fd, text.data(), text.size());
    (void)written;
    close(fd);
  }

  // The description goes beside the file's final place, for example "/area/game.zip.diz". Nothing
  // is written when the file went to junk. An existing file that already holds the same text is
  // not noted as a failure.
  void describe(ReportRow& row, const std::string& description_file,
                const std::string& final_path) {
    if (final_path.empty()) return;
    const std::string target = final_path + ".diz";
    const std::string text = read_file(description_file);
    std::string error;
    if (write_new_file(target, text, error)) {
      note(row, "description written to " + target);
    } else if (read_file(target) != text) {
      note(row, "description not written: " + error);
    }
  }

  // Any verdict other than these three counts as an error, including a row read back from an
  // earlier report.
  void count(const ReportRow& row) {
    if (row.verdict == "passed")
      ++passed_;
    else if (row.verdict == "failed")
      ++failed_;
    else if (row.verdict == "not tested")
      ++not_tested_;
    else
      ++errors_;
  }

  // In progress mode, passed files are not printed, so only the files that need attention scroll
  // above the bar.
  void record(ReportRow& row) {
    count(row);
    ++done_files_;
    done_bytes_ += row.size;
    if (report_ && !report_->add(row) && !report_failed_) {
      report_failed_ = true;
      err_ << "upsift-sweep: cannot write the report " << o_.report << "\n";
    }
    if (row.verdict == "passed" && o_.progress) return;
    std::string line = row.verdict + ": " + row.path;
    if (!row.reason.empty()) line += " (" + row.reason + ")";
    if (!row.action.empty()) line += " [" + row.action + "]";
    if (o_.progress) {
      // The progress bar on stderr is erased before the line goes to stdout and is redrawn after
      // it, so the two never share a terminal line.
      err_ << "\r\x1b[K";
      out_ << line << "\n" << std::flush;
      draw_progress(true);
    } else {
      // Without progress the line carries a counter, as in "[3/120] failed: /area/x.zip (reason)".
      out_ << "[" << done_files_ << "/" << pending_.size() << "] " << line << "\n" << std::flush;
    }
  }

  // Redraws at most every 200 ms unless forced. The time left is the larger of two estimates, one
  // from the byte rate and one from the average time per file. For example, 10 of 100 files done
  // in 50 s gives 450 s by files.
  void draw_progress(bool force) {
    if (!o_.progress) return;
    auto now = Clock::now();
    if (!force && now - last_draw_ < std::chrono::milliseconds(200)) return;
    last_draw_ = now;
    const double elapsed = std::chrono::duration<double>(now - sweep_started_).count();
    const double rate = elapsed > 0 ? static_cast<double>(done_bytes_) / elapsed : 0;
    std::string left = "--:--";
    if (done_files_ > 0 && elapsed > 0) {
      double remaining_bytes = static_cast<double>(total_bytes_ - done_bytes_);
      double by_bytes = rate > 0 ? remaining_bytes / rate : 0;
      double by_files = elapsed / static_cast<double>(done_files_) *
                        static_cast<double>(pending_.size() - done_files_);
      left = duration_text(std::max(by_bytes, by_files));
    }
    const size_t total = pending_.size();
    const int width = 20;
    // With 5 of 20 files done the bar fills 20*5/20 = 5 of its 20 places; an empty list shows it
    // full.
    int filled = total == 0 ? width : static_cast<int>(width * done_files_ / total);
    std::ostringstream bar;
    bar << "\r\x1b[K[" << std::string(static_cast<size_t>(filled), '#')
        << std::string(static_cast<size_t>(width - filled), '.') << "] " << done_files_ << "/"
        << total << " files  " << size_text(static_cast<double>(done_bytes_)) << "/"
        << size_text(static_cast<double>(total_bytes_)) << "  " << size_text(rate) << "/s  " << left
        << " left  " << (failed_ + errors_) << " failed";
    if (g_stop_requests > 0) bar << "  stopping";
    err_ << bar.str() << std::flush;
  }

  // Loops until no door runs and either nothing is left or the sweep is stopping. Each round
  // starts free workers, reaps one ended door without blocking, or sleeps until SIGCHLD, a signal
  // or 200 ms.
  int sweep_all() {
    // SIGCHLD stays pending for sigtimedwait; the doors get an empty mask when they start.
    sigset_t child_ended, old_mask;
    sigemptyset(&child_ended);
    sigaddset(&child_ended, SIGCHLD);
    sigprocmask(SIG_BLOCK, &child_ended, &old_mask);
    sweep_started_ = Clock::now();
    if (skipped_ > 0) out_ << "skipping " << skipped_ << " files the report already holds\n";
    size_t next = 0;
    int told_stopping = 0;
    while (true) {
      // A stop request or a door start-up failure ends the starting of new files, but the doors
      // already running are waited for and recorded.
      const bool stopping = g_stop_requests > 0 || !setup_error_.empty();
      if (stopping && told_stopping != g_stop_requests && running_ > 0) {
        told_stopping = g_stop_requests;
        if (o_.progress) err_ << "\r\x1b[K";
        err_ << "upsift-sweep: stopping after the " << running_ << " file(s) in hand\n"
             << std::flush;
      }
      for (Worker& w : workers_) {
        if (stopping || next >= pending_.size()) break;
        // A start that fails records its row at once and leaves the worker free, so the next round
        // gives that worker another file.
        if (w.pid < 0) start(w, pending_[next++]);
      }
      if (running_ == 0 && (stopping || next >= pending_.size())) break;
      int status = 0;
      rusage usage{};
      // wait4 takes any child and returns its resource use, which is where the peak door memory
      // comes from.
      pid_t pid = wait4(-1, &status, WNOHANG, &usage);
      if (pid > 0) {
        for (Worker& w : workers_) {
          if (w.pid == pid) finished(w, status, usage);
        }
        continue;
      }
      if (running_ == 0) continue;  // every start failed: try the next files at once
      draw_progress(false);
      // Woken the moment a door ends (or a signal comes), at the latest for the next
      // progress update.
      timespec wait_at_most{0, 200 * 1000 * 1000};
      sigtimedwait(&child_ended, nullptr, &wait_at_most);
    }
    // Interrupted means stopped by a signal with files left, and not because the door could not
    // start.
    const bool interrupted =
        g_stop_requests > 0 && setup_error_.empty() && done_files_ < pending_.size();
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    if (o_.progress) {
      draw_progress(true);
      err_ << "\n";
    }
    if (report_ && !report_->finish()) {
      err_ << "upsift-sweep: cannot write the report " << o_.report << "\n";
      report_failed_ = true;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - sweep_started_).count();
    out_ << "checked " << done_files_ << " of " << pending_.size() << " files ("
         << size_text(static_cast<double>(done_bytes_)) << ") in " << duration_text(wall)
         << " with " << jobs_ << " workers: " << passed_ << " passed, " << failed_ << " failed, "
         << errors_ << " not checked (errors), " << not_tested_ << " not tested\n";
    out_ << "door time " << std::fixed;
    out_.precision(2);
    out_ << single_seconds_ << " s, wall " << wall << " s, peak door memory " << peak_rss_kb_
         << " kB\n";
    out_.unsetf(std::ios::fixed);
    if (interrupted) {
      out_ << "interrupted: " << (pending_.size() - done_files_) << " files not checked.\n";
      if (!o_.report.empty()) {
        out_ << "resume with: upsift-sweep --resume --report '" << o_.report
             << "' ...the same options and directories\n";
      } else {
        out_ << "no report was kept; run again with --report PATH, and --resume after an "
                "interruption\n";
      }
      // 130 for an interruption. A start-up failure or a report that could not be written gives 2,
      // any failed or unchecked file gives 1, and 0 means every file passed or was not tested.
      return 130;
    }
    if (!setup_error_.empty()) {
      err_ << "upsift-sweep: the door cannot start on this board: " << setup_error_ << "\n";
      return 2;
    }
    if (report_failed_) return 2;
    return failed_ + errors_ > 0 ? 1 : 0;
  }

  // Held by reference: the options must outlive the Sweep, as they do in run_sweep.
  const SweepOptions& o_;
  std::ostream& out_;
  std::ostream& err_;
  std::string door_;
  HostConfig config_;
  std::string ini_path_, ini_text_, bbs_type_, junk_dir_, dupe_batch_;
  int jobs_ = 1, node_base_ = 2;
  char letter_ = 0;
  std::string root_;
  // all_ is every file listed; pending_ is the part this run checks, after the report and files
  // already done are left out.
  std::vector<Job> all_, pending_;
  size_t skipped_ = 0;
  long long total_bytes_ = 0, done_bytes_ = 0;
  size_t done_files_ = 0;
  int running_ = 0;
  int passed_ = 0, failed_ = 0, errors_ = 0, not_tested_ = 0;
  double single_seconds_ = 0;
  long peak_rss_kb_ = 0;
  std::vector<Worker> workers_;
  std::unique_ptr<Report> report_;
  bool report_failed_ = false;
  std::string setup_error_;
  Clock::time_point sweep_started_, last_draw_;
};

}  // namespace

// Every byte outside A-Z, a-z, 0-9, '.', '_' and '-' becomes '_', so "my game(1).zip" becomes
// "my_game_1_.zip". A name that is empty or starts with '.' or '-' gets an "F" in front, so
// ".hidden" becomes "F.hidden".
std::string private_name(const std::string& name) {
  std::string safe;
  for (char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '-';
    safe += plain ? c : '_';
  }
  if (safe.empty() || safe[0] == '.' || safe[0] == '-') safe = "F" + safe;
  // The door writes FILE_ID.DIZ and DESC.SDI into the upload directory itself.
  if (upper(safe) == "FILE_ID.DIZ" || upper(safe) == "DESC.SDI") safe = "X" + safe;
  return safe;
}

// The extension is compared in upper case, so "a.Zip" gives "ZIP". A file with no extension or an
// unknown one gives "OTHER".
std::string format_of(const std::string& name) {
  std::string ext = upper(fs::path(name).extension().string());
  for (const char* known : {".ZIP", ".ARJ", ".LZH", ".ARC", ".GIF", ".TD0", ".EXE", ".COM"}) {
    if (ext == known) return ext.substr(1);
  }
  return "OTHER";
}

// Options take "--name=value" or "--name value". "--" makes every later argument a directory, and
// any argument not starting with '-', even an empty one, is a directory.
std::optional<SweepOptions> parse_sweep_arguments(const std::vector<std::string>& args,
                                                  std::string& error) {
  SweepOptions o;
  bool only_dirs = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const std::string& name, std::string& into) {
      if (a.rfind(name + "=", 0) == 0) {
        into = a.substr(name.size() + 1);
        return true;
      }
      if (a == name) {
        if (i + 1 >= args.size()) {
          error = name + " needs a value";
          return false;
        }
        into = args[++i];
        return true;
      }
      return false;
    };
    std::string v;
    if (only_dirs || a.empty() || a[0] != '-') {
      o.dirs.push_back(a);
    } else if (a == "--") {
      only_dirs = true;
    } else if (a == "--apply") {
      o.apply = true;
    } else if (a == "--resume") {
      o.resume = true;
    } else if (a == "--describe") {
      o.describe = true;
    } else if (a == "--dupes") {
      o.dupes = true;
    } else if (value("--jobs", v) || value("-j", v)) {
      if (!parse_int(v, 1, 256, o.jobs)) {
        error = "--jobs needs a number from 1 to 256";
        return std::nullopt;
      }
    } else if (value("--node-base", v)) {
      if (!parse_int(v, 1, 32000, o.node_base)) {
        error = "--node-base needs a node number from 1 to 32000";
        return std::nullopt;
      }
    } else if (value("--report", o.report) || value("--ini", o.ini) ||
               value("--config", o.config) || value("--door", o.door)) {
      // The value lambda sets error when an option has no value left after it; that message is
      // kept, rather than the "unknown option" message.
      if (!error.empty()) return std::nullopt;
    } else {
      if (error.empty()) error = "unknown option " + a;
      return std::nullopt;
    }
    if (!error.empty()) return std::nullopt;
  }
  if (o.dirs.empty()) {
    error = "name at least one directory to sweep";
    return std::nullopt;
  }
  if (o.resume && o.report.empty()) {
    error = "--resume needs the --report of the sweep it resumes";
    return std::nullopt;
  }
  return o;
}

// A Sweep runs once, so each call builds a new one.
int run_sweep(const SweepOptions& options, std::ostream& out, std::ostream& err) {
  Sweep sweep(options, out, err);
  return sweep.run();
}

}  // namespace upsift::sweep
