// Rewriting a description file (FILE_ID.DIZ, DESC.SDI) into the board's file-list layout.
//
// The first line becomes the description's title line (on PCBoard the whole file-list
// line: name, size and date in front of it); the rest of the file is joined into one text
// and wrapped into at most 10 lines of the board's width (45 columns, 72 on GAP), each
// behind PCBoard's "| " continuation prefix. Only the characters 32 to 127 are kept.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/dos_files.h"

namespace upsift {

inline constexpr int kDizMaxLines = 10;

/// The first line (kept characters, cut to `width`) and the rest of the file joined: each
/// non-empty line's kept characters followed by one blank unless the line ends in a blank.
/// Read in bounded pieces and never longer than the wrapping can use, so a hostile file
/// costs no more memory than a proper one. An empty file gives two empty texts.
struct DizText {
  std::string first;
  std::string joined;
};
DizText read_diz_text(TextReader& file, size_t width);

/// What the PCBoard list line is made of.
struct ListLineFields {
  std::string upload_name;  // columns 1..12
  int64_t upload_size = 0;  // right-aligned in columns 14..21 (the last 8 characters)
  std::string newest_date;  // "mm-dd-yyyy" as mm-dd-yy in columns 24..31; "" leaves them blank
};
/// 33 blanks followed by the first line, with the fields written over the blanks.
std::string pcboard_list_line(const std::string& first, const ListLineFields& fields);

/// The joined text wrapped: lines of at most `width` characters behind `prefix`, broken at
/// the last blank that fits (a word longer than the width is broken at the width), each
/// wrapped line ending in CR LF; at most kDizMaxLines such lines, the rest dropped. The text
/// that fits in the end is the last line, without a line end.
struct WrappedBody {
  std::string text;
  int wrapped_lines = 0;
};
WrappedBody wrap_description(std::string joined, const std::string& prefix, size_t width);

}  // namespace upsift
