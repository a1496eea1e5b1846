// Argument translation for host programs: DOS paths and wildcards.
#include "platform/shell/host_arguments.h"

#include <cctype>

#include "platform/host/run_time_error.h"

namespace upsift {
namespace {

// "C:\..." or a bare "C:".
bool is_drive_path(const std::string& text) {
  return text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
         (text.size() == 2 || text[2] == '\\');
}

// The length of what stands before a path: "@", "!", or a switch "/X:" ("/F:C:\X").
size_t prefix_length(const std::string& word) {
  if (!word.empty() && (word[0] == '@' || word[0] == '!')) return 1;
  if (word.size() > 2 && word[0] == '/') {
    size_t i = 1;
    while (i < word.size() && std::isalpha(static_cast<unsigned char>(word[i]))) ++i;
    if (i > 1 && i < word.size() && word[i] == ':') return i + 1;
  }
  return 0;
}

// The directory part of a pattern, up to and including its last '\' or the drive's ':'.
std::string directory_part(const std::string& pattern) {
  const size_t cut = pattern.find_last_of("\\:");
  return cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
}

void expand_wildcard(const std::string& word, DosFileSystem& files, std::vector<std::string>& out) {
  std::vector<DosDirEntry> matches;
  try {
    matches = files.find(word);
  } catch (const RunTimeError&) {
  }
  if (matches.empty()) {
    out.push_back(word);
    return;
  }
  const std::string dir = directory_part(word);
  for (const DosDirEntry& entry : matches) {
    if (!dir.empty())
      out.push_back(files.host_path(dir + entry.name));
    else if (entry.name[0] == '-')
      out.push_back("./" + entry.name);  // an upload's file named "-X" is no option
    else
      out.push_back(entry.name);
  }
}

std::string translated_path(const std::string& word, DosFileSystem& files) {
  const size_t prefix = prefix_length(word);
  const std::string path = word.substr(prefix);
  if (!is_drive_path(path)) return word;
  try {
    return word.substr(0, prefix) + files.host_path(path);
  } catch (const RunTimeError&) {
    return word;  // an unmapped drive or a refused path: the program gets the word as it is
  }
}

}  // namespace

std::vector<std::string> host_arguments(const std::vector<std::string>& dos_words,
                                        DosFileSystem& files) {
  std::vector<std::string> out;
  for (const std::string& word : dos_words) {
    if (prefix_length(word) == 0 && has_wildcard(word))
      expand_wildcard(word, files, out);
    else
      out.push_back(translated_path(word, files));
  }
  return out;
}

}  // namespace upsift
