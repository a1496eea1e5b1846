// The clock as the door counts it, the caller's time limit, and dates for messages.
//
// Clock values are 64-bit seconds since 1970 in local time, so differences are right across
// midnight, month and year ends, and 2038. Packed DOS dates are read as unsigned 16-bit
// values, so years from 2044 on (bit 15 set) stay later than earlier ones.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/host/clock.h"
#include "terminal/terminal.h"

namespace upsift {

const int16_t MONTHDAYS[12] = {-1, 30, 58, 89, 119, 150, 180, 211, 242, 272, 303, 333};

namespace {

// Rounds to the nearest whole number, a half going to the even neighbour.
double round_half_even(double value) {
  const double lower = std::floor(value);
  const double fraction = value - lower;
  if (fraction > 0.5) return lower + 1;
  if (fraction < 0.5) return lower;
  return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

}  // namespace

int64_t Terminal::GETTIME() {
  return local_seconds(platform_.clock.now());
}

void Terminal::TIMECHK() {
  if (session_.BbsType == "LOCAL") return;
  if (!session_.LocalMode && session_.WarnState == 0) session_.WarnState = 1;
  session_.ClockNow = GETTIME();
  const double minutes = session_.TimeLeft + session_.TimeCredit -
                         static_cast<double>(session_.ClockNow - session_.SessionStart) / 60.0;
  session_.MinutesRemaining =
      static_cast<int16_t>(std::clamp(round_half_even(minutes), -32768.0, 32767.0));
  if (session_.MinutesRemaining <= 0) {
    ANSIONLY("\x1b[0;1;31m");
    PUTS(session_.TimeExpiredMsg);
    ANSIONLY("\x1b[0;1;33m");
    LEAVE();
  }
  if (session_.MinutesRemaining <= 5 && session_.WarnState == 1) {
    session_.WarnState = 2;
    PUTS(session_.TimeWarningMsg);
  }
}

std::string INT2DATS(uint16_t packed_date, Clock& clock) {
  const unsigned day = packed_date & 31u;
  const unsigned month = (packed_date >> 5) & 15u;
  const unsigned year = 1980u + (packed_date >> 9);
  if (month == 0) return date_text(clock.now());
  char text[16];
  std::snprintf(text, sizeof text, "%02u-%02u-%04u", month, day, year);
  return text;
}

}  // namespace upsift
