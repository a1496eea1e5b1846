// Small text helpers (see text_helpers.h).
#include "base/text_helpers.h"

#include <algorithm>
#include <string>

#include "base/ascii.h"

namespace upsift {
namespace {

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void trim_trailing_blanks(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

}  // namespace

// The search resumes after the inserted text, so a replacement that contains find is not replaced
// again: find "a" with "aa" turns "a" into "aa" and stops.
void REPLACST(std::string& text, std::string_view find, std::string_view replacement, int& found,
              int& empty) {
  found = 0;
  empty = find.empty() ? -1 : 0;
  if (find.empty()) return;
  size_t at = text.find(find);
  while (at != std::string::npos) {
    text.replace(at, find.size(), replacement);
    found = -1;
    at = text.find(find, at + replacement.size());
  }
}

// A word is a run of ASCII letters. Any other byte ends it, whether an apostrophe, hyphen, digit
// or CP437 letter, so "o'brien" becomes "O'Brien" and "2nd" becomes "2Nd".
void NAMECAS2(std::string& name) {
  bool in_word = false;
  for (char& c : name) {
    if (!is_ascii_letter(c)) {
      in_word = false;
      continue;
    }
    c = in_word ? lower_char(c) : upper_char(c);
    in_word = true;
  }
  // Roman numerals of a family name ("John Paul III"); a name of two words keeps "Iv", since
  // "Henry Iv" is more likely a first name and an initial than a king.
  const bool numeral = ends_with(name, " Ii") || ends_with(name, " Iii") || ends_with(name, " Iv");
  if (numeral && std::count(name.begin(), name.end(), ' ') >= 2) {
    const size_t last_blank = name.rfind(' ');
    // Everything from the last blank to the end is upper-cased, so "John Paul Iii" becomes "John
    // Paul III".
    std::transform(name.begin() + static_cast<std::ptrdiff_t>(last_blank), name.end(),
                   name.begin() + static_cast<std::ptrdiff_t>(last_blank), upper_char);
  }
}

// Grouping works on the digits without the sign. For 1234567, ",567" and then ",234" are taken off
// the end, which leaves "1" and gives "1,234,567".
std::string COMMAS(int64_t value) {
  const bool negative = value < 0;
  std::string digits = std::to_string(value);
  if (negative) digits.erase(0, 1);
  std::string result;
  while (digits.size() > 3) {
    result = "," + digits.substr(digits.size() - 3) + result;
    digits.resize(digits.size() - 3);
  }
  return (negative ? "-" : "") + digits + result;
}

std::string CUTNUL(std::string text) {
  // Only a NUL in the last byte becomes a blank; a NUL inside the field stays.
  if (!text.empty() && text.back() == '\0') text.back() = ' ';
  trim_trailing_blanks(text);
  return text;
}

void INIVALUE(const std::string& line, const std::string& key, std::string& value) {
  // Only a line longer than three characters counts as a comment, so a line that is just "REM" is
  // still searched for the key.
  if (line.size() > 3 && upper_case(line.substr(0, 3)) == "REM") return;
  // Upper-casing keeps positions, so the key is found anywhere in the line regardless of case. The
  // value is then cut from the original line, keeping its case and leading blanks.
  const size_t at = upper_case(line).find(upper_case(key));
  if (at != std::string::npos) {
    value = line.substr(at + key.size());
    trim_trailing_blanks(value);
  }
  // This cut runs even when the key was not found, so an earlier value loses its CR too.
  const size_t cr = value.find('\r');
  if (cr != std::string::npos) value.resize(cr);
}

}  // namespace upsift
