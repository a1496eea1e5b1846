// DOS-style matching of checker arguments against a host directory.
#include "image_checks/file_patterns.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace upsift {
namespace {

bool same_letter(char a, char b) {
  // Each byte is cast to unsigned char before tolower, which takes only values an unsigned char
  // can hold (or EOF).
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool has_wildcard(std::string_view s) {
  return s.find_first_of("*?") != std::string_view::npos;
}

bool is_regular_file(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link to a regular file passes.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool exists(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a dangling link still counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

bool matches_dos_pattern(std::string_view pattern, std::string_view name) {
  // Greedy matching with one backtrack point: the last `*` seen.
  std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || same_letter(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      // On a mismatch the last star takes one more name character and matching resumes after it.
      // "A*C" against "ABXC": the star takes B, then BX, then C matches at the end, giving true.
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<std::string> expand_file_argument(const std::string& argument) {
  std::vector<std::string> found;
  bool wildcard = has_wildcard(argument);
  // An existing plain name is returned as typed, of any file type. Otherwise the name is matched
  // case-insensitively in its directory, so "PHOTO.GIF" finds "photo.gif".
  if (!wildcard && exists(argument)) return {argument};
  std::size_t slash = argument.rfind('/');
  // `dir` keeps its trailing slash, so dir + name joins without adding one.
  std::string dir = slash == std::string::npos ? "" : argument.substr(0, slash + 1);
  std::string pattern = slash == std::string::npos ? argument : argument.substr(slash + 1);
  // An argument ending in '/' names no file and gives an empty list.
  if (pattern.empty()) return found;
  std::unique_ptr<DIR, int (*)(DIR*)> handle(::opendir(dir.empty() ? "." : dir.c_str()),
                                             ::closedir);
  // A directory that cannot be opened gives an empty list, not an error.
  if (!handle) return found;
  while (const dirent* entry = ::readdir(handle.get())) {
    std::string name = entry->d_name;
    if (name == "." || name == ".." || !matches_dos_pattern(pattern, name)) continue;
    // Wildcard matches are kept only when they are regular files; a case-insensitive match of a
    // plain name may be any entry.
    if (wildcard && !is_regular_file(dir + name)) continue;
    found.push_back(dir + name);
  }
  // readdir returns entries in no set order, so sorting keeps results the same from run to run.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace upsift
