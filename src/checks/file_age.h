// The file age test's calendar helpers: month names from the fixed table and the full year
// of a two-digit OLD FILE DATE= year.
#pragma once

#include <string>

namespace upsift {

/// The English name of month 1..12, read from the nine-character fields of the month
/// table ("September" fills its field); "" for any other number.
std::string month_name(int month);

/// 80..99 mean 1980..1999, 00..79 mean 2000..2079 (a DOS date cannot be earlier).
int full_year(int two_digit_year);

}  // namespace upsift
