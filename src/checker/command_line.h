// The door's command line as the checker reads it: one upper-case text in which every
// word is found by a substring search, so the order of the words does not matter.
#pragma once

#include <optional>
#include <string>

namespace upsift {

/// Leading blanks removed, cut at the first CR. `to_upper` also turns a-z into A-Z; the
/// two forms keep the same positions, so a span found in one cuts the same text from the
/// other.
std::string command_line_text(const std::string& raw, bool to_upper);

bool has_word(const std::string& command_line, const std::string& word);

/// Where the value after `word` lies: from just after the word up to the first blank.
struct ValueSpan {
  size_t pos = 0;
  size_t len = 0;
};
std::optional<ValueSpan> value_span(const std::string& command_line, const std::string& word);

inline std::string span_text(const std::string& text, ValueSpan span) {
  return span.pos < text.size() ? text.substr(span.pos, span.len) : std::string();
}

}  // namespace upsift
