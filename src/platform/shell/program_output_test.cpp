// Program output drawn on the local screen as the DOS console draws it.
#include "platform/shell/program_output.h"

#include <gtest/gtest.h>

namespace upsift {
namespace {

// The first `width` characters of a 1-based row, so later screen content does not matter.
std::string row(const LocalScreen& screen, int r, int width) {
  return screen.row_text(r).substr(0, width);
}

TEST(ScreenOutput, ControlCharactersMoveTheCursorLikeTheConsole) {
  LocalScreen screen;
  const ProgramOutput show = screen_output(screen);
  show("ab\tc\r\n");
  show("progress 10%\rprogress 99%\n");  // a tool redrawing its line
  show("xy\bz\a\n");
  show("unix\nline\n");
  // The tab from column 3 pads to column 9, which puts six spaces between b and c.
  EXPECT_EQ(row(screen, 1, 10), "ab      c ");
  // CR returns to column 1, and the second "progress 99%" has the same length, so it fully
  // overwrites the first.
  EXPECT_EQ(row(screen, 2, 13), "progress 99% ");
  EXPECT_EQ(row(screen, 3, 3), "xz ");
  EXPECT_EQ(row(screen, 4, 5), "unix ");
  EXPECT_EQ(row(screen, 5, 5), "line ");
  // After the final LF, the cursor sits at the start of row 6.
  EXPECT_EQ(screen.cursor_row(), 6);
  EXPECT_EQ(screen.cursor_col(), 1);
}

TEST(ScreenOutput, DiscardedTargetPassesTheNullDeviceToPrograms) {
  ProcessOptions options;
  OutputTarget::discarded().prepare(options);
  EXPECT_EQ(options.stdout_path, "/dev/null");
  std::string seen;
  const OutputTarget shown = OutputTarget::shown([&](std::string_view t) { seen += t; });
  shown.prepare(options);
  // The shown target resets the "/dev/null" that the discarded target's prepare had left in these
  // same options.
  EXPECT_EQ(options.stdout_path, "");  // captured, then shown
  ProcessResult result;
  result.output = "done\n";
  shown.deliver(result);
  EXPECT_EQ(seen, "done\n");
}

}  // namespace
}  // namespace upsift
