// The description layout: reading, the PCBoard list line and the wrapping.
#include "checks/format_diz.h"

#include <algorithm>

namespace upsift {

namespace {

bool kept(char ch) {
  const auto code = static_cast<unsigned char>(ch);
  return code >= 32 && code <= 127;
}

// Splits the file into lines as the text reader does (LF ends a line, a CR right before it
// belongs to the line end) while it filters, one piece at a time.
class DizReader {
 public:
  DizReader(size_t width) : width_(width), limit_((kDizMaxLines + 1) * (width + 1)) {}

  void feed(char ch) {
    if (pending_cr_) {
      pending_cr_ = false;
      if (ch == '\n') return end_line();
      take('\r');
    }
    if (ch == '\r') {
      pending_cr_ = true;
    } else if (ch == '\n') {
      end_line();
    } else {
      take(ch);
    }
  }

  DizText finish() {
    if (pending_cr_) take('\r');
    if (line_open_) end_line();
    return text_;
  }

 private:
  void take(char ch) {
    line_open_ = true;
    last_ = ch;
    std::string& into = first_line_ ? text_.first : text_.joined;
    if (kept(ch) && into.size() < (first_line_ ? width_ : limit_)) into += ch;
  }

  void end_line() {
    // Wrapping never looks further than 11 widths into the joined text, so beyond that
    // nothing is kept.
    if (!first_line_ && line_open_ && last_ != ' ' && text_.joined.size() < limit_) {
      text_.joined += ' ';
    }
    first_line_ = false;
    line_open_ = false;
    last_ = 0;
  }

  size_t width_, limit_;
  DizText text_;
  bool first_line_ = true, line_open_ = false, pending_cr_ = false;
  char last_ = 0;
};

void write_over(std::string& line, size_t column, const std::string& text, size_t width) {
  line.replace(column - 1, std::min(width, text.size()), text.substr(0, width));
}

}  // namespace

DizText read_diz_text(TextReader& file, size_t width) {
  DizReader reader(width);
  for (std::string piece = file.read_bytes(4096); !piece.empty(); piece = file.read_bytes(4096)) {
    for (char ch : piece) reader.feed(ch);
  }
  return reader.finish();
}

std::string pcboard_list_line(const std::string& first, const ListLineFields& fields) {
  std::string line = std::string(33, ' ') + first;
  write_over(line, 1, fields.upload_name, 12);
  std::string size = std::string(8, ' ') + std::to_string(fields.upload_size);
  write_over(line, 14, size.substr(size.size() - 8), 8);
  const std::string& date = fields.newest_date;
  if (!date.empty())
    write_over(line, 24, date.substr(0, 6) + date.substr(std::min<size_t>(8, date.size())), 8);
  return line;
}

WrappedBody wrap_description(std::string joined, const std::string& prefix, size_t width) {
  WrappedBody body;
  while (body.wrapped_lines < kDizMaxLines) {
    if (joined.size() <= width) {
      body.text += prefix + joined;
      break;
    }
    size_t blank = joined.rfind(' ', width);  // the last blank among the first width + 1
    size_t next = blank == std::string::npos ? width : blank + 1;
    body.text += prefix + joined.substr(0, std::min(blank, width)) + "\r\n";
    joined.erase(0, next);
    ++body.wrapped_lines;
  }
  return body;
}

}  // namespace upsift
