// What a caller's terminal shows: a real VT-style terminal emulator (libvterm) fed the bytes
// a line carried, so whole-run tests can compare the caller's screen with the local one cell
// by cell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;

namespace upsift::whole_run {

/// One cell as a PC would show it: the character as UTF-8 (a blank for an empty cell) and
/// the PC attribute byte (blink << 7 | background << 4 | foreground).
struct VtCell {
  std::string ch;
  int attr = 0x07;
};

class VtScreen {
 public:
  VtScreen(int rows, int cols);
  ~VtScreen();
  VtScreen(const VtScreen&) = delete;
  VtScreen& operator=(const VtScreen&) = delete;

  /// Bytes as a caller's ANSI-BBS terminal takes them: code page 437 (bytes 0x80-0xFF are
  /// its glyphs, the rest ASCII and controls).
  void feed_cp437(std::string_view bytes);
  /// Bytes that are already UTF-8 (what the screen mirror draws).
  void feed_utf8(std::string_view bytes);

  /// The cell at row and column, both from 1.
  VtCell cell(int row, int col) const;
  /// The cursor's row and column, from 1.
  int cursor_row() const;
  int cursor_col() const;

 private:
  VTerm* vt_;
};

/// The cells of rows 1..rows of a screen dump (25 UTF-8 rows of 80 characters, then 25 rows
/// of 160 hex digits).
std::vector<std::vector<VtCell>> dump_cells(const std::vector<std::string>& screen,
                                            const std::vector<std::string>& colours, int rows);

std::vector<std::vector<VtCell>> screen_cells(const VtScreen& screen, int rows, int cols);

/// The cells that differ, one line each ("row 3 col 7: 'A' 1F / ' ' 07"), the first dozen
/// and how many in all; "" when none.
std::string cell_differences(const std::vector<std::vector<VtCell>>& expected,
                             const std::vector<std::vector<VtCell>>& actual);

}  // namespace upsift::whole_run
