// DOS wildcards: '?' is one character, '*' any run, letters match without regard to case.
//
// Two DOS habits are kept on top of plain globbing: a pattern ending in ".*" also matches a
// name without a dot ("*.*" is every file, "README.*" finds README), and a pattern ending
// in a bare "." matches only names without a dot ("*." is every name without extension).
#include "platform/dos/dos_files.h"

namespace upsift {
namespace {

char fold(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Glob matching with one backtrack point: linear in practice, never exponential.
bool glob(std::string_view p, std::string_view n) {
  size_t pi = 0, ni = 0;
  size_t star = std::string_view::npos, star_n = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || (p[pi] != '*' && fold(p[pi]) == fold(n[ni])))) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      star_n = ni;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ni = ++star_n;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

bool dos_wildcard_match(const std::string& pattern, const std::string& name) {
  const std::string_view p(pattern);
  const bool dotless = name.find('.') == std::string::npos;
  if (ends_with(p, ".*") && dotless && glob(p.substr(0, p.size() - 2), name)) return true;
  if (ends_with(p, ".") && !ends_with(p, "..")) {
    return dotless && glob(p.substr(0, p.size() - 1), name);
  }
  return glob(p, name);
}

bool has_wildcard(const std::string& text) {
  return text.find_first_of("*?") != std::string::npos;
}

}  // namespace upsift
