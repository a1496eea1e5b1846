// Reading the CD-ROM entries and searching their lists piece by piece.
#include "checks/cdrom_lists.h"

#include <string.h>

#include <algorithm>
#include <set>

#include "base/text_helpers.h"
#include "checker/settings.h"
#include "terminal/dos_names.h"

namespace upsift {

bool list_holds(TextReader& list, int64_t size, std::string_view name_text) {
  if (name_text.empty()) return false;
  // Without regard to case: a Linux BBS's games.zip is the GAMES.ZIP of a CD-ROM list.
  const std::string needle = upper_name(name_text);
  const size_t overlap = needle.size() - 1;
  size_t piece = size > 0 ? static_cast<size_t>(size % static_cast<int64_t>(kListPiece)) : 0;
  if (piece == 0) piece = kListPiece;
  std::string window;  // the overlap carried over, then the piece just read
  window.reserve(kListPiece + overlap);
  for (;;) {
    std::string bytes = list.read_bytes(piece);
    if (bytes.empty()) return false;
    window += upper_name(bytes);
    if (memmem(window.data(), window.size(), needle.data(), needle.size()) != nullptr) {
      return true;
    }
    window.erase(0, window.size() - std::min(overlap, window.size()));
    piece = kListPiece;
  }
}

int32_t cdrom_count(TextReader& ini) {
  while (!ini.eof()) {
    std::string value;
    INIVALUE(ini.read_line(), "cdroms=", value);
    if (!value.empty()) return setting_number(value);
  }
  return 0;
}

std::vector<CdEntry> read_cdrom_entries(TextReader& ini, int32_t count) {
  std::vector<CdEntry> entries;
  CdEntry entry;
  while (static_cast<int64_t>(entries.size()) < count && !ini.eof()) {
    const std::string line = ini.read_line();
    INIVALUE(line, "cdrom name=", entry.name);
    INIVALUE(line, "cdtype=", entry.type);
    INIVALUE(line, "cdtype filepath=", entry.dir);
    if (!entry.type.empty()) {
      entries.push_back(entry);
      entry = CdEntry{};
    }
  }
  return entries;
}

std::vector<int32_t> selected_cdroms(const std::string& setting, int32_t count) {
  // Every number that occurs in the text is a run of digits that does not begin with 0.
  std::set<int64_t> numbers;
  for (size_t start = 0; start < setting.size(); ++start) {
    if (setting[start] < '1' || setting[start] > '9') continue;
    int64_t k = 0;
    for (size_t i = start; i < setting.size() && i - start < 10; ++i) {
      if (setting[i] < '0' || setting[i] > '9') break;
      k = k * 10 + (setting[i] - '0');
      if (k <= count) numbers.insert(k);
    }
  }
  return std::vector<int32_t>(numbers.begin(), numbers.end());
}

std::string cdrom_list_path(const CdEntry& entry) {
  return entry.dir + "\\CDTYPE_" + entry.type + ".3";
}

}  // namespace upsift
