// Word splitting and redirections of DOS command lines.
#include "platform/shell/command_words.h"

namespace upsift {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// Splits at runs of spaces and tabs only, so leading, trailing and repeated blanks make no empty
// words: "  ARJ\tt " gives {"ARJ", "t"}, and an empty or all-blank line gives no words.
std::vector<std::string> blank_separated(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    // False only when the outer loop was entered on trailing blanks, which leave start equal to i.
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

// The length of the redirection operator a word begins with (0 for none).
size_t operator_length(const std::string& word) {
  // ">>" is checked before the single-character case; otherwise ">>LOG" would read as ">" with the
  // target ">LOG".
  if (word.rfind(">>", 0) == 0) return 2;
  // word is never empty here, because blank_separated emits only non-empty words, so word[0] is
  // valid.
  if (word[0] == '>' || word[0] == '<') return 1;
  return 0;
}

}  // namespace

CommandWords split_command_line(std::string_view line) {
  CommandWords result;
  const std::vector<std::string> words = blank_separated(line);
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    const size_t op = operator_length(word);
    if (op == 0) {
      result.words.push_back(word);
      continue;
    }
    // ">OUT.TXT" gives target "OUT.TXT"; a bare ">" or ">>" leaves it empty and takes the next
    // word instead.
    std::string target = word.substr(op);
    if (target.empty()) {
      if (i + 1 == words.size()) {
        result.syntax_error = true;
        // Stops at once, so any words already gathered stay in result.
        break;
      }
      // The pre-increment consumes the file word, so the loop does not treat it as an argument.
      target = words[++i];
    }
    if (word[0] == '<') {
      result.input = target;
    } else {
      result.output = target;
      // Each output redirection overwrites both fields: ">ONE >>TWO" ends with "TWO" and append
      // set, while ">>ONE >TWO" clears append again.
      result.append = op == 2;
    }
  }
  return result;
}

bool is_null_device(std::string_view dos_path) {
  const std::string upper = upper_case(dos_path);
  // Exact comparison after upper-casing, so "NULL" and "C:\NUL.TXT" are not the device.
  return upper == "NUL" || upper == "NUL:";
}

}  // namespace upsift
