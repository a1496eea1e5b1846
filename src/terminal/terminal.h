// The caller terminal: everything the caller and the sysop see goes through here.
//
// Colour-coded messages become ANSI sequences (or vanish for a caller without colour), go
// to the caller's line through the serial kit and, through the local ANSI interpreter, to
// the local screen. Also here: the carrier-loss exit and pauses, the sysop status lines,
// the clock and the caller's time limit, and the orderly return to the BBS.
//
// The names are the door's own routine names. The exits (CARRIER, LEAVE, the time running
// out) throw ProgramExit, so destructors run and main hands the exit code to the BBS.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "session/session.h"

namespace upsift {

class AnsiInterpreter;

class Terminal {
 public:
  Terminal(Session& session, Platform& platform);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // --- Colour-code output ----------------------------------------------------------------
  /// mode 0 translates the codes, 1 also sends BEL to the caller alone, 2 sends the text as
  /// it stands (only "||" centring applies); newline 1 adds CR LF.
  void CPRINT(std::string text, int mode, int newline);
  /// Raw output: carrier asked before each character, CR sent but not shown locally.
  void PUTS(std::string_view text);
  /// PUTS when the caller has colour, else nothing.
  void ANSIONLY(std::string_view text);
  void GOTOXY(int row, int col);
  void PRINTAT(int row, int col, std::string_view text);
  void CLEARSCR();
  void NEWLINES(int n);

  // --- Carrier and pauses ------------------------------------------------------------------
  [[noreturn]] void CARRIER();
  /// From now on a lost carrier does not end the run at once: output to the caller stops,
  /// and the run ends through CARRIER where it can stop safely (carrier_gone, LEAVE).
  void defer_carrier_loss() { defer_carrier_loss_ = true; }
  /// True once the carrier was found lost while the loss was deferred, or the door was
  /// asked to stop (SIGTERM, SIGHUP), which ends the run as a hang-up does.
  bool carrier_gone() const;
  /// Pauses n seconds (times the configured pause scale) by sleeping; 0 or less returns at
  /// once. What is queued for the caller goes out first.
  void WAIT(int seconds);
  /// A pause that a key press on the local keyboard ends early (start-up failures, traps).
  void pause_or_key(int seconds);
  /// The speaker beep, on the local screen's terminal only.
  void beep();

  // --- Status line -----------------------------------------------------------------------
  void STATUS();
  void GETCOLOR(int& foreground, int& background);

  // --- Clock and time limit --------------------------------------------------------------
  int64_t GETTIME();
  void TIMECHK();

  // --- Return to the BBS -----------------------------------------------------------------
  /// Ends with exit code 0, or the given one (a start-up failure's configured code).
  [[noreturn]] void LEAVE(int exit_code = 0);

  Session& session() { return session_; }
  Platform& platform() { return platform_; }

 private:
  /// Moves the local cursor and queues the caller's position sequence (remote only).
  void send_position(int row, int col);
  /// A lost carrier: CARRIER at once, or noted when the loss is deferred.
  void lost_carrier();

  Session& session_;
  Platform& platform_;
  std::unique_ptr<AnsiInterpreter> interpreter_;
  bool defer_carrier_loss_ = false;
  bool carrier_gone_ = false;
};

// --- Dates -------------------------------------------------------------------------------

/// A packed DOS date as MM-DD-YYYY; month 0 gives today's date.
std::string INT2DATS(uint16_t packed_date, Clock& clock);
extern const int16_t MONTHDAYS[12];

}  // namespace upsift
