// The .BAT interpreter.
//
// A batch file is read once and run line by line: `@` (no echo of the line), ECHO [ON|OFF|
// text|.], REM, `:label`, GOTO, IF [NOT] ERRORLEVEL n, IF [NOT] EXIST path, IF [NOT] a==b,
// CD, DEL, SHIFT, PAUSE and CLS (both do nothing: there is no keyboard to wait for and the
// screen belongs to the door), EXIT, with %0-%9 and %% replaced before a line is split.
// Every other line is a command for the interpreter (X:, COPY, CALL, a program, another
// batch file). Echo starts on, as in DOS: each line is shown after the prompt "C:\DIR>".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_files.h"
#include "platform/shell/command_words.h"
#include "platform/shell/program_output.h"

namespace upsift {

class BatchFile {
 public:
  /// `parameters[0]` is %0, the name the batch was called by.
  BatchFile(std::vector<std::string> lines, std::vector<std::string> parameters);
  /// Reads a batch file from the host (lines end at CR LF or LF; a Ctrl-Z ends the text).
  /// Raises 53 when it cannot be read.
  static BatchFile load(const std::string& host_path, std::vector<std::string> parameters);

  bool at_end() const { return next_ >= lines_.size(); }
  /// The next line as written; REQUIRES: !at_end().
  const std::string& next_line() { return lines_[next_++]; }
  /// Continues after the line ":label" (first 8 characters, any case); false when missing.
  bool go_to(std::string_view label);
  void end() { next_ = lines_.size(); }
  void shift();
  /// The line with %0-%9 replaced by the parameters (empty beyond the last) and %% by %.
  std::string expand(std::string_view line) const;

  bool echo = true;

 private:
  std::vector<std::string> lines_;
  std::vector<std::string> parameters_;
  size_t shifted_ = 0;
  size_t next_ = 0;
};

/// What a batch file needs from the interpreter running it.
class BatchHost {
 public:
  virtual ~BatchHost() = default;
  /// Runs a line that is no batch built-in (X:, COPY, CALL, a program, a batch file).
  virtual void execute(const CommandWords& command, const OutputTarget& output,
                       BatchFile& batch) = 0;
  /// The output target of a command: its own redirection, else the inherited one.
  virtual OutputTarget output_for(const CommandWords& command, const OutputTarget& inherited) = 0;
  /// The exit code of the last program that ended (DOS's ERRORLEVEL).
  virtual int errorlevel() const = 0;
  /// EXIT ends every batch file of the command line.
  virtual bool exit_requested() const = 0;
  virtual void request_exit() = 0;
  virtual DosFileSystem& files() = 0;
};

/// Runs the batch file to its end, a missing GOTO label, or EXIT.
void run_batch_file(BatchFile& batch, BatchHost& host, const OutputTarget& output);

}  // namespace upsift
