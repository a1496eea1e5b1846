/*
 * Checks the local-seconds arithmetic against known instants and their round trips, the zero
 * padding of both texts, the rules by which the fake clock moves, and one real reading and sleep
 * of the host clock.
 */
#include "platform/host/clock.h"

#include <gtest/gtest.h>

namespace upsift {
namespace {

// Each instant must convert to the expected count and back to the same date and time, so
// from_local_seconds is tested as the exact inverse on every case.
TEST(ClockTest, LocalSecondsOfKnownDates) {
  // The cases cover the epoch, the last second of February 1994 beside the first of March, the
  // leap day 2000, and instants past the signed 32-bit end.
  struct Case {
    LocalDateTime t;
    int64_t seconds;
  } cases[] = {
      {{1970, 1, 1, 0, 0, 0}, 0},
      {{1980, 1, 1, 0, 0, 0}, 315532800},
      {{1994, 3, 1, 0, 0, 0}, 762480000},
      {{1994, 2, 28, 23, 59, 59}, 762479999},
      {{2000, 2, 29, 12, 0, 0}, 951825600},
      {{2038, 1, 19, 3, 14, 8}, 2147483648LL},  // one past the signed 32-bit end
      {{2107, 12, 31, 23, 59, 58}, 4354819198LL},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(local_seconds(c.t), c.seconds) << date_text(c.t) << " " << time_text(c.t);
    const LocalDateTime back = from_local_seconds(c.seconds);
    EXPECT_EQ(local_seconds(back), c.seconds);
    EXPECT_EQ(date_text(back), date_text(c.t));
    EXPECT_EQ(time_text(back), time_text(c.t));
  }
}

TEST(ClockTest, TextsArePadded) {
  const LocalDateTime t{1994, 7, 4, 9, 5, 3};
  EXPECT_EQ(time_text(t), "09:05:03");
  EXPECT_EQ(date_text(t), "07-04-1994");
}

// Traced: start 23:59:30, sleep 20.5 s gives 23:59:50 (the half second is dropped), the negative
// sleep neither moves nor counts, and 15 more seconds reach 00:00:05 the next day.
TEST(ClockTest, FakeClockMovesOnlyWhenAskedOrSleeping) {
  FakeClock clock(local_seconds({1994, 12, 31, 23, 59, 30}));
  EXPECT_EQ(date_text(clock.now()), "12-31-1994");
  clock.sleep_ms(20'500);
  clock.sleep_ms(-5);
  EXPECT_EQ(clock.slept_ms(), 20'500);
  EXPECT_EQ(time_text(clock.now()), "23:59:50");
  clock.advance_seconds(15);
  EXPECT_EQ(date_text(clock.now()), "01-01-1995");
  EXPECT_EQ(time_text(clock.now()), "00:00:05");
  clock.set({2001, 2, 3, 4, 5, 6});
  EXPECT_EQ(local_seconds(clock.now()), local_seconds({2001, 2, 3, 4, 5, 6}));
}

// Only a lower bound on the year and a non-decreasing reading are checked, since the exact host
// time is unknown.
TEST(ClockTest, SystemClockReadsAPlausibleDateAndSleeps) {
  SystemClock clock;
  const LocalDateTime before = clock.now();
  EXPECT_GE(before.year, 2020);
  clock.sleep_ms(20);
  EXPECT_GE(local_seconds(clock.now()), local_seconds(before));
}

}  // namespace
}  // namespace upsift
