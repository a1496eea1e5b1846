// Output targets of commands and the console-style writer for the local screen.
#include "platform/shell/program_output.h"

namespace upsift {
namespace {

// Rows and columns are 1-based here: CR moves to column 1 of the current row without clearing it.
void put_console_byte(LocalScreen& screen, uint8_t ch) {
  switch (ch) {
    case '\r':
      screen.set_cursor(screen.cursor_row(), 1);
      break;
    case '\n':
      screen.new_line();
      break;
    case '\t':
      // Always writes at least one space, then pads until the column is one past a multiple of 8:
      // from column 3, spaces fill columns 3 to 8 and the cursor stops at 9.
      do {
        screen.put(' ');
      } while ((screen.cursor_col() - 1) % 8 != 0);
      break;
    case '\b':
      // Backspace only moves the cursor, so the next byte overwrites: "xy\bz" shows "xz". At
      // column 1 it does nothing.
      if (screen.cursor_col() > 1) screen.set_cursor(screen.cursor_row(), screen.cursor_col() - 1);
      break;
    case '\a':
      break;
    default:
      screen.put(ch);
  }
}

}  // namespace

ProgramOutput screen_output(LocalScreen& screen) {
  // The writer keeps a reference to screen, which must outlive it; present runs once per piece of
  // text, not once per byte.
  return [&screen](std::string_view text) {
    for (char c : text) put_console_byte(screen, static_cast<uint8_t>(c));
    screen.present();
  };
}

OutputTarget OutputTarget::shown(ProgramOutput show) {
  OutputTarget t;
  t.kind_ = Kind::kShown;
  t.show_ = std::move(show);
  return t;
}

OutputTarget OutputTarget::discarded() {
  // A default-constructed target has kind kDiscarded and no writer.
  return OutputTarget();
}

OutputTarget OutputTarget::file(DosFileSystem& files, const std::string& dos_path, bool append) {
  OutputTarget t;
  t.kind_ = Kind::kFile;
  t.files_ = &files;
  t.dos_path_ = files.full_path(dos_path);
  // Appending an empty string creates a missing file without truncating it; writing one truncates
  // it.
  if (append)
    files.append_file(t.dos_path_, "");
  else
    files.write_file(t.dos_path_, "");
  t.host_path_ = files.host_path(t.dos_path_);
  return t;
}

void OutputTarget::write(std::string_view text) const {
  // Empty text returns early, so a writer is never called with nothing; a shown target without a
  // writer drops its text.
  if (text.empty()) return;
  if (kind_ == Kind::kShown && show_) show_(text);
  if (kind_ == Kind::kFile) files_->append_file(dos_path_, std::string(text));
}

void OutputTarget::prepare(ProcessOptions& options) const {
  // Both fields are reset first, so options reused after a file or discarded target do not keep
  // its path; a shown target leaves stdout_path empty.
  options.stdout_path.clear();
  options.append = false;
  if (kind_ == Kind::kDiscarded) options.stdout_path = "/dev/null";
  if (kind_ == Kind::kFile) {
    options.stdout_path = host_path_;
    // The file was already created or emptied in file(), so the process must append rather than
    // truncate.
    options.append = true;  // emptied when the target was made
  }
}

void OutputTarget::deliver(const ProcessResult& result) const {
  // Only shown targets pass captured output on; file and discarded targets sent the process's
  // output straight to stdout_path.
  if (kind_ == Kind::kShown) write(result.output);
}

}  // namespace upsift
