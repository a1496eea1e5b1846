// The NOTEST list.
#include "run/notest_list.h"

#include <cctype>

#include "terminal/dos_names.h"
#include "terminal/terminal.h"

namespace upsift {

namespace {

constexpr size_t kMaxItems = 50;

// Trims blanks, upper-cases the text and drops one leading dot. " .arj " gives "ARJ", "..ZIP"
// gives ".ZIP", and an all-blank text gives "".
std::string item_of(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  std::string item = text.substr(first, text.find_last_not_of(' ') - first + 1);
  for (char& ch : item) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (!item.empty() && item[0] == '.') item.erase(0, 1);
  return item;
}

}  // namespace

std::vector<std::string> read_notest_list(DosFileSystem& files, const std::string& path) {
  std::vector<std::string> list;
  if (NOFILE(files, path)) return list;
  auto reader = files.open_text(path);
  // Both loops test the 50-item cap, so one long comma line also stops at 50.
  while (!reader->eof() && list.size() < kMaxItems) {
    std::string line = reader->read_line();
    size_t pos = 0;
    while (list.size() < kMaxItems) {
      size_t comma = line.find(',', pos);
      // Every piece becomes an item, including empty ones from ",," or a blank line. With no
      // comma, the length is npos and substr takes the rest of the line.
      list.push_back(item_of(line.substr(pos, comma == std::string::npos ? comma : comma - pos)));
      if (comma == std::string::npos) break;
      pos = comma + 1;
    }
  }
  return list;
}

bool in_notest_list(const std::vector<std::string>& list, const std::string& ext) {
  for (const std::string& item : list) {
    // An empty item ends the search, so anything listed after it is never matched.
    if (item.empty()) return false;
    if (same_name(item, ext)) return true;
  }
  return false;
}

}  // namespace upsift
