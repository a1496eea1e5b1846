// The sysop's doctor: each thing a run needs, looked at with the readers the run uses.
#include "doctor/doctor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "base/ascii.h"
#include "checker/run_state.h"
#include "checker/settings.h"
#include "door/drop_file_readers.h"
#include "door/korvane_ini.h"
#include "platform/host/run_time_error.h"
#include "platform/shell/program_resolver.h"
#include "platform/stand_ins/stand_in.h"
#include "platform/stand_ins/stand_in_programs.h"
#include "platform/stand_ins/stand_in_support.h"
#include "session/session.h"

namespace upsift {

namespace {

namespace fs = std::filesystem;

// The keys a run reads from KORVANE.INI besides the node-numbered ones below: the door's,
// the checker's and the CD-ROM lists'.
const std::set<std::string> kFixedKeys = {
    "BBS NAME",
    "BBS TYPE",
    "NODES",
    "BAD FILES",
    "SKIP TEST LEVEL",
    "VIRUS TESTER",
    "UPSIFT WORK DRIVE",
    "JUNK DIRECTORY",
    "CHECK DATE",
    "OLD FILE DATE",
    "TEST GIF",
    "ADD GIF RESOLUTION",
    "USE UPLOAD DATE",
    "TEST TD0",
    "EXTRACT FILE_ID.DIZ",
    "CONVERT ARCHIVE TO",
    "ADD UPSIFT ZIP COMMENTS",
    "DUPE CHECK BATCH FILE",
    "DUPE ERRORLEVEL",
    "CHECK CDROMS",
    "CDROMS",
    "CDROM NAME",
    "CDTYPE",
    "CDTYPE FILEPATH",
};

// True only for a non-empty run of ASCII digits, so an empty node number such as the one in "NODE
// LOCK" is rejected.
bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
  }
  return true;
}

// NODEn, NODEn COMPORT, NODEn LOCK, NODEn BAUD, COMPORTc IRQ, COMPORTc BASE.
bool numbered_key(const std::string& key) {
  // Matches prefix, digits, then one exact tail. The number runs from the prefix to the first
  // blank, or to the end of the key when there is none. For "NODE3 LOCK" the number is "3" and the
  // tail " LOCK" matches. "NODE12" has no blank, so the number is "12" and the tail is empty. Two
  // blanks, as in "NODE3  LOCK", give a tail that matches nothing.
  auto numbered = [&](std::string_view prefix, std::initializer_list<std::string_view> tails) {
    if (key.compare(0, prefix.size(), prefix) != 0) return false;
    size_t end = key.find(' ', prefix.size());
    std::string_view number = std::string_view(key).substr(prefix.size(), end - prefix.size());
    if (!all_digits(number)) return false;
    std::string_view tail = end == std::string::npos ? "" : std::string_view(key).substr(end);
    for (std::string_view t : tails) {
      if (tail == t) return true;
    }
    return false;
  };
  // Only the NODE family accepts an empty tail, so a bare "NODEn" counts as known, while a bare
  // "COMPORTc" with no IRQ or BASE does not.
  return numbered("NODE", {"", " COMPORT", " LOCK", " BAUD"}) ||
         numbered("COMPORT", {" IRQ", " BASE"});
}

// The line is not trimmed, so a remark must start in the first column. "REM" alone is too short to
// count, and any longer line starting with REM in any case is skipped, "REMOTE=" included.
bool is_remark(const std::string& line) {
  return line.size() > 3 && upper_case(line.substr(0, 3)) == "REM";
}

// Wraps a host path in single quotes for a shell command the sysop can paste. Each embedded quote
// closes the string, adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
std::string quoted_host(const std::string& path) {
  std::string out = "'";
  for (char ch : path) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return out + "'";
}

// Collects the findings of one check in out_, in the order the steps below run, reading everything
// through the DoctorInputs it was handed.
class Doctor {
 public:
  explicit Doctor(DoctorInputs& in) : in_(in) {}

  // The configuration and upload directories are always reported. Everything that needs
  // KORVANE.INI runs only when it could be read.
  std::vector<Finding> run() {
    config();
    if (read_ini()) {
      unknown_keys();
      board_and_nodes();
      // Must run before settings, directories and programs, which all read the RunState it fills
      // from ini_.
      read_settings(ini_, state_, session_);
      settings();
      directories();
      programs();
    }
    upload_dirs();
    return std::move(out_);
  }

 private:
  // The same location in both forms: DOS for the door's own readers and messages, host for stat,
  // access and the filesystem calls.
  struct Place {
    std::string dos;
    std::string host;
  };

  // Three kinds of finding; only those added through fix make check_exit_code return 1.
  void ok(const std::string& text) { out_.push_back({Finding::Kind::kOk, text}); }
  void note(const std::string& text) { out_.push_back({Finding::Kind::kNote, text}); }
  void fix(const std::string& text) { out_.push_back({Finding::Kind::kFix, text}); }

  // The configuration's source is empty when no file was loaded, so messages then name it in
  // words.
  std::string config_name() const {
    return in_.config.source.empty() ? std::string("the host configuration") : in_.config.source;
  }

  // Each mapped drive is listed so the sysop can compare the DOS paths in later findings with host
  // directories.
  void config() {
    if (in_.config.source.empty()) {
      note(
          "no host configuration file (UPSIFT_CONFIG unset, no /etc/upsift/upsift.toml): the "
          "defaults hold, drive C: is /; start from "
          "/usr/share/doc/upsift/examples/upsift.toml");
    } else {
      ok("host configuration " + in_.config.source);
    }
    for (const auto& [letter, dir] : in_.config.drives) {
      ok("drive " + std::string(1, letter) + ": is " + dir);
    }
    if (!in_.config.syslog) note("[log] syslog = false: no line per upload in the system log");
  }

  // Where a path from KORVANE.INI or the BBS lies: a DOS path on a mapped drive, or a host
  // path below one. Nothing, with the finding that says why, otherwise.
  std::optional<Place> place_of(const std::string& what, const std::string& path) {
    // A path from the INI may take three forms, handled in turn below. Any of them still ends in
    // host_path, which may throw for a path that cannot be mapped.
    Place place;
    // A host path is accepted only if it lies below a mapped drive, so the DOS form the door would
    // see can be shown.
    if (!path.empty() && path[0] == '/') {
      std::optional<std::string> dos = in_.files.dos_path_of_host(path);
      if (!dos) {
        fix(what + " " + path +
            " lies on no drive: add a drive for a directory above it to "
            "[drives] in " +
            config_name());
        return std::nullopt;
      }
      place.dos = *dos;
    } else if (path.size() >= 2 && path[1] == ':') {
      char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
      if (in_.config.drives.count(letter) == 0) {
        fix(what + " " + path + ": drive " + std::string(1, letter) + ": is not mapped: add " +
            std::string(1, letter) + " = \"/host/directory\" to [drives] in " + config_name());
        return std::nullopt;
      }
      place.dos = path;
    } else {
      // Neither absolute nor lettered: resolved to a full DOS path by the file layer.
      place.dos = in_.files.full_path(path);
    }
    try {
      place.host = in_.files.host_path(place.dos);
    } catch (const RunTimeError&) {
      fix(what + " " + path + " is no usable path");
      return std::nullopt;
    }
    return place;
  }

  // A directory the run writes into: it must be there and writable.
  void writable_dir(const std::string& what, const Place& place, const std::string& why) {
    // When both forms are identical the path is shown once, not twice.
    const std::string shown =
        what + " " + (place.dos == place.host ? place.host : place.dos + " (" + place.host + ")");
    struct stat st {};
    if (stat(place.host.c_str(), &st) != 0) {
      fix(shown + " does not exist: mkdir -p " + quoted_host(place.host) +
          " and give it to the BBS's user" + why);
    } else if (!S_ISDIR(st.st_mode)) {
      fix(shown + " is no directory");
    } else if (access(place.host.c_str(), W_OK | X_OK) != 0) {
      fix(shown +
          " is not writable for this user: chown it to the BBS's user (run "
          "upsift --check as that user)");
    } else {
      ok(shown);
    }
  }

  // An INI path given for the check wins over the KORVANE variable the door itself reads.
  bool read_ini() {
    const std::string given = in_.ini_path.empty() ? in_.environment("KORVANE") : in_.ini_path;
    if (given.empty()) {
      fix("KORVANE.INI is not named: set KORVANE=/path/KORVANE.INI (the wrappers in "
          "/usr/share/doc/upsift/examples do) or give INI=/path/KORVANE.INI");
      return false;
    }
    std::optional<Place> place = place_of("KORVANE.INI", given);
    if (!place) return false;
    // Checked before opening so that a missing file gets the hint to the example INI, not just
    // "cannot be read".
    if (!in_.files.can_open(place->dos)) {
      fix("KORVANE.INI " + place->host +
          " cannot be read: start from "
          "/usr/share/doc/upsift/examples/KORVANE.INI");
      return false;
    }
    try {
      auto reader = in_.files.open_text(place->dos);
      ini_ = read_ini_lines(*reader);
    } catch (const RunTimeError&) {
      fix("KORVANE.INI " + place->host + " cannot be read");
      return false;
    }
    // Kept for dupe_batches, which looks for the UPSIFT directory beside the INI.
    ini_dos_ = place->dos;
    ok("KORVANE.INI " + place->dos + " (" + place->host + ")");
    return true;
  }

  // Reports each key=value line whose key the run never reads. Line numbers in the notes are
  // 1-based.
  void unknown_keys() {
    for (size_t i = 0; i < ini_.size(); ++i) {
      const std::string& line = ini_[i];
      if (is_remark(line)) continue;
      size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      // Leading blanks are dropped but trailing ones are not. Since the line holds '=', a
      // non-blank character exists and start cannot pass eq.
      size_t start = line.find_first_not_of(' ');
      std::string key = upper_case(line.substr(start, eq - start));
      if (kFixedKeys.count(key) > 0 || numbered_key(key)) continue;
      // The hint tells apart a trailing blank, e.g. "NODES =3", from a key that is simply unknown.
      std::string hint = !key.empty() && key.back() == ' '
                             ? ": a blank before = is part of the key, so it is not read"
                             : ": nothing reads it (a misspelt key leaves its setting empty)";
      note("KORVANE.INI line " + std::to_string(i + 1) + ": unknown key \"" +
           line.substr(start, eq - start) + "=\"" + hint);
    }
  }

  void board_and_nodes() {
    // Node 1's view of the INI is used for the board-wide keys, BBS NAME and NODES.
    DoorKeys board = read_door_keys(ini_, 1);
    if (board.bbs_name.empty()) {
      fix("BBS NAME= is missing from KORVANE.INI: the door refuses to start without it");
    }
    // Any value that does not give at least 1, missing or not a number, is reported as missing and
    // stops the node checks.
    int nodes = setting_number(board.nodes);
    if (nodes < 1) {
      fix("NODES= is missing from KORVANE.INI: the door refuses every node; give the number "
          "of nodes, e.g. NODES=3");
      return;
    }
    ok("the board has " + std::to_string(nodes) + (nodes == 1 ? " node" : " nodes"));
    // Per-node checks stop at 99 nodes, and the rest are only noted, which bounds the number of
    // findings.
    constexpr int kMostShown = 99;
    for (int n = 1; n <= nodes && n <= kMostShown; ++n) node(n);
    if (nodes > kMostShown) note("nodes above " + std::to_string(kMostShown) + " not checked");
  }

  void node(int n) {
    const std::string key = "NODE" + std::to_string(n) + "=";
    // The drop file path the door would read for this node.
    const std::string drop = read_door_keys(ini_, static_cast<int16_t>(n)).drop_path;
    if (drop.empty()) {
      fix(key +
          " is missing from KORVANE.INI: give the path of the drop file the BBS writes "
          "for node " +
          std::to_string(n) + " (or start that node with OFFLINE)");
      return;
    }
    std::optional<Place> place = place_of("node " + std::to_string(n) + ": drop file", drop);
    if (!place) return;
    // The file name is taken after the last DOS backslash of the DOS form, whatever form the INI
    // used.
    size_t cut = place->dos.rfind('\\');
    std::string name = cut == std::string::npos ? place->dos : place->dos.substr(cut + 1);
    // Every DORINFOx.DEF is looked up by the common name: "DORINFO1.DEF" and "dorinfo3.def" both
    // become "DORINFO". Other names are looked up as written.
    std::string format_name = upper_case(name).rfind("DORINFO", 0) == 0 ? "DORINFO" : name;
    if (!drop_format_of(format_name)) {
      fix("node " + std::to_string(n) + ": drop file " + place->dos + ": " + name +
          " is no drop file the door reads (DOOR.SYS, DOOR32.SYS, SFDOORS.DAT, CHAIN.TXT, "
          "DORINFOx.DEF, PCBOARD.SYS, CALLINFO.BBS)");
      return;
    }
    // Only the directory must exist: the BBS writes the drop file itself when a caller enters.
    std::string host_dir = fs::path(place->host).parent_path().string();
    std::error_code error;
    if (!fs::is_directory(host_dir, error)) {
      fix("node " + std::to_string(n) + ": the directory of drop file " + place->dos + " (" +
          host_dir + ") does not exist: mkdir -p " + quoted_host(host_dir) +
          ", where the BBS writes the drop file");
      return;
    }
    ok("node " + std::to_string(n) + ": drop file " + place->dos + " (" + place->host + ")");
  }

  void settings() {
    const RunState& s = state_;
    int skip = setting_number(s.SkipTestLevel);
    // An empty value and one that does not give a positive number are both reported, since each
    // leaves every remote caller untested.
    if (s.SkipTestLevel.empty() || skip <= 0) {
      fix("SKIP TEST LEVEL= is " + (s.SkipTestLevel.empty() ? std::string("missing") : "0") +
          ": every remote caller is skipped, no upload is tested; set SKIP TEST LEVEL=65535 "
          "(test every caller) or your sysop's level");
    } else {
      ok("SKIP TEST LEVEL=" + s.SkipTestLevel + ": callers below level " + std::to_string(skip) +
         " are tested");
    }
    if (s.VirusTester.empty()) {
      fix("VIRUS TESTER= is empty: no upload is scanned for viruses; set VIRUS TESTER=SCAN "
          "(ClamAV)");
    }
    if (!old_file_date_valid(s.OldFileDate)) {
      fix("OLD FILE DATE=" + s.OldFileDate +
          " is not MM/YY: every run ends before testing; e.g. OLD FILE DATE=01/80");
    }
    if (s.CheckDate == "NO") note("CHECK DATE=NO: the file age test is off");
    if (s.TestGif == "NO") note("TEST GIF=NO: GIF pictures are not tested");
    // Compared exactly, so a lower-case "move" is noted as neither.
    if (s.BadFiles != "MOVE" && s.BadFiles != "DELETE") {
      note("BAD FILES=" + s.BadFiles +
           " is neither MOVE nor DELETE: a rejected upload stays where it is");
    }
    // The empty value is accepted here as well as NONE.
    static const std::set<std::string> kTargets = {"", "NONE", "ZIP", "ZIP!", "ARJ", "LZH", "ARC"};
    if (kTargets.count(s.ConvertTo) == 0) {
      note("CONVERT ARCHIVE TO=" + s.ConvertTo +
           " is none of NONE, ZIP, ZIP!, ARJ, LZH, ARC (values are compared exactly)");
    }
  }

  void directories() {
    const RunState& s = state_;
    if (s.JunkDir.empty()) {
      fix("JUNK DIRECTORY= is missing from KORVANE.INI: a run ends in run-time error when it "
          "needs it; e.g. JUNK DIRECTORY=C:\\JUNK");
    } else {
      std::string junk = s.JunkDir;
      // A trailing backslash is dropped unless the path is a drive root: "C:\JUNK\" becomes
      // "C:\JUNK" while "C:\" is kept.
      if (junk.size() > 3 && junk.back() == '\\') junk.pop_back();
      if (auto place = place_of("junk directory", junk)) {
        writable_dir("junk directory", *place, " (rejected uploads and ERRORS.RPT go there)");
      }
    }
    // Only the first character of the setting is used, with C when it is empty. It is not
    // upper-cased here; place_of does that for the mapping lookup.
    char letter = s.WorkDrive.empty() ? 'C' : s.WorkDrive[0];
    std::string drive = std::string(1, letter) + ":\\";
    if (auto place = place_of("work drive", drive)) {
      writable_dir("work drive", *place, " (each node works in UPWORKn there)");
    }
    // Skipped when the setting is empty or contains NONE anywhere, in any case.
    if (!s.DupeBatch.empty() && upper_case(s.DupeBatch).find("NONE") == std::string::npos) {
      dupe_batches();
    }
  }

  // The duplicate-check batch file of each node (on a board of several nodes each has its
  // own, with the node number in its name).
  void dupe_batches() {
    // The batch files are looked for in the UPSIFT directory beside KORVANE.INI. With no backslash
    // in the INI's DOS path the prefix is empty.
    size_t cut = ini_dos_.rfind('\\');
    const std::string family = cut == std::string::npos ? "" : ini_dos_.substr(0, cut + 1);
    // At most 99 nodes, and the loop runs at least once, so a board without a usable NODES= still
    // checks node 1's batch.
    const int nodes = std::min(setting_number(read_door_keys(ini_, 1).nodes), 99);
    for (int n = 1; n <= std::max(nodes, 1); ++n) {
      const std::string path =
          family + "UPSIFT\\" + node_batch_name(state_.DupeBatch, n, std::max(nodes, 1));
      if (in_.files.can_open(path)) {
        ok("node " + std::to_string(n) + ": duplicate check " + path);
      } else {
        note("node " + std::to_string(n) + ": DUPE CHECK BATCH FILE=" + state_.DupeBatch + ": " +
             path + " (" + in_.files.host_path(path) +
             ") is not there, so no duplicate check runs");
      }
    }
  }

  // The DOS programs a run may start, and for a stand-in the Linux tool behind it.
  void programs() {
    // The six archivers are always checked. The other programs only when a setting makes the run
    // start them.
    const RunState& s = state_;
    struct Program {
      const char* name;
      bool used;
    } programs[] = {
        {"PKUNZIP", true},
        {"PKZIP", true},
        {"ARJ", true},
        {"LHA", true},
        {"PKUNPAK", true},
        {"PKPAK", true},
        {"RECOM", s.AddZipComments == "YES"},
        {"GIFTEST", s.TestGif != "NO"},
        {"TDCHECK", s.TestTd0 == "YES"},
        {"SCAN", s.VirusTester == "SCAN"},
    };
    for (const Program& p : programs) {
      if (p.used) program(p.name);
    }
    // A virus tester other than SCAN is named by its first word, upper-cased: "F-PROT /NOMEM"
    // checks F-PROT.
    if (!s.VirusTester.empty() && s.VirusTester != "SCAN") {
      std::string first = s.VirusTester.substr(0, s.VirusTester.find(' '));
      program(upper_case(first));
    }
  }

  void program(const std::string& name) {
    // Resolved as a run would resolve it, so the finding shows what the run will actually start.
    ResolvedProgram resolved = resolve_program(name, in_.config, in_.files, &find_stand_in);
    switch (resolved.kind) {
      case ResolvedProgram::Kind::kNotFound:
        fix(name +
            " is not found: name it in [tools.programs] or put it in a [tools] search "
            "directory of " +
            config_name());
        return;
      case ResolvedProgram::Kind::kBatchFile:
        ok(name + " runs the batch file " + resolved.batch_path);
        return;
      case ResolvedProgram::Kind::kHostProgram:
        host_command(name, resolved.command, "");
        return;
      case ResolvedProgram::Kind::kStandIn:
        stand_in(name);
        return;
    }
  }

  void stand_in(const std::string& name) {
    if (name == "RECOM") {
      ok("RECOM is built in (no Linux tool)");
      return;
    }
    static const std::map<std::string, std::pair<const char*, const char*>> kTools = {
        {"PKUNZIP", {"unzip", "unzip"}},
        {"PKZIP", {"zip", "zip"}},
        {"ARJ", {"arj", "arj"}},
        {"LHA", {"lhasa", "lhasa"}},
        {"PKUNPAK", {"nomarch", "nomarch"}},
        {"PKPAK", {"arc", "arc"}},
        {"SCAN", {"clamscan", "clamav"}},
        {"GIFTEST", {"upsift-giftest", "upsift"}},
        {"TDCHECK", {"upsift-tdcheck", "upsift"}},
    };
    auto row = kTools.find(name);
    if (row == kTools.end()) {
      ok(name + " is built in");
      return;
    }
    const std::string tool = row->second.first;
    // The archiver command may be replaced from the configuration. clamscan and the upsift
    // checkers each have their own command lookup, which replaces this one.
    std::vector<std::string> command = with_host_archiver(in_.config, {tool});
    if (tool == "clamscan") command = host_tool_command(in_.config, tool);
    if (tool.rfind("upsift-", 0) == 0) command = own_checker_command(in_.config, tool);
    host_command(name, command, row->second.second);
    // The signature check follows the tool check and uses the same command, so a configured
    // --database is honoured.
    if (name == "SCAN") clamav(command);
  }

  // A host command: found? which version?
  void host_command(const std::string& name, const std::vector<std::string>& command,
                    const std::string& package) {
    // The tool is the command's first word, and an empty result from the path search means it
    // could not be found.
    const std::string& program = command.front();
    std::string path = find_on_host_path(program);
    if (path.empty()) {
      std::string what = name + ": the Linux tool " + program + " is not installed";
      // Without a package, the command was a sysop's own program, so no apt hint is given.
      fix(package.empty() ? what + " (or not executable)" : what + ": apt install " + package);
      return;
    }
    // Only the Linux tools the stand-ins run are asked their version: a sysop's own program
    // might take a word it does not know for a file to work on.
    std::string version = known_tool(program) ? version_of(path, program) : std::string();
    ok(name + " runs " + (program == path ? path : program + " (" + path + ")") +
       (version.empty() ? "" : ": " + version));
  }

  static bool known_tool(const std::string& program) {
    static const std::set<std::string> kKnown = {
        "unzip", "zip",      "arj",       "lhasa",          "nomarch",
        "arc",   "clamscan", "clamdscan", "upsift-giftest", "upsift-tdcheck"};
    // Compared by file name, so a tool configured by full path still counts as known.
    return kKnown.count(fs::path(program).filename().string()) > 0;
  }

  std::string version_of(const std::string& path, const std::string& program) {
    std::string base = fs::path(program).filename().string();
    std::vector<std::string> argv = {path};
    if (base == "unzip" || base == "zip") {
      argv.push_back("-v");
    } else if (base == "arj") {
      // Each tool is given arguments that make it print a banner without touching files.
      argv.push_back("h");  // an unknown command: the banner, and nothing touched
    } else if (base == "nomarch") {
      argv.push_back("-h");
    } else if (base == "lhasa" || base == "arc") {
      // Without words both show their banner and usage.
    } else {
      argv.push_back("--version");
    }
    ProcessOptions options;
    // Bounded: five seconds, half a second's grace before the kill, and at most 8192 bytes of
    // output kept.
    options.time_limit = 5;
    options.kill_grace_ms = 500;
    options.capture_limit = 8192;
    ProcessResult result = in_.runner.run(argv, options);
    if (!result.started) return {};
    // The first line that holds a version number ("6.00", "v 3.10").
    size_t from = 0;
    while (from < result.output.size()) {
      size_t end = result.output.find('\n', from);
      std::string line = result.output.substr(from, end - from);
      from = end == std::string::npos ? result.output.size() : end + 1;
      for (size_t i = 1; i + 1 < line.size(); ++i) {
        if (line[i] == '.' && std::isdigit(static_cast<unsigned char>(line[i - 1])) &&
            std::isdigit(static_cast<unsigned char>(line[i + 1]))) {
          while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
          return line.size() > 72 ? line.substr(0, 72) : line;
        }
      }
    }
    return {};
  }

  // The signatures clamscan reads: the database its command names, else clamav_dir.
  void clamav(const std::vector<std::string>& command) {
    std::string base = fs::path(command.front()).filename().string();
    // clamdscan leaves the signatures to the daemon, so no database directory is checked.
    if (base == "clamdscan") {
      note(
          "SCAN asks the ClamAV daemon: its own signatures are used (systemctl status "
          "clamav-daemon; freshclam keeps them)");
      return;
    }
    std::string database = in_.clamav_dir;
    // Options are read left to right, so the last database named wins. The 11 characters cut off
    // are "--database=".
    for (size_t i = 1; i < command.size(); ++i) {
      if (command[i].rfind("--database=", 0) == 0) database = command[i].substr(11);
      if ((command[i] == "-d" || command[i] == "--database") && i + 1 < command.size()) {
        database = command[i + 1];
      }
    }
    static const std::set<std::string> kSignatureFiles = {
        ".cvd", ".cld", ".cud", ".hdb", ".hsb", ".hdu", ".hsu", ".mdb",
        ".msb", ".mdu", ".msu", ".ndb", ".ndu", ".ldb", ".ldu", ".idb",
        ".cdb", ".cbc", ".pdb", ".gdb", ".wdb", ".ftm", ".yar", ".yara"};
    // A signature file must be a non-empty regular file with one of the extensions above. Errors
    // count as not a signature file.
    auto is_signatures = [&](const fs::path& p) {
      std::error_code error;
      return fs::is_regular_file(p, error) && fs::file_size(p, error) > 0 &&
             kSignatureFiles.count(p.extension().string()) > 0;
    };
    std::error_code error;
    int found = 0;
    // A directory counts its signature files, and a single file counts as one. A missing path
    // finds none and gets the FIX finding.
    if (fs::is_directory(database, error)) {
      for (const auto& entry : fs::directory_iterator(database, error)) {
        if (is_signatures(entry.path())) ++found;
      }
    } else if (is_signatures(database)) {
      found = 1;
    }
    if (found == 0) {
      fix("no ClamAV signatures in " + database +
          ": every scan fails and remote uploads are rejected; run freshclam (as root), or "
          "name a database in [tools.host]: clamscan = \"clamscan --database=DIR\"");
    } else {
      ok("ClamAV signatures in " + database + " (" + std::to_string(found) +
         (found == 1 ? " file)" : " files)"));
    }
  }

  void upload_dirs() {
    // Upload directories come only from the command line, so with none named nothing is checked.
    if (in_.upload_dirs.empty()) {
      note("upload directories not checked: name them, e.g. upsift --check /srv/bbs/uploads");
      return;
    }
    for (const std::string& dir : in_.upload_dirs) {
      if (auto place = place_of("upload directory", dir)) {
        writable_dir("upload directory", *place, " (uploads are repacked, moved or deleted there)");
      }
    }
  }

  // Held by reference: the inputs must outlive the Doctor, as they do in check_board, which runs a
  // temporary one.
  DoctorInputs& in_;
  std::vector<Finding> out_;
  IniLines ini_;
  std::string ini_dos_;
  RunState state_;
  Session session_;
};

}  // namespace

std::vector<Finding> check_board(DoctorInputs& in) {
  // A fresh Doctor per call, so no findings or INI state carry over between checks.
  return Doctor(in).run();
}

// Each prefix is padded to six characters so the finding texts line up, and FIX is capitalised to
// stand out.
std::string finding_line(const Finding& finding) {
  switch (finding.kind) {
    case Finding::Kind::kOk:
      return "ok    " + finding.text;
    case Finding::Kind::kNote:
      return "note  " + finding.text;
    case Finding::Kind::kFix:
      return "FIX   " + finding.text;
  }
  // Reached only for a kind outside the three cases, whose text is then shown bare.
  return finding.text;
}

// Notes never change the exit code; any single FIX finding makes it 1.
int check_exit_code(const std::vector<Finding>& findings) {
  for (const Finding& f : findings) {
    if (f.kind == Finding::Kind::kFix) return 1;
  }
  return 0;
}

// Lets a configuration that failed to load be reported as an ordinary FIX finding, with the same
// exit code.
Finding config_error_finding(const std::string& message) {
  return {Finding::Kind::kFix, "host configuration: " + message};
}

}  // namespace upsift
