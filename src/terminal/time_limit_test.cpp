// The clock, the caller's time limit with its warning and expiry, packed dates and pauses.
#include <gtest/gtest.h>

#include "terminal/terminal_test_support.h"

namespace upsift {
namespace {

// Builds a LocalDateTime from year, month, day, hour, minute and second so the case tables below
// stay one line each.
LocalDateTime at(int y, int mo, int d, int h, int mi, int s) {
  return {y, mo, d, h, mi, s};
}

TEST(Gettime, SecondsSince1970InLocalTimeWithoutA2038Limit) {
  TerminalRig rig;
  const struct {
    LocalDateTime when;
    int64_t value;
  } cases[] = {
      {at(1980, 1, 1, 0, 0, 0), 315532800},
      {at(1994, 3, 1, 0, 0, 0), 762480000},
      {at(1994, 2, 28, 23, 59, 59), 762479999},
      {at(1996, 3, 1, 0, 0, 0), 825638400},  // after a leap day
      {at(2038, 1, 19, 3, 14, 8), 2147483648LL},
      {at(2100, 3, 1, 0, 0, 0), 4107542400LL},  // 2100 has no leap day
  };
  // The same rig's clock is set to each case in turn, and the year is printed on a mismatch to
  // tell the cases apart.
  for (const auto& c : cases) {
    rig.clock.set(c.when);
    EXPECT_EQ(rig.terminal.GETTIME(), c.value) << c.when.year;
  }
}

// A remote caller on a non-LOCAL board with 10 + 30 = 40 minutes. SessionStart is read from the
// fake clock, so elapsed time starts at zero and only advance_seconds moves it.
struct TimeRig : TerminalRig {
  TimeRig() {
    session.BbsType = "PCB";
    session.TimeLeft = 10;
    session.TimeCredit = 30;
    session.SessionStart = terminal.GETTIME();
    session.TimeWarningMsg = "\r\nYou have less than 5 minutes left!\r\n\r\n";
    session.TimeExpiredMsg = "\r\n\r\nYour time has expired...\r\n";
  }
};

// 30 s gives 40 - 0.5 = 39.5, which goes to the even 40; 90 s gives 38.5, which goes to 38; 91 s
// gives about 38.48, which rounds down to 38.
TEST(Timechk, HalvesRoundToTheEvenNeighbour) {
  TimeRig rig;
  rig.clock.advance_seconds(30);
  rig.terminal.TIMECHK();
  EXPECT_EQ(rig.session.MinutesRemaining, 40);  // 39.5
  EXPECT_EQ(rig.session.ClockNow, rig.session.SessionStart + 30);
  rig.clock.advance_seconds(60);
  rig.terminal.TIMECHK();
  EXPECT_EQ(rig.session.MinutesRemaining, 38);  // 38.5
  rig.clock.advance_seconds(1);
  rig.terminal.TIMECHK();
  EXPECT_EQ(rig.session.MinutesRemaining, 38);  // 38.48
}

// The first TIMECHK moves a remote caller's WarnState from 0 to 1 with nothing sent. The warning
// goes out at the first check showing 5 or less, and WarnState 2 keeps the checks at 4 and 3 from
// sending it again.
TEST(Timechk, WarnsOnceAtFiveMinutes) {
  TimeRig rig;
  rig.session.TimeLeft = 6;
  rig.session.TimeCredit = 0;
  rig.terminal.TIMECHK();
  EXPECT_EQ(rig.session.MinutesRemaining, 6);
  EXPECT_EQ(rig.session.WarnState, 1);
  EXPECT_EQ(rig.port.sent, "");
  for (int minutes : {5, 4, 3}) {
    rig.clock.advance_seconds(60);
    rig.terminal.TIMECHK();
    EXPECT_EQ(rig.session.MinutesRemaining, minutes);
  }
  EXPECT_EQ(rig.port.sent, rig.session.TimeWarningMsg);
  EXPECT_EQ(rig.session.WarnState, 2);
  EXPECT_EQ(screen_row(rig.screen, 2), "You have less than 5 minutes left!");
}

// A local caller keeps WarnState 0, so even 3 minutes raises no warning. A LOCAL board returns
// before reading the clock, so ClockNow stays 0 and the stale 77 minutes stand although no time is
// left.
TEST(Timechk, LocalCallerIsNeverWarnedAndLocalBoardNeverChecked) {
  TimeRig local;
  local.session.LocalMode = 1;
  local.session.TimeLeft = 3;
  local.session.TimeCredit = 0;
  local.terminal.TIMECHK();
  EXPECT_EQ(local.session.MinutesRemaining, 3);
  EXPECT_EQ(local.session.WarnState, 0);
  EXPECT_EQ(screen_row(local.screen, 2), "");

  TimeRig board;
  board.session.BbsType = "LOCAL";
  board.session.TimeLeft = 0;
  board.session.TimeCredit = 0;
  board.session.MinutesRemaining = 77;
  board.terminal.TIMECHK();
  EXPECT_EQ(board.session.MinutesRemaining, 77);
  EXPECT_EQ(board.session.ClockNow, 0);
}

// 2371 s is about 39.52 minutes of the 40, leaving about 0.48, which rounds to 0. The message is
// framed in red then yellow, and LEAVE closes the port once and ends the program with exit code 0,
// which exit_code_of catches.
TEST(Timechk, ExpiryShowsTheTextAndReturnsToTheBbs) {
  TimeRig rig;
  rig.clock.advance_seconds(40 * 60 - 29);  // 0.48 minutes left: rounds to 0
  EXPECT_EQ(rig.exit_code_of([&] { rig.terminal.TIMECHK(); }), 0);
  EXPECT_EQ(rig.session.MinutesRemaining, 0);
  EXPECT_EQ(rig.port.sent, "\x1b[0;1;31m" + rig.session.TimeExpiredMsg + "\x1b[0;1;33m");
  EXPECT_EQ(rig.port.closes, 1);
  EXPECT_EQ(screen_row(rig.screen, 3), "Your time has expired...");
}

// Day is in bits 0 to 4, month in bits 5 to 8 and years after 1980 in bits 9 to 15. 0xFFFF shows
// that fields are printed without a range check, and month 0 takes today's date from the rig
// clock.
TEST(Int2dats, PackedDatesAsMonthDayYear) {
  TerminalRig rig;
  const struct {
    uint16_t packed;
    const char* text;
  } cases[] = {
      {(14 << 9) | (7 << 5) | 4, "07-04-1994"},
      {(0 << 9) | (1 << 5) | 1, "01-01-1980"},
      {(64 << 9) | (1 << 5) | 1, "01-01-2044"},  // bit 15 set: still a later year
      {0xFFFF, "15-31-2107"},
      {(14 << 9) | (0 << 5) | 4, "03-01-1994"},  // month 0: today
  };
  for (const auto& c : cases) EXPECT_EQ(INT2DATS(c.packed, rig.clock), c.text) << c.packed;
}

// Each entry is the count of days before that month, less one, in a non-leap year.
TEST(MonthDays, DaysBeforeEachMonthMinusOne) {
  const int16_t expected[12] = {-1, 30, 58, 89, 119, 150, 180, 211, 242, 272, 303, 333};
  for (int m = 0; m < 12; ++m) EXPECT_EQ(MONTHDAYS[m], expected[m]);
}

// Starting at 23:59:59, WAIT(3) ends at 00:00:02 the next day after flushing the queued text. Zero
// and negative lengths sleep nothing. A scale of 0.5 adds 1500 ms, and a scale of 0 adds none.
TEST(Wait, SleepsTheScaledLengthAcrossMidnight) {
  TerminalRig rig;
  rig.clock.set(at(1994, 3, 1, 23, 59, 59));
  rig.terminal.PUTS("queued");
  const int flushes = rig.port.flushes;
  rig.terminal.WAIT(3);
  EXPECT_EQ(time_text(rig.clock.now()), "00:00:02");
  EXPECT_EQ(date_text(rig.clock.now()), "03-02-1994");
  EXPECT_GT(rig.port.flushes, flushes);
  rig.terminal.WAIT(0);
  rig.terminal.WAIT(-5);
  EXPECT_EQ(rig.clock.slept_ms(), 3000);
  rig.config.pause_scale = 0.5;
  rig.terminal.WAIT(3);
  EXPECT_EQ(rig.clock.slept_ms(), 4500);
  rig.config.pause_scale = 0;
  rig.terminal.WAIT(3);
  EXPECT_EQ(rig.clock.slept_ms(), 4500);
}

// Reports no key for the first `calls` polls and a key on every poll after that; for example,
// KeyAfter(4) answers false four times, then true.
class KeyAfter : public Keyboard {
 public:
  explicit KeyAfter(int calls) : calls_(calls) {}
  bool key_pressed() override { return --calls_ < 0; }
  std::string read_line() override { return {}; }

 private:
  int calls_;
};

// A second Terminal shares the rig's session and devices but polls KeyAfter. The key ends its 3 s
// pause within the first second, while the rig's own terminal, with no keyboard, sleeps the whole
// pause.
TEST(PauseOrKey, AKeyEndsThePauseEarly) {
  TerminalRig rig;
  KeyAfter key(4);
  Platform platform{rig.config, rig.files, rig.interpreter,         rig.port, rig.screen, key,
                    rig.clock,  "",        rig.platform.environment};
  Terminal terminal(rig.session, platform);
  terminal.pause_or_key(3);
  EXPECT_GT(rig.clock.slept_ms(), 0);
  EXPECT_LT(rig.clock.slept_ms(), 1000);
  rig.terminal.pause_or_key(3);  // no keyboard: the whole pause
  EXPECT_GE(rig.clock.slept_ms(), 3000);
}

}  // namespace
}  // namespace upsift
