// Where the output of a command goes: the local screen, nowhere (>NUL), or a DOS file.
//
// The caller never sees a tool's output: the door hands the interpreter a writer that draws
// on the local screen; upsift-cmd hands it one that writes to its standard output.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/console/local_screen.h"
#include "platform/dos/dos_files.h"
#include "platform/host/process.h"

namespace upsift {

/// Shows program output somewhere (the local screen, a terminal).
using ProgramOutput = std::function<void(std::string_view)>;

/// Draws bytes on the local screen the way the DOS console does: CR to column 1, LF to the
/// next line, tab to the next multiple of 8, backspace one column left, BEL ignored, every
/// other byte as its code page 437 glyph. Presents the screen after each piece.
ProgramOutput screen_output(LocalScreen& screen);

/// One command's output target.
class OutputTarget {
 public:
  /// The default target: the given writer.
  static OutputTarget shown(ProgramOutput show);
  static OutputTarget discarded();
  /// A DOS file: created (or emptied, unless `append`) now, so a command that writes nothing
  /// still leaves it, as DOS does. Raises the file system's run-time errors.
  static OutputTarget file(DosFileSystem& files, const std::string& dos_path, bool append);

  /// Output of a built-in command or a stand-in.
  void write(std::string_view text) const;
  /// Sets the output fields of a host program's options.
  void prepare(ProcessOptions& options) const;
  /// Hands a finished host program's captured output on.
  void deliver(const ProcessResult& result) const;

 private:
  enum class Kind { kShown, kDiscarded, kFile };
  Kind kind_ = Kind::kDiscarded;
  ProgramOutput show_;
  DosFileSystem* files_ = nullptr;
  std::string dos_path_;
  std::string host_path_;
};

}  // namespace upsift
