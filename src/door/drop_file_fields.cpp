// Field rules shared by the drop-file readers (see drop_file_fields.h).
#include "door/drop_file_fields.h"

#include "base/ascii.h"
#include "base/text_helpers.h"

namespace upsift {
namespace {

// Past this the value is pinned: no field is wider than 32 bits, so nothing is lost.
constexpr int64_t kSaturated = int64_t{1} << 56;  // times 16 plus a digit still fits

// Only spaces and tabs are skipped, so a number padded with them still reads.
size_t skip_blanks(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return i;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string trim_trailing_blanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

// Reads an optional sign, then digits, and stops at the first non-digit: " -12x" gives -12, while
// "" or "abc" give 0. Once the value reaches kSaturated, further digits are consumed but dropped,
// so long digit runs cannot overflow; callers clamp the result to the field's width.
int64_t value_of_number(std::string_view text) {
  size_t i = skip_blanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < kSaturated) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

// Takes no sign, and either letter case: "1f" and "1F" both give 31.
int64_t value_of_hex(std::string_view text) {
  int64_t value = 0;
  for (size_t i = skip_blanks(text); i < text.size() && hex_value(text[i]) >= 0; ++i) {
    if (value < kSaturated) value = value * 16 + hex_value(text[i]);
  }
  return value;
}

// k counts from 1: digit_at("COM2", 4) reads '2' and gives 2. A non-digit, k of 0 or k past the
// end all give 0.
int16_t digit_at(std::string_view line, size_t k) {
  if (k == 0 || k > line.size()) return 0;
  char c = line[k - 1];
  return (c >= '0' && c <= '9') ? int16_t(c - '0') : int16_t{0};
}

// Lowers every ASCII letter and then raises only the first: "mcDONALD" becomes "Mcdonald".
std::string capitalise(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  }
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 32);
  return text;
}

// Splits at the first blank only, so "Ann Marie Lee" gives "Ann" and "Marie Lee". A name without a
// blank sets FirstName and leaves LastName as it was.
void split_user_name(Session& session) {
  const std::string& name = session.UserName;
  size_t blank = name.find(' ');
  if (blank == std::string::npos) {
    session.FirstName = name;
    return;
  }
  session.FirstName = name.substr(0, blank);
  session.LastName = name.substr(blank + 1);
}

// Only when FirstName equals word (with or without case) and a sysop name is known is FirstName
// replaced by the sysop's name; LastName is left as it was.
void apply_sysop_rule(Session& session, std::string_view word, bool ignore_case, bool cut_nul) {
  bool matches =
      ignore_case ? equal_ignoring_case(session.FirstName, word) : session.FirstName == word;
  if (!matches || session.SysopName.empty()) return;
  session.FirstName = cut_nul ? CUTNUL(session.SysopName) : trim_trailing_blanks(session.SysopName);
}

// Port 0 means the caller is local; any other port number means a remote caller.
void local_from_port(Session& session) {
  session.LocalMode = session.ComPort == 0;
}

}  // namespace upsift
