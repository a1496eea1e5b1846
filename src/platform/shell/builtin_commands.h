// The interpreter's own file commands: X: (change drive), COPY, and in batch files CD and
// DEL.
//
// Like DOS, they report a failure with a message on their output and go on; they never
// raise a run-time error and never set an exit code. COPY never copies a file onto itself
// (that would empty it).
#pragma once

#include <string>
#include <vector>

#include "platform/dos/dos_files.h"
#include "platform/shell/program_output.h"

namespace upsift {

/// True for a command word that changes the drive ("D:", any case).
bool is_drive_change(const std::string& word);

/// "X:": makes the drive current ("Invalid drive" when it is not mapped).
void change_drive_command(DosFileSystem& files, const std::string& word, const OutputTarget& out);

/// COPY src [target] [switches]: without a target the file is copied into the current
/// directory; a directory as target keeps the name; an existing target is replaced. A
/// wildcard source copies every match (into one file, joined, when the target is a file).
void copy_command(DosFileSystem& files, const std::vector<std::string>& args,
                  const OutputTarget& out);

/// DEL (ERASE) path-or-wildcard.
void delete_command(DosFileSystem& files, const std::vector<std::string>& args,
                    const OutputTarget& out);

/// CD (CHDIR) [path]: without a path shows the current directory. ".." and "." are taken
/// apart here (never above the drive's root), since the file system refuses them.
void change_dir_command(DosFileSystem& files, const std::vector<std::string>& args,
                        const OutputTarget& out);

/// "C:\DIR": the current drive and its current directory.
std::string current_location(DosFileSystem& files);

}  // namespace upsift
