// A text file read line by line from a host descriptor (KORVANE.INI, drop files, lists).
#pragma once

#include <memory>
#include <string>

#include "platform/dos/dos_files.h"

namespace upsift {

/// Takes ownership of `fd` (open for reading). `name` (a DOS path) labels errors.
std::unique_ptr<TextReader> make_posix_text_reader(int fd, const std::string& name);

}  // namespace upsift
