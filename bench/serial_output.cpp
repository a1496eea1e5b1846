// How much the caller's line costs: the full progress screen (frame, status bar, names and
// a message, about 2,000 bytes with their ANSI sequences) drawn through the terminal and the
// real serial kit onto a pseudo-terminal, whose other side a thread keeps reading.
//
// Prints the time per screen and the system calls per byte sent (the kit's own count of its
// write, poll and ioctl calls), for both charsets, and for contrast the same bytes written
// with one write per byte, the way a kit without runs would send them.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/console/keyboard.h"
#include "platform/console/local_screen.h"
#include "platform/dos/dos_files.h"
#include "platform/host/clock.h"
#include "platform/host/host_config.h"
#include "platform/platform.h"
#include "platform/serial/serial_port.h"
#include "platform/shell/fake_command_interpreter.h"
#include "session/session.h"
#include "terminal/terminal.h"

namespace upsift {
namespace {

// Measures the cost of sending the checker's progress screen through Terminal and the serial port
// kit onto a pseudo-terminal. bench_main opens the pty pair and starts a thread that drains the
// master side. run_terminal wires a fresh Platform to the slave descriptor, draws the screen once
// to warm up, then times kScreens draws and reads the port's counters before and after.
// median_of_5 repeats each measurement and keeps the run with the middle time, and
// run_byte_by_byte supplies the contrast of one write call per byte.
constexpr int kScreens = 200;

std::string rep(char c, int n) {
  return std::string(static_cast<size_t>(n), c);
}

// The frame and the places written after it, as the checker draws them.
void draw_progress_screen(Terminal& t) {
  // left opens several inner rows and right closes row7 and the row drawn between its two copies,
  // so those escape sequences are built once and shared.
  const std::string left = "\xCC\x1b[47m \x1b[1;30m";
  const std::string right = "\x1b[1;30;47m\xDE \x1b[40m\xCE\x1b[0;36m\xB9";
  const std::string row3 = "\xCC" + rep('\xCE', 77) + "\xB9";
  const std::string row4 = left + rep('\xDC', 74) + " \x1b[0;36m\xCE\xB9";
  const std::string row7 =
      left + "\xDD\x1b[0;35m" + rep('\xC4', 7) + "\xC2" + rep('\xC4', 64) + right;
  const std::string row14 = "\xCC" + rep('\xCE', 4) + "\x1b[1;30m" + rep('\xCE', 32) +
                            "\x1b[0;36m" + rep('\xCE', 2) + "\x1b[1;30m" + rep('\xCE', 36) +
                            "\x1b[0;36m" + rep('\xCE', 3) + "\xB9";
  // The frame rows come first; the PRINTAT calls afterwards place text at fixed positions inside
  // it, in the order the checker draws them.
  t.CLEARSCR();
  t.CPRINT("\x1b[40m", 2, 1);
  t.CPRINT("\x1b[39m\x1b[0;36m\xC9" + rep('\xCB', 77) + "\xBB", 2, 1);
  t.CPRINT(row3, 2, 1);
  t.CPRINT(row4, 2, 1);
  t.CPRINT(left + "\xDD\x1b[72C\xDE \x1b[0;36m\xCE\xB9", 2, 1);
  t.CPRINT(row4, 2, 1);
  t.CPRINT(row7, 2, 1);
  t.CPRINT(left + "\xDD\x1b[1C\x1b[0m" + rep('\xDB', 5) + " \x1b[35m\xB3\x1b[64C" + right, 2, 1);
  t.CPRINT(row7, 2, 1);
  t.CPRINT("\xCC\x1b[1;30;47m" + rep('\xDC', 76) + "\x1b[40m\xCE\x1b[0;36m\xB9", 2, 1);
  t.CPRINT("\xCC" + rep('\xCE', 4) + "\x1b[1;30m" + rep('\xCE', 73) + "\x1b[0;36m\xB9", 2, 1);
  t.CPRINT(row3, 2, 1);
  t.CPRINT(
      "\xCC\xCE\xCE\xCE\x1b[44m  \x1b[1;37mK\x1b[36morvane \x1b[37mF\x1b[36mile \x1b[37mS"
      "\x1b[36mecurity \x1b[37mS\x1b[36mystem  \x1b[0;36m\xCE\xCE\x1b[44m  \x1b[1;37mC"
      "\x1b[36maller:" +
          rep(' ', 27) + "\x1b[0;36m\xCE\xCE\xCE\xCE\xB9",
      2, 1);
  t.CPRINT(row14, 2, 1);
  t.CPRINT(row3, 2, 1);
  t.CPRINT(
      "\xCC\xCE\xCE\xCE\x1b[44m \x1b[1;37mP\x1b[36mrocessing \x1b[37mF\x1b[36mile:" + rep(' ', 15) +
          "\x1b[0;36m\xCE\xCE\x1b[1;44;37m" + rep(' ', 36) + "\x1b[0;36;40m\xCE\xCE\xCE\xCE\xB9",
      2, 1);
  t.CPRINT(row14, 2, 1);
  t.CPRINT(row3, 2, 1);
  t.CPRINT("\xC8" + rep('\xCA', 77) + "\xBC\x1b[0m", 2, 1);
  t.PRINTAT(16, 39, "\x1b[1;44;37m          The Demo Board");
  t.PRINTAT(13, 49, "\x1b[1;44;33mJohn Smith");
  t.PRINTAT(16, 23, "\x1b[1;44;33mGAMES.ZIP");
  // Builds one segment per check name, nine in all, each with the same attribute sequence and a
  // trailing separator byte, then sends the whole bar as one string at a single position.
  const char* checks[] = {"CRC", "NEST", "GIF", "SCAN", "AGE", "CONV", "DUPES", "ADS", "DIZ"};
  std::string bar;
  for (const char* check : checks)
    bar += std::string("\x1b[0;1;42m ") + check + "\x1b[0;1;42m \xB3\x1b[0m";
  t.PRINTAT(5, 4, bar);
  t.ANSIONLY("\x1b[0;1;33;5m");
  t.PRINTAT(8, 5, rep('\xDB', 5));
  t.GOTOXY(8, 13);
  t.CPRINT("`Archive Passed }CRC` Integrity Test", 0, 0);
}

// Results of one run: microseconds per screen averaged over kScreens, bytes sent per screen, and
// the kit's write, poll and ioctl calls per byte sent.
struct Figures {
  double us_per_screen;
  double bytes_per_screen;
  double calls_per_byte;
};

// config.fossil names the slave descriptor ("fd:" plus its number, e.g. "fd:5"), so the kit writes
// straight to the pty. Everything is built anew on each call, so each of the five runs starts with
// a fresh terminal and port.
Figures run_terminal(const std::string& charset, int slave) {
  HostConfig config;
  config.fossil = "fd:" + std::to_string(slave);
  config.charset = charset;
  auto files = make_posix_dos_file_system({{'C', "/tmp"}});
  FakeCommandInterpreter interpreter;
  auto port = make_serial_port(config);
  LocalScreen screen;
  NoKeyboard keyboard;
  SystemClock clock;
  Platform platform{config, *files, interpreter,
                    *port,  screen, keyboard,
                    clock,  "",     [](const std::string&) { return std::string(); }};
  Session session;
  session.ColorMode = 1;
  Terminal terminal(session, platform);
  SerialOpenRequest request;
  request.fossil = true;
  port->open(request);
  port->set_carrier_watch(1);

  // The port's open and this warm-up draw both happen before the counter snapshot and the timed
  // loop, so one-time setup stays out of the figures.
  draw_progress_screen(terminal);  // warm-up
  const SerialCounters before = port->counters();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kScreens; ++i) draw_progress_screen(terminal);
  const auto end = std::chrono::steady_clock::now();
  const SerialCounters after = port->counters();
  port->close();

  // Only counter differences over the loop count: for example, 200 screens sending 400,000 bytes
  // with 2,000 calls give 2,000 bytes per screen and 0.005 calls per byte.
  const double bytes = static_cast<double>(after.bytes_written - before.bytes_written);
  const double calls = static_cast<double>((after.write_calls - before.write_calls) +
                                           (after.poll_calls - before.poll_calls) +
                                           (after.ioctl_calls - before.ioctl_calls));
  return {std::chrono::duration<double, std::micro>(end - start).count() / kScreens,
          bytes / kScreens, calls / bytes};
}

// One write per byte: the cost a kit without runs would pay for the same screen.
double run_byte_by_byte(int slave, size_t bytes_per_screen) {
  // Same byte count as the cp437 screen but all 'x', written straight to the slave with no
  // Terminal or kit involved; any short or failed write ends the run with -1.
  const std::string screen(bytes_per_screen, 'x');
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kScreens; ++i) {
    for (char c : screen) {
      if (write(slave, &c, 1) != 1) return -1;
    }
  }
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(end - start).count() / kScreens;
}

// Sorts the five runs by time and returns index 2, the middle one; its byte and call figures come
// from that same run rather than being medians of their own.
template <typename Run>
Figures median_of_5(Run run) {
  std::vector<Figures> runs;
  for (int i = 0; i < 5; ++i) runs.push_back(run());
  std::sort(runs.begin(), runs.end(),
            [](const Figures& a, const Figures& b) { return a.us_per_screen < b.us_per_screen; });
  return runs[2];
}

int bench_main() {
  // The reader thread drains the master so that writes to the slave keep flowing instead of
  // stalling once the pty's buffer fills.
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    std::fprintf(stderr, "no pseudo-terminal\n");
    return 1;
  }
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  std::atomic<bool> done{false};
  std::thread reader([&] {
    char buffer[65536];
    while (!done.load()) {
      if (read(master, buffer, sizeof buffer) <= 0) break;
    }
  });

  // Other work on the machine disturbs single runs: report the median of five.
  const Figures cp437 = median_of_5([&] { return run_terminal("cp437", slave); });
  const Figures utf8 = median_of_5([&] { return run_terminal("utf-8", slave); });
  // Reuses cp437's byte count so both lines compare the same amount of data; calls per byte is
  // fixed at 1.0 because every byte is its own write.
  const Figures per_byte = median_of_5([&] {
    return Figures{run_byte_by_byte(slave, static_cast<size_t>(cp437.bytes_per_screen)),
                   cp437.bytes_per_screen, 1.0};
  });

  std::printf("progress screen over a pty, median of 5 runs of %d screens\n", kScreens);
  std::printf("  cp437 : %6.0f bytes/screen  %7.1f us/screen  %.4f system calls per byte\n",
              cp437.bytes_per_screen, cp437.us_per_screen, cp437.calls_per_byte);
  std::printf("  utf-8 : %6.0f bytes/screen  %7.1f us/screen  %.4f system calls per byte\n",
              utf8.bytes_per_screen, utf8.us_per_screen, utf8.calls_per_byte);
  std::printf(
      "  one write per byte (for contrast): %7.1f us/screen  1.0000 system calls per byte\n",
      per_byte.us_per_screen);

  // Setting done alone cannot wake a thread blocked in read; closing the descriptors ends that
  // read, and join then waits for the thread to leave its loop.
  done.store(true);
  close(slave);
  close(master);
  reader.join();
  return 0;
}

}  // namespace
}  // namespace upsift

int main() {
  return upsift::bench_main();
}
