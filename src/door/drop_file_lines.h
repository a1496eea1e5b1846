// Line-by-line reading of the text drop files, in the two manners the formats need.
#pragma once

#include <functional>
#include <string>

#include "platform/dos/dos_files.h"

namespace upsift {

/// Called with each line's number (from 1) and text.
using LineHandler = std::function<void(int number, const std::string& line)>;

/// Reads lines 1..count. The end of the file or a read error ends the reading quietly; the
/// lines read so far have been handled.
void read_lines_quietly(TextReader& file, int count, const LineHandler& use);

/// Reads lines 1..count; a file with fewer lines raises run-time error 62 at the first
/// missing line, after the earlier lines were handled.
void read_lines_strictly(TextReader& file, int count, const LineHandler& use);

}  // namespace upsift
