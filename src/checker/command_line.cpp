// Command-line words and values.
#include "checker/command_line.h"

namespace upsift {

// A raw line of only blanks gives an empty text.
std::string command_line_text(const std::string& raw, bool to_upper) {
  size_t start = raw.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  std::string text = raw.substr(start);
  if (size_t cr = text.find('\r'); cr != std::string::npos) text.resize(cr);
  if (to_upper) {
    for (char& ch : text) {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
  }
  return text;
}

bool has_word(const std::string& command_line, const std::string& word) {
  return command_line.find(word) != std::string::npos;
}

// Only the first occurrence counts. With "FILE=C:\UP\X.ZIP LOCAL" and "FILE=", pos is 5 and len is
// 11; a word followed directly by a blank gives len 0.
std::optional<ValueSpan> value_span(const std::string& command_line, const std::string& word) {
  size_t at = command_line.find(word);
  if (at == std::string::npos) return std::nullopt;
  size_t pos = at + word.size();
  size_t blank = command_line.find(' ', pos);
  size_t end = blank == std::string::npos ? command_line.size() : blank;
  return ValueSpan{pos, end - pos};
}

}  // namespace upsift
