// The frame of the progress screen.
#include "checker/progress_layout.h"

#include <cmath>

namespace upsift {

namespace {

// The frame's code page 437 box and shading bytes, named for the part of the frame each draws and
// sent unchanged.
constexpr char kTopLeft = '\xC9', kTopTee = '\xCB', kTopRight = '\xBB';
constexpr char kLeftTee = '\xCC', kCross = '\xCE', kRightTee = '\xB9';
constexpr char kBottomLeft = '\xC8', kBottomTee = '\xCA', kBottomRight = '\xBC';
constexpr char kLowerHalf = '\xDC', kLeftHalf = '\xDD', kRightHalf = '\xDE', kBlock = '\xDB';
constexpr char kLine = '\xC4', kLineDown = '\xC2', kLineUp = '\xC1', kBar = '\xB3';

// `n` must not be negative, since the cast to size_t would turn it into a huge count.
std::string rep(char ch, int n) {
  return std::string(static_cast<size_t>(n), ch);
}
std::string ch(char c) {
  return std::string(1, c);
}

// Rows 3, 12, 15 and 18.
std::string cross_row() {
  // 1 + 77 + 1 = 79 columns; the escape sequences in every row take no columns.
  return ch(kLeftTee) + rep(kCross, 77) + ch(kRightTee);
}

// Rows 4 and 6: the grey band around the status bar.
std::string band_row() {
  // 1 + 1 + 74 + 1 + 1 + 1 = 79 visible columns.
  return ch(kLeftTee) + "\x1b[47m" + " " + "\x1b[1;30m" + rep(kLowerHalf, 74) + " " + "\x1b[0;36m" +
         ch(kCross) + ch(kRightTee);
}

// Rows 7 and 9: the line above and below the activity blocks and the message field.
std::string rule_row(char tee) {
  // 1 + 1 + 1 + 7 + 1 + 64 + 1 + 1 + 1 + 1 = 79 columns; `tee` is the joint under the seven-column
  // stretch, kLineDown on row 7 and kLineUp on row 9.
  return ch(kLeftTee) + "\x1b[47m" + " " + "\x1b[1;30m" + ch(kLeftHalf) + "\x1b[0;35m" +
         rep(kLine, 7) + ch(tee) + rep(kLine, 64) + "\x1b[1;30;47m" + ch(kRightHalf) + " " +
         "\x1b[40m" + ch(kCross) + "\x1b[0;36m" + ch(kRightTee);
}

// Rows 14 and 17: the shaded lines under the title and the names.
std::string shade_row() {
  // 1 + 4 + 32 + 2 + 36 + 3 + 1 = 79 columns, with the two dark stretches under the title and
  // under the name fields.
  return ch(kLeftTee) + rep(kCross, 4) + "\x1b[1;30m" + rep(kCross, 32) + "\x1b[0;36m" +
         rep(kCross, 2) + "\x1b[1;30m" + rep(kCross, 36) + "\x1b[0;36m" + rep(kCross, 3) +
         ch(kRightTee);
}

// Each word's first letter bright white, the rest (with its blank) cyan.
std::string title() {
  // 28 visible characters, which row 13's column count depends on.
  return std::string("\x1b[1;37m") + "K" + "\x1b[36m" + "orvane " + "\x1b[37m" + "F" + "\x1b[36m" +
         "ile " + "\x1b[37m" + "S" + "\x1b[36m" + "ecurity " + "\x1b[37m" + "S" + "\x1b[36m" +
         "ystem";
}

}  // namespace

std::string centred_bbs_name(const std::string& bbs_name) {
  // A 10-character name gives 18 - 5 = 13 blanks; a 7-character name gives 14.5, which nearbyint
  // in the default rounding mode makes 14.
  double blanks = std::nearbyint(18.0 - static_cast<double>(bbs_name.size()) / 2.0);
  // A name longer than 37 characters would ask for a negative count.
  if (blanks < 0) blanks = 0;
  // The 40 trailing blanks make the field at least 36 columns long even for an empty name (18 +
  // 40), so substr always yields exactly 36.
  std::string field = rep(' ', static_cast<int>(blanks)) + bbs_name + rep(' ', 40);
  return field.substr(0, 36);
}

std::array<std::string, 19> progress_rows(const std::string& bbs_field) {
  // Row 1 only sets the background. Rows 5 and 8 jump with cursor moves (72 and 64 columns) so the
  // status bar and the message field are not overwritten. In row 13, "Caller:" ends at column 47,
  // and in row 16 the 36-column field fills columns 39 to 74.
  return {
      "\x1b[40m",
      "\x1b[39m\x1b[0;36m" + ch(kTopLeft) + rep(kTopTee, 77) + ch(kTopRight),
      cross_row(),
      band_row(),
      ch(kLeftTee) + "\x1b[47m" + " " + "\x1b[1;30m" + ch(kLeftHalf) + "\x1b[72C" + ch(kRightHalf) +
          " " + "\x1b[0;36m" + ch(kCross) + ch(kRightTee),
      band_row(),
      rule_row(kLineDown),
      ch(kLeftTee) + "\x1b[47m" + " " + "\x1b[1;30m" + ch(kLeftHalf) + "\x1b[1C" + "\x1b[0m" +
          rep(kBlock, 5) + " " + "\x1b[35m" + ch(kBar) + "\x1b[64C" + "\x1b[1;30;47m" +
          ch(kRightHalf) + " " + "\x1b[40m" + ch(kCross) + "\x1b[0;36m" + ch(kRightTee),
      rule_row(kLineUp),
      ch(kLeftTee) + "\x1b[1;30;47m" + rep(kLowerHalf, 76) + "\x1b[40m" + ch(kCross) +
          "\x1b[0;36m" + ch(kRightTee),
      ch(kLeftTee) + rep(kCross, 4) + "\x1b[1;30m" + rep(kCross, 73) + "\x1b[0;36m" + ch(kRightTee),
      cross_row(),
      ch(kLeftTee) + rep(kCross, 3) + "\x1b[44m" + "  " + title() + "  " + "\x1b[0;36m" +
          rep(kCross, 2) + "\x1b[44m" + "  " + "\x1b[1;37m" + "C" + "\x1b[36m" +
          "aller:" + rep(' ', 27) + "\x1b[0;36m" + rep(kCross, 4) + ch(kRightTee),
      shade_row(),
      cross_row(),
      ch(kLeftTee) + rep(kCross, 3) + "\x1b[44m" + " " + "\x1b[1;37m" + "P" + "\x1b[36m" +
          "rocessing " + "\x1b[37m" + "F" + "\x1b[36m" + "ile:" + rep(' ', 15) + "\x1b[0;36m" +
          rep(kCross, 2) + "\x1b[1;44;37m" + bbs_field + "\x1b[0;36;40m" + rep(kCross, 4) +
          ch(kRightTee),
      shade_row(),
      cross_row(),
      ch(kBottomLeft) + rep(kBottomTee, 77) + ch(kBottomRight) + "\x1b[0m",
  };
}

std::string status_cell(const std::string& label, bool passed) {
  // A label of L characters takes L + 3 columns: a blank before it, a blank after it and the
  // separator. Both variants sit on green; only the failed one adds the dark grey foreground.
  return std::string(passed ? "\x1b[0;1;42m " : "\x1b[0;1;30;42m ") + label + "\x1b[0;1;42m " +
         ch(kBar) + "\x1b[0m";
}

}  // namespace upsift
