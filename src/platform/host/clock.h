// The clock: host local time as 64-bit seconds, its texts, and pauses.
//
// The door only ever uses differences of clock values and the texts of the time of day and
// the date, so the value counts local time (as if the local calendar were UTC): a
// difference across midnight or a month's end is right, and nothing overflows in 2038.
#pragma once

#include <cstdint>
#include <string>

namespace upsift {

struct LocalDateTime {
  int year = 1980;  // four digits
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  /// The local date and time now, to the second.
  virtual LocalDateTime now() = 0;
  /// Sleeps for the given milliseconds (already scaled by the caller). Never busy-waits.
  virtual void sleep_ms(int64_t ms) = 0;
};

/// Seconds since 1970-01-01 00:00 counted in local time.
int64_t local_seconds(const LocalDateTime& t);
/// The inverse of local_seconds.
LocalDateTime from_local_seconds(int64_t seconds);
/// "HH:MM:SS", 24-hour.
std::string time_text(const LocalDateTime& t);
/// "MM-DD-YYYY".
std::string date_text(const LocalDateTime& t);

/// The host's clock: localtime_r and nanosleep.
class SystemClock : public Clock {
 public:
  LocalDateTime now() override;
  void sleep_ms(int64_t ms) override;
};

/// A clock for tests: stands still until told to move; sleeping moves it.
class FakeClock : public Clock {
 public:
  explicit FakeClock(int64_t start_local_seconds = 0) : now_ms_(start_local_seconds * 1000) {}
  LocalDateTime now() override { return from_local_seconds(now_ms_ / 1000); }
  void sleep_ms(int64_t ms) override {
    if (ms > 0) now_ms_ += ms;
    slept_ms_ += ms > 0 ? ms : 0;
  }
  void advance_seconds(int64_t s) { now_ms_ += s * 1000; }
  void set(const LocalDateTime& t) { now_ms_ = local_seconds(t) * 1000; }
  int64_t slept_ms() const { return slept_ms_; }

 private:
  int64_t now_ms_;
  int64_t slept_ms_ = 0;
};

}  // namespace upsift
