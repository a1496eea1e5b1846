// Small text and file helpers shared by the door start-up and the checker: proper-casing a
// caller's name, thousands separators, cleaning a drop-file field, looking up one key in a
// configuration line, and asking whether a file can be opened.
#include <algorithm>
#include <cctype>
#include <string>

#include "platform/dos/dos_files.h"
#include "terminal/terminal.h"

namespace upsift {
namespace {

bool is_ascii_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char to_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
char to_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), to_upper);
  return text;
}

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void trim_trailing_blanks(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

}  // namespace

void NAMECAS2(std::string& name) {
  bool in_word = false;
  for (char& c : name) {
    if (!is_ascii_letter(c)) {
      in_word = false;
      continue;
    }
    c = in_word ? to_lower(c) : to_upper(c);
    in_word = true;
  }
  // Roman numerals of a family name ("John Paul III"); a name of two words keeps "Iv", since
  // "Henry Iv" is more likely a first name and an initial than a king.
  const bool numeral = ends_with(name, " Ii") || ends_with(name, " Iii") || ends_with(name, " Iv");
  if (numeral && std::count(name.begin(), name.end(), ' ') >= 2) {
    const size_t last_blank = name.rfind(' ');
    std::transform(name.begin() + static_cast<std::ptrdiff_t>(last_blank), name.end(),
                   name.begin() + static_cast<std::ptrdiff_t>(last_blank), to_upper);
  }
}

std::string COMMAS(int32_t value) {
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
  if (!text.empty() && text.back() == '\0') text.back() = ' ';
  trim_trailing_blanks(text);
  return text;
}

void INIVALUE(const std::string& line, const std::string& key, std::string& value) {
  if (line.size() > 3 && upper(line.substr(0, 3)) == "REM") return;
  const size_t at = upper(line).find(upper(key));
  if (at != std::string::npos) {
    value = line.substr(at + key.size());
    trim_trailing_blanks(value);
  }
  const size_t cr = value.find('\r');
  if (cr != std::string::npos) value.resize(cr);
}

int NOFILE(DosFileSystem& files, const std::string& path) {
  if (path.empty()) return 1;
  return files.can_open(path.substr(0, 79)) ? 0 : 1;
}

}  // namespace upsift
