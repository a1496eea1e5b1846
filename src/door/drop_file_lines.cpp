// Line-by-line reading of the text drop files (see drop_file_lines.h).
#include "door/drop_file_lines.h"

#include "platform/host/run_time_error.h"

namespace upsift {

// Any RunTimeError from the end check or the read stops the loop before the handler runs for that
// line, so an empty file handles nothing.
void read_lines_quietly(TextReader& file, int count, const LineHandler& use) {
  for (int number = 1; number <= count; ++number) {
    std::string line;
    try {
      if (file.eof()) return;
      line = file.read_line();
    } catch (const RunTimeError&) {
      return;
    }
    use(number, line);
  }
}

void read_lines_strictly(TextReader& file, int count, const LineHandler& use) {
  // There is no end check here; the error the reader raises for a missing line reaches the caller.
  for (int number = 1; number <= count; ++number) use(number, file.read_line());
}

}  // namespace upsift
