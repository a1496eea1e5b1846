// The door's command line, read once into words and KEY=value pairs.
//
// The BBS passes its options as separate arguments ("NODE=1", "FILE=D:\UPLOADS\GAMES.ZIP",
// "COLOR", "OFF"), in any order and any case. Every part of the program that cares about an
// option reads it here: the caller's line and the keyboard (LOCAL), the door's start-up
// (NODE=, INI=, OFFLINE, ...) and the checker (FILE=, UPDESC=, DIAG, LOCAL, COLOR OFF).
//
// A word counts only as a whole word, never as part of another or of a value: the upload's
// name is chosen by the caller, and a name such as "LOCAL.ZIP" or "INI=C:\X.INI" must not
// change how the session runs. An argument that begins with FILE= or UPDESC= is all value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace upsift {

struct Invocation {
  Invocation() = default;
  /// The arguments as the program was given them.
  explicit Invocation(const std::vector<std::string>& arguments);
  /// One line, its words separated by blanks (cut at the first CR): the same as each word
  /// passed as an argument of its own.
  Invocation(const std::string& line);  // NOLINT: a plain line reads as its invocation
  Invocation(const char* line) : Invocation(std::string(line)) {}

  /// The arguments joined with single blanks, leading blanks removed, cut at the first CR.
  std::string line;

  int16_t node = 1;                     // NODE=n, 1 when absent
  std::optional<std::string> ini_path;  // INI=path as written; unset when absent
  /// FILE= as written, up to the first blank. Without FILE= the text of the line from its
  /// fifth character up to the next blank stands in (it then fails the checks that follow).
  std::string file;
  std::optional<std::string> updesc;  // UPDESC= as written, up to the first blank
  bool offline = false;               // OFFLINE: local session, no drop file
  bool detect = false;                // DETECT: no drop file, port from the node's COMPORT key
  bool data_pcboard = false;          // DATA=PCBOARD.SYS
  bool local = false;                 // LOCAL
  bool fossil = false;                // FOSSIL
  bool color_off = false;             // COLOR OFF (two words, or one argument "COLOR OFF")
  bool status = false;                // STATUS
  bool diag = false;                  // DIAG: the tools' output is not sent to NUL
};

}  // namespace upsift
