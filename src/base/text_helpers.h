// Small text helpers shared by the door start-up, the terminal and the checker: replacing
// text, proper-casing a caller's name, thousands separators, cleaning a drop-file field and
// looking up one key in a configuration line. None of them needs a terminal or a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace upsift {

/// Replaces every occurrence of find, left to right without overlap. found becomes -1 when
/// something was replaced, else 0; empty becomes -1 when find is empty (nothing replaced).
void REPLACST(std::string& text, std::string_view find, std::string_view replacement, int& found,
              int& empty);
/// Proper case: the first letter of each word upper case, the rest lower case.
void NAMECAS2(std::string& name);
/// The value with "," between groups of three digits.
std::string COMMAS(int64_t value);
/// The field without a trailing NUL and trailing blanks.
std::string CUTNUL(std::string text);
/// When the line holds the key, value = the rest of the line after it (see the door's
/// configuration format); otherwise value stays.
void INIVALUE(const std::string& line, const std::string& key, std::string& value);

}  // namespace upsift
