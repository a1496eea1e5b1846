// The description layout: reading and filtering, the PCBoard list line, the wrapping.
#include "checks/format_diz.h"

#include <gtest/gtest.h>

#include "door/memory_text_reader.h"

namespace upsift {
namespace {

// Wraps the bytes in an in-memory reader so each case goes through read_diz_text as a file would;
// the default width of 45 is the ordinary board width.
DizText read(const std::string& bytes, size_t width = 45) {
  MemoryTextReader file(bytes);
  return read_diz_text(file, width);
}

// Each case pairs raw bytes with the expected first line and joined text. For "x\r\n\x01\x02\r\ny"
// the middle line is open but keeps no character, and its last character is not a blank, so it
// still adds one blank: "x  y ". A CR not followed by LF is taken like any character but is not
// kept, since 13 is below 32, so "ab\rcd" gives "abcd".
TEST(FormatDiz, ReadingKeepsPlainCharactersOnly) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string first, joined;
  };
  const Case cases[] = {
      {"the example", "GAMES 1.0\r\nA game of\r\nskill.\r\n", "GAMES 1.0", "A game of skill. "},
      {"TAB dropped, not a blank", "GAMES\t1.0\r\n", "GAMES1.0", ""},
      {"first line cut", std::string(50, 'T') + "\r\n", std::string(45, 'T'), ""},
      {"code 127 kept, 128 dropped", "A\x7f\x80Z\r\n", "A\x7fZ", ""},
      {"line ending in a blank", "T\r\nword \r\nnext\r\n", "T", "word next "},
      {"runs of blanks kept", "T\r\na   b\r\n", "T", "a   b "},
      {"empty lines add nothing", "T\r\n\r\none\r\n\r\n\r\ntwo", "T", "one two "},
      {"a line of control characters adds a blank", "T\r\nx\r\n\x01\x02\r\ny\r\n", "T", "x  y "},
      {"a line ending in a TAB adds a blank", "T\r\nx\t\r\ny\r\n", "T", "x y "},
      {"LF line ends", "T\nA game of\nskill.", "T", "A game of skill. "},
      {"a lone CR is a character", "T\r\nab\rcd\r\n", "T", "abcd "},
      {"empty file", "", "", ""},
      {"one line only", "TITLE", "TITLE", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    DizText text = read(k.bytes);
    EXPECT_EQ(text.first, k.first);
    EXPECT_EQ(text.joined, k.joined);
  }
}

// One line of two million characters: the reader's limit is (kDizMaxLines + 1) * (width + 1) = 11
// * 46 = 506 at width 45, so the joined text stops there and the final "end" line is dropped.
TEST(FormatDiz, AHugeFileIsReadInBoundedMemory) {
  std::string bytes = "T\r\n" + std::string(2'000'000, 'w') + "\r\nend\r\n";
  DizText text = read(bytes, 45);
  EXPECT_LE(text.joined.size(), 11u * 46u);
  // Still more than ten lines' worth: the wrapping cuts at ten lines as it would.
  EXPECT_EQ(wrap_description(text.joined, "", 45).wrapped_lines, kDizMaxLines);
}

// The name is written over columns 1 to 12, the last 8 characters of the blank-padded size over 14
// to 21, and the date as mm-dd-yy over 24 to 31. The first line starts at column 34. In the third
// case the name is cut to "LONGERNAME12" and 1234567890 keeps only its last 8 digits, "34567890".
TEST(FormatDiz, PcboardListLine) {
  struct Case {
    ListLineFields fields;
    std::string line;
  };
  const Case cases[] = {
      {{"GAMES.ZIP", 123456, "01-15-1993"}, "GAMES.ZIP      123456  01-15-93  A fine game"},
      {{"GAMES.ZIP", 123456, ""}, "GAMES.ZIP      123456            A fine game"},
      {{"LONGERNAME12.ZIP", 1234567890, "12-31-2001"},
       "LONGERNAME12 34567890  12-31-01  A fine game"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    EXPECT_EQ(pcboard_list_line("A fine game", k.fields), k.line);
  }
  // With an empty first line the result is only the 33 columns, so it ends in blanks.
  EXPECT_EQ(pcboard_list_line("", {"A.ZIP", 1, ""}), "A.ZIP               1            ");
}

TEST(FormatDiz, Wrapping) {
  // 31 blanks plus "| " make 33 columns, the same lead as the list line.
  const std::string pcb = std::string(31, ' ') + "| ";
  struct Case {
    const char* name;
    std::string joined, prefix;
    size_t width;
    std::string text;
    int lines;
  };
  // In "blank right after the width", rfind finds the blank at index 10, so the line keeps all 10
  // a's and the erase skips the blank. In "long word", no blank lies among the first 11
  // characters, so the text is cut at 10 with nothing skipped, twice. The remaining "xxxxx y" fits
  // and ends the text without CR LF.
  const Case cases[] = {
      {"fits", "A game of skill. ", "", 45, "A game of skill. ", 0},
      {"exactly the width", std::string(45, 'a'), "", 45, std::string(45, 'a'), 0},
      {"broken at the last blank", "aaaa bbbb cccc", "", 10, "aaaa bbbb\r\ncccc", 1},
      {"blank right after the width", std::string(10, 'a') + " b", "", 10,
       std::string(10, 'a') + "\r\nb", 1},
      {"long word broken at the width", std::string(25, 'x') + " y", "", 10,
       "xxxxxxxxxx\r\nxxxxxxxxxx\r\nxxxxx y", 2},
      {"PCBoard prefix", "aaaa bbbb cccc", pcb, 10, pcb + "aaaa bbbb\r\n" + pcb + "cccc", 1},
      {"PCBoard, nothing to wrap", "", pcb, 45, pcb, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    WrappedBody body = wrap_description(k.joined, k.prefix, k.width);
    EXPECT_EQ(body.text, k.text);
    EXPECT_EQ(body.wrapped_lines, k.lines);
  }
}

// Twelve six-character words "wordN " at width 5: each pass finds the blank at index 5, keeps
// "wordN" and erases six characters. After ten lines the loop stops, "word0 word1 " is dropped,
// and the text ends in CR LF because no final line was written.
TEST(FormatDiz, TenLinesAtMost) {
  std::string joined;
  for (int i = 0; i < 12; ++i) joined += "word" + std::to_string(i % 10) + " ";
  WrappedBody body = wrap_description(joined, "", 5);
  EXPECT_EQ(body.wrapped_lines, kDizMaxLines);
  EXPECT_EQ(body.text,
            "word0\r\nword1\r\nword2\r\nword3\r\nword4\r\nword5\r\nword6\r\nword7\r\n"
            "word8\r\nword9\r\n");
}

}  // namespace
}  // namespace upsift
