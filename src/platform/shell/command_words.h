// Splitting a DOS command line into words and redirections.
//
// Words are separated by blanks (spaces and tabs). A word that begins with `>`, `>>` or `<`
// is a redirection of the command's output or input; a bare `>`, `>>` or `<` takes the next
// word as its file. Anywhere else `>`, `<` and `|` are ordinary characters, so a file named
// "A>B.ZIP" stays one word. Nothing else is special: no pipes, no `&&`, no variables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"

namespace upsift {

struct CommandWords {
  std::vector<std::string> words;  // program name first, redirections removed
  std::string input;               // DOS path after `<`, "" = none
  std::string output;              // DOS path after `>` or `>>`, "" = none
  bool append = false;             // `>>`
  bool syntax_error = false;       // a redirection without a file
};

/// The words of one command line; a later redirection of the same kind wins.
CommandWords split_command_line(std::string_view line);

/// True for the DOS null device ("NUL", "NUL:", any case).
bool is_null_device(std::string_view dos_path);

}  // namespace upsift
