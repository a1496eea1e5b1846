// The sysop's two status lines at the foot of the local screen: who is on, since when, at
// what rate, the minutes left and the clock. They exist only locally; nothing of them goes
// to the caller. Drawing them also runs the time check, which is where the caller's time
// limit is enforced.
#include <string>

#include "base/text_helpers.h"
#include "platform/host/clock.h"
#include "terminal/terminal.h"

namespace upsift {
namespace {

constexpr char kSmallSquare = '\xFE';

std::string sign_blank(long value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

std::string exactly_80(std::string text) {
  text.resize(80, ' ');
  return text;
}

// Writes cells directly: the status lines never move the cursor and never scroll.
void write_cells(LocalScreen& screen, int row, int col, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    screen.set_cell(row, col + static_cast<int>(i),
                    ScreenCell{static_cast<uint8_t>(text[i]), screen.attribute()});
  }
}

std::string caller_line(const Session& s, const std::string& name) {
  return " Node" + sign_blank(s.NodeNumber) + "  " + kSmallSquare + " " + s.DoorName + " " +
         kSmallSquare + "  " + name + " on " + s.DoorStartTime + " at " +
         (s.LocalMode ? std::string("the Keyboard.") : std::to_string(s.ConnectBaud) + " baud.");
}

std::string port_line(const Session& s, int64_t free_memory) {
  return std::string(s.UseFossil ? "F" : " ") + "Port" + sign_blank(s.ComPort) +
         "  ON:" + sign_blank(s.TimesOn) + "  SL:" + sign_blank(s.SecurityLevel) +
         "  UL:" + sign_blank(s.Uploads) + "  DL:" + sign_blank(s.Downloads) +
         "  [End]=Keys  RAM=" + std::to_string(free_memory / 1000) + "k";
}

std::string minutes_field(int minutes) {
  const std::string padded = "     " + sign_blank(minutes);
  return padded.substr(padded.size() - 4) + " ";
}

}  // namespace

void Terminal::STATUS() {
  if (session_.BbsType == "LOCAL") return;
  TIMECHK();
  std::string name = session_.UserName;
  NAMECAS2(name);

  LocalScreen& screen = platform_.screen;
  const int row = screen.cursor_row();
  const int col = screen.cursor_col();
  int foreground = 0;
  int background = 0;
  GETCOLOR(foreground, background);
  screen.set_band(1, 25);
  const std::string clock = time_text(platform_.clock.now()).substr(0, 5);

  screen.set_color(15, 9);
  write_cells(screen, 24, 1, exactly_80(caller_line(session_, name)));
  screen.show_cursor(false);
  screen.set_color(0, session_.MinutesRemaining < 6 ? 4 : 3);
  write_cells(screen, 24, 75, minutes_field(session_.MinutesRemaining));
  screen.set_color(15, 9);
  write_cells(screen, 25, 1, exactly_80(port_line(session_, platform_.files.free_memory())));
  write_cells(screen, 25, 75, clock);
  screen.set_color(31, 1);
  write_cells(screen, 25, 77, ":");

  screen.set_band(1, 23);
  screen.set_cursor(row, col);
  screen.set_color(foreground, background);
  screen.present();
}

void Terminal::GETCOLOR(int& foreground, int& background) {
  const uint8_t attr = platform_.screen.attribute();
  foreground = (attr & 15) + ((attr & 0x80) != 0 ? 16 : 0);
  background = (attr >> 4) & 7;
}

}  // namespace upsift
