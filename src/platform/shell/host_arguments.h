// Turning a DOS program's argument words into a host program's arguments.
//
// A DOS path with a drive ("C:\WORK\A.ZIP", "D:") becomes its host path, also after a leading
// list-file marker `@` or `!` or a switch such as `/F:`. A word holding `*` or `?` becomes the
// matching plain files, sorted (relative names for a pattern in the current directory, host
// paths for one with a directory), when any match; otherwise it is passed unchanged, as is
// every other word. Nothing is ever interpreted by a shell.
#pragma once

#include <string>
#include <vector>

#include "platform/dos/dos_files.h"

namespace upsift {

std::vector<std::string> host_arguments(const std::vector<std::string>& dos_words,
                                        DosFileSystem& files);

}  // namespace upsift
