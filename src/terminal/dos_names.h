// Names and extensions compared as DOS compared them: without regard to case.
//
// A DOS BBS handed over upper-case names, so the door's own words (the archive formats,
// "LZH", "DOOR.SYS", NOTEST items) could be compared exactly. A Linux BBS hands over
// "games.zip" or "Games.Zip" just as well; every comparison of a name or an extension with
// such a word goes through these helpers, while the name itself keeps the spelling the BBS
// gave it for every message and command line. Only the ASCII letters are folded, as in the
// DOS path lookup.
#pragma once

#include <string>
#include <string_view>

namespace upsift {

/// True when the texts are equal with ASCII letters compared without regard to case.
bool same_name(std::string_view a, std::string_view b);

/// The first position at or after `from` where `word` occurs in `text`, ASCII letters
/// compared without regard to case; npos when it does not occur. An empty word is found at
/// `from`.
size_t find_name(std::string_view text, std::string_view word, size_t from = 0);

/// The text with its ASCII letters in upper case.
std::string upper_name(std::string_view text);

}  // namespace upsift
