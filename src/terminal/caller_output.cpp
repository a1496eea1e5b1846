// Raw output to the caller and the local screen: PUTS and the cursor and clear operations.
//
// Every character bound for the caller is preceded by a carrier check; the serial kit
// answers that from state it already holds, so the check is cheap, and it queues the bytes
// so that one text goes out in one write. The local screen is told to show itself once per
// text, not once per character.
#include <algorithm>
#include <string>

#include "platform/host/stop_signals.h"
#include "terminal/ansi_interpreter.h"
#include "terminal/terminal.h"

namespace upsift {

Terminal::Terminal(Session& session, Platform& platform)
    : session_(session),
      platform_(platform),
      interpreter_(
          std::make_unique<AnsiInterpreter>(platform.screen, session, [this] { CLEARSCR(); })) {}

Terminal::~Terminal() = default;

bool Terminal::carrier_gone() const {
  return carrier_gone_ || stop_requested();
}

void Terminal::lost_carrier() {
  if (!defer_carrier_loss_) CARRIER();
  carrier_gone_ = true;
}

void Terminal::PUTS(std::string_view text) {
  SerialPort& port = platform_.port;
  const bool remote = !session_.LocalMode;
  for (char c : text) {
    if (remote && !carrier_gone_) {
      if (port.carrier_lost()) {
        lost_carrier();
      } else {
        port.send_char(static_cast<uint8_t>(c));
      }
    }
    if (c != '\r') interpreter_->feed(static_cast<uint8_t>(c));
  }
  platform_.screen.present();
  if (remote && !carrier_gone_) {
    port.flush();
    // A write that failed on a line that hung up meanwhile shows here, not a text later.
    if (port.carrier_lost()) lost_carrier();
  }
}

void Terminal::ANSIONLY(std::string_view text) {
  if (session_.ColorMode) PUTS(text);
}

void Terminal::send_position(int row, int col) {
  platform_.screen.set_cursor(row, col);
  if (!session_.LocalMode) {
    platform_.port.send_string("\x1b[" + std::to_string(std::max(1, row)) + ";" +
                               std::to_string(std::max(1, col)) + "H");
  }
}

void Terminal::GOTOXY(int row, int col) {
  send_position(row, col);
  if (!session_.LocalMode) platform_.port.flush();
  platform_.screen.present();
}

void Terminal::PRINTAT(int row, int col, std::string_view text) {
  send_position(row, col);  // goes out with the text, in one write
  PUTS(text);
}

void Terminal::CLEARSCR() {
  LocalScreen& screen = platform_.screen;
  screen.clear_rows(1, 23, 0x07);
  screen.set_cursor(1, 1);
  if (!session_.LocalMode) {
    if (session_.ColorMode) {
      // VT-style terminals keep the cursor where it was on a clear, where DOS's ANSI driver
      // homed it; without the home the frame drawn next would start wherever the BBS's own
      // text left the cursor.
      platform_.port.send_string("\x1b[0m\x1b[2J\x1b[H");
    } else {
      platform_.port.send_char(12);
    }
    platform_.port.flush();
  }
  screen.present();
}

void Terminal::NEWLINES(int n) {
  std::string lines;
  for (int i = 0; i < std::max(1, n); ++i) lines += "\r\n";
  PUTS(lines);
}

}  // namespace upsift
