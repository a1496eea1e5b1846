// Writing on the sysop's local screen only (a line: local_line(c.platform.screen, text)): messages
// the caller never sees (command-line errors, the work-directory statistics, the diagnostic
// prompts).
#pragma once

#include <string_view>

#include "checker/checker.h"
#include "door/local_lines.h"  // local_line

namespace upsift {

void local_colour(Checker& c, int foreground, int background = 0);
/// Writes text at the local cursor in the current colour (no line end).
void local_write(Checker& c, std::string_view text);
/// Clears the text window (rows 1 to 23) and puts the cursor at its top left.
void clear_text_window(Checker& c);

}  // namespace upsift
