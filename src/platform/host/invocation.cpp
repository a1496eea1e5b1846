// The door's command line (see invocation.h).
#include "platform/host/invocation.h"

#include <limits>

#include "base/ascii.h"

namespace upsift {
namespace {

bool starts_with_key(const std::string& upper_text, size_t at, const char* key) {
  return upper_text.compare(at, std::char_traits<char>::length(key), key) == 0;
}

// The text from `at` up to the next blank.
std::string up_to_blank(const std::string& text, size_t at) {
  if (at >= text.size()) return {};
  size_t blank = text.find(' ', at);
  return text.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
}

// The decimal number at the start of the text (blanks and tabs skipped, an optional sign),
// narrowed to a node number; no digits gives 0.
int16_t node_number(const std::string& text) {
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < 1'000'000) value = value * 10 + (text[i] - '0');
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  if (value > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  return static_cast<int16_t>(value);
}

// One argument: leading blanks removed, cut at the first CR.
std::string cleaned(const std::string& argument) {
  size_t start = argument.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  std::string text = argument.substr(start);
  if (size_t cr = text.find('\r'); cr != std::string::npos) text.resize(cr);
  return text;
}

class Reader {
 public:
  explicit Reader(Invocation& inv) : inv_(inv) {}

  void argument(const std::string& raw) {
    const std::string text = cleaned(raw);
    const std::string up = upper_case(text);
    // The upload's names are the caller's text: nothing in them is read as a word.
    if (value_argument(text, up, 0)) {
      pending_color_ = false;
      return;
    }
    size_t at = 0;
    while (at < up.size()) {
      size_t end = up.find(' ', at);
      if (end == std::string::npos) end = up.size();
      if (end > at) word(text, up, at, end);
      at = end + 1;
    }
  }

 private:
  // FILE= or UPDESC= at `at`; the first one given counts. A DOS path holds no blank, so its
  // value ends at the next one; a Linux path given as an argument of its own is the whole
  // argument, since a board's directories may hold blanks ("/srv/my bbs/up/games.zip").
  bool value_argument(const std::string& text, const std::string& up, size_t at) {
    if (starts_with_key(up, at, "FILE=")) {
      if (!file_) file_ = value_at(text, at, 5);
      return true;
    }
    if (starts_with_key(up, at, "UPDESC=")) {
      if (!inv_.updesc) inv_.updesc = value_at(text, at, 7);
      return true;
    }
    return false;
  }

  static std::string value_at(const std::string& text, size_t at, size_t key_size) {
    const size_t start = at + key_size;
    if (at == 0 && start < text.size() && text[start] == '/') return text.substr(start);
    return up_to_blank(text, start);
  }

  void word(const std::string& text, const std::string& up, size_t at, size_t end) {
    const std::string w = up.substr(at, end - at);
    const bool after_color = pending_color_;
    pending_color_ = false;
    if (after_color && w == "OFF") {
      inv_.color_off = true;
    } else if (w == "COLOR") {
      pending_color_ = true;
    } else if (value_argument(text, up, at)) {
    } else if (starts_with_key(up, at, "NODE=")) {
      if (!node_seen_) inv_.node = node_number(text.substr(at + 5));
      node_seen_ = true;
    } else if (starts_with_key(up, at, "INI=")) {
      if (!inv_.ini_path) inv_.ini_path = text.substr(at + 4, end - at - 4);
    } else if (w == "DATA=PCBOARD.SYS") {
      inv_.data_pcboard = true;
    } else if (w == "OFFLINE") {
      inv_.offline = true;
    } else if (w == "DETECT") {
      inv_.detect = true;
    } else if (w == "LOCAL") {
      inv_.local = true;
    } else if (w == "FOSSIL") {
      inv_.fossil = true;
    } else if (w == "STATUS") {
      inv_.status = true;
    } else if (w == "DIAG") {
      inv_.diag = true;
    }
  }

 public:
  std::optional<std::string> file_;

 private:
  Invocation& inv_;
  bool pending_color_ = false;
  bool node_seen_ = false;
};

void read_invocation(Invocation& inv, const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    std::string text = cleaned(argument);
    if (text.empty()) continue;
    if (!inv.line.empty()) inv.line += ' ';
    inv.line += text;
  }
  // "COLOR" then "OFF" counts whether the two come in one argument or in two.
  Reader reader(inv);
  for (const std::string& argument : arguments) reader.argument(argument);
  inv.file = reader.file_ ? *reader.file_ : up_to_blank(inv.line, 4);
}

}  // namespace

Invocation::Invocation(const std::vector<std::string>& arguments) {
  read_invocation(*this, arguments);
}

Invocation::Invocation(const std::string& line) {
  std::string text = line;
  if (size_t cr = text.find('\r'); cr != std::string::npos) text.resize(cr);
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  read_invocation(*this, words);
}

}  // namespace upsift
