// ASCII letter case, the way DOS treats names and words: only 'a'..'z' and 'A'..'Z' change,
// whatever the locale, so a CP437 byte or a UTF-8 byte of a Linux name passes unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace upsift {

constexpr bool is_ascii_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

constexpr char upper_char(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char lower_char(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// The text with its ASCII letters upper-cased.
inline std::string upper_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper_char(c);
  return out;
}

/// The text with its ASCII letters lower-cased.
inline std::string lower_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower_char(c);
  return out;
}

/// Whether the two texts are the same when ASCII case is ignored.
constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper_char(a[i]) != upper_char(b[i])) return false;
  }
  return true;
}

}  // namespace upsift
