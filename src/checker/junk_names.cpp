// Numbered variants and claiming one.
#include "checker/junk_names.h"

namespace upsift {

namespace {

// The highest variant number tried, so a directory with every name taken gives up after 10000
// create attempts.
constexpr int kMostVariants = 9999;

}  // namespace

std::string numbered_name(const std::string& name, int n) {
  size_t dot = name.rfind('.');
  std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  std::string number = std::to_string(n);
  // Only a stem that fits 8.3 is cut, by as many characters as the number is long: GAMES with 1000
  // becomes GAME1000. A stem already longer than eight is kept whole.
  if (stem.size() <= 8 && stem.size() + number.size() > 8) {
    stem.resize(8 - std::min<size_t>(number.size(), 8));
  }
  return stem + number + ext;
}

std::optional<std::string> claim_junk_name(DosFileSystem& files, const std::string& dir,
                                           const std::string& name) {
  // The bare name is tried first; variants start at 1 only when it already exists.
  if (files.create_new(dir + "\\" + name)) return name;
  for (int n = 1; n <= kMostVariants; ++n) {
    std::string variant = numbered_name(name, n);
    if (files.create_new(dir + "\\" + variant)) return variant;
  }
  return std::nullopt;
}

}  // namespace upsift
