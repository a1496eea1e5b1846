// Field rules shared by the drop-file readers: how a line becomes a number, a port digit or
// a name, and the name fix-ups the formats apply after reading.
//
// Drop files come from other programs and may be cut off, padded or garbled; every helper
// here accepts any bytes and gives a defined value (0, empty) instead of failing.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "session/session.h"

namespace upsift {

/// The decimal number at the start of the text: leading blanks and tabs skipped, an
/// optional sign, then digits up to the first character that is not one. No digits gives 0.
/// Values too large for 64 bits saturate.
int64_t value_of_number(std::string_view text);

/// The hexadecimal number at the start of the text (leading blanks skipped), saturating.
int64_t value_of_hex(std::string_view text);

/// A number narrowed to a field's width: values outside the field's range are clamped.
template <typename T>
T clamp_to(int64_t value) {
  if (value < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
  if (value > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

/// Character k of the line (counted from 1) read as one decimal digit; 0 when the line is
/// shorter or the character is not a digit ("COM2:" gives 2 at k = 4).
int16_t digit_at(std::string_view line, size_t k);

/// Lower case, then the first character upper case (ASCII letters only).
std::string capitalise(std::string text);

/// FirstName = UserName up to its first blank, LastName = the rest after that blank. With no
/// blank FirstName is the whole name and LastName keeps its value.
void split_user_name(Session& session);

/// When FirstName equals `word` (ignoring case when asked) and SysopName is not empty,
/// FirstName becomes SysopName without trailing blanks; `cut_nul` first turns a final NUL
/// into a blank.
void apply_sysop_rule(Session& session, std::string_view word, bool ignore_case, bool cut_nul);

/// LocalMode 1 when there is no port, else 0.
void local_from_port(Session& session);

}  // namespace upsift
