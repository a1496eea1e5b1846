// The whole-run harness: a temporary BBS board on which the real upsift runs.
//
// Drive C is <root>/c (the family directory, the BBS's drop files, the uploads and the junk
// directory), drive D is <root>/d (the work drive). The board writes upsift.toml (pauses
// off, the screen dumped at the end), KORVANE.INI and the drop file, makes uploads with the
// real archivers, runs build/<preset>/upsift with the caller on a pseudo-terminal, on the
// handed-over stdio connection, or nowhere (a local session), and collects the exit code,
// every byte the caller received, the dumped screen and the files left behind.
#pragma once

#include <string>
#include <vector>

namespace upsift::whole_run {

enum class CallerLine { Local, Pty, Stdio };

struct RunOptions {
  CallerLine line = CallerLine::Pty;
  /// The door's arguments ("NODE=1", "FILE=C:\UP\GAMES.ZIP", ...).
  std::vector<std::string> args;
  /// Hang up the caller's line once this host file exists ("": never).
  std::string hang_up_when;
  /// Give the door a controlling terminal (a pseudo-terminal of 80 x 25) with the screen
  /// mirror on, so the local screen can be watched while the door runs.
  bool sysop_terminal = false;
  /// With hang_up_when: send the door this signal then instead of hanging up (0: hang up).
  int signal = 0;
};

struct RunResult {
  int exit_code = -1;                // -1: the harness had to kill it, or could not start it
  std::string caller;                // every byte the caller received
  std::vector<std::string> screen;   // 25 rows of the dumped local screen, as UTF-8
  std::vector<std::string> colours;  // 25 rows of 160 hex digits
  std::string errors;                // the program's standard error
  double seconds = 0;                // wall time from start to exit
  double seconds_after_signal = -1;  // wall time from RunOptions::signal to exit
  long peak_rss_kb = 0;              // the door process's own peak resident memory (VmHWM)
  long peak_rss_with_tools_kb = 0;   // the largest of the door and the tools it ran
  double cpu_seconds = 0;            // user + system of the door and the tools it waited for
  std::string sysop;                 // what the screen mirror drew (with sysop_terminal)
  std::string sysop_at_hang_up;      // what it had drawn when the caller hung up

  /// True when a row of the dumped screen holds the text.
  bool screen_shows(const std::string& text) const;
  /// The row (1..25) holding the text, 0 when none.
  int screen_row_of(const std::string& text) const;
  /// The attribute byte of a cell of the dump (row and column from 1).
  int attribute(int row, int col) const;
};

class Board {
 public:
  Board();
  /// A board whose root lies at least `depth` characters deep in the host's tree, each
  /// directory on the way named with a blank, an apostrophe and a non-ASCII letter.
  explicit Board(size_t depth);
  ~Board();
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  const std::string& root() const { return root_; }
  /// Host path below the board's root ("c/UP/GAMES.ZIP").
  std::string host(const std::string& rel) const { return root_ + "/" + rel; }

  void write(const std::string& rel, const std::string& bytes) const;
  std::string read(const std::string& rel) const;
  bool exists(const std::string& rel) const;

  /// KORVANE.INI lines; a later line wins over an earlier one.
  std::vector<std::string> ini;
  /// Extra lines for upsift.toml, appended to its [tools.programs] table.
  std::vector<std::string> programs;
  /// Extra lines for upsift.toml's [tools.host] table (Linux tool -> command).
  std::vector<std::string> host_tools;
  /// Extra lines for upsift.toml's [serial] table ("telnet = true").
  std::vector<std::string> serial;
  /// Lines appended at the end of upsift.toml, for tables of their own ("[door]", ...).
  std::vector<std::string> toml_tail;
  /// Extra environment variables for the door ("NAME=value"), e.g. a benchmark's probe.
  std::vector<std::string> environment;
  /// Extra lines for upsift.toml's [tools] table ("extract_limit_mb = 1").
  std::vector<std::string> tools;

  struct Caller {
    std::string name = "JOHN SMITH";
    int security_level = 10;
    bool ansi = true;
    bool remote = true;  // COM1: or COM0:
  };
  /// DOOR.SYS in C:\BBS for node 1, named by NODE1= in KORVANE.INI.
  void door_sys(const Caller& caller);
  /// PCBOARD.SYS and USERS.SYS in C:\PCB, named by NODE1=.
  void pcboard_sys(const Caller& caller);

  /// Makes an archive with the real archiver in the board's upload directory C:\UP from
  /// members (name, contents); returns its host path.
  std::string zip(const std::string& name,
                  const std::vector<std::pair<std::string, std::string>>& members);
  std::string arj(const std::string& name,
                  const std::vector<std::pair<std::string, std::string>>& members);
  /// Flips bytes in the middle of a file, as a bad line would.
  void damage(const std::string& rel, size_t from, size_t count) const;

  RunResult run(const RunOptions& options);

 private:
  void write_config(const std::string& com1, bool mirror = false) const;
  std::string archive(const std::vector<std::string>& command_before_members,
                      const std::vector<std::pair<std::string, std::string>>& members,
                      const std::string& name);

  std::string root_;
  std::string base_;  // the temporary directory that holds root_
};

/// Four text lines of an ERRORS.RPT record each; the number of records in a report.
int report_records(const std::string& report);

/// What a failed expectation shows: the exit code, standard error and the screen dump.
std::string diagnostics(const RunResult& r);

/// True when `needle` stands anywhere in `haystack`.
bool has(const std::string& haystack, const std::string& needle);

}  // namespace upsift::whole_run
