// Case-blind comparison of names and extensions (see dos_names.h).
#include "terminal/dos_names.h"

#include "base/ascii.h"

namespace upsift {
// Unequal lengths fail before any letter is folded.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper_char(a[i]) != upper_char(b[i])) return false;
  }
  return true;
}

size_t find_name(std::string_view text, std::string_view word, size_t from) {
  // Checking from against the size first keeps text.size() - from from wrapping round. An empty
  // word is found at from itself, even when from equals the size.
  if (from > text.size() || word.size() > text.size() - from) return std::string_view::npos;
  for (size_t at = from; at + word.size() <= text.size(); ++at) {
    if (same_name(text.substr(at, word.size()), word)) return at;
  }
  return std::string_view::npos;
}

std::string upper_name(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = upper_char(c);
  return upper;
}

}  // namespace upsift
