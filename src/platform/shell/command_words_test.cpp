// Word splitting and redirections of command lines.
#include "platform/shell/command_words.h"

#include <gtest/gtest.h>

namespace upsift {
namespace {

// One table row: the line and the words, input, output and append flag that split_command_line
// must produce; every row expects syntax_error to stay false.
struct SplitCase {
  const char* line;
  std::vector<std::string> words;
  std::string input;
  std::string output;
  bool append;
};

TEST(CommandWords, SplitsAtBlanksAndTakesRedirectionsOnlyAtTheStartOfAWord) {
  // "SAY a >>LOG b" shows that words after a redirection remain arguments, and "SAY >ONE >>TWO"
  // shows that the later output redirection wins.
  const SplitCase cases[] = {
      {"PKUNZIP -t D:\\UP\\A.ZIP >NUL", {"PKUNZIP", "-t", "D:\\UP\\A.ZIP"}, "", "NUL", false},
      {"  ARJ\tt  -y   X.ARJ  ", {"ARJ", "t", "-y", "X.ARJ"}, "", "", false},
      {"SAY a > OUT.TXT", {"SAY", "a"}, "", "OUT.TXT", false},
      {"SAY a >>LOG b", {"SAY", "a", "b"}, "", "LOG", true},
      {"SAY a >> LOG", {"SAY", "a"}, "", "LOG", true},
      {"SORT <IN.TXT >OUT.TXT", {"SORT"}, "IN.TXT", "OUT.TXT", false},
      {"SORT < IN.TXT", {"SORT"}, "IN.TXT", "", false},
      {"SAY >ONE >>TWO", {"SAY"}, "", "TWO", true},
      // Inside a word these are ordinary characters: the names of hostile uploads.
      {"PKUNZIP -t D:\\UP\\A>B.ZIP", {"PKUNZIP", "-t", "D:\\UP\\A>B.ZIP"}, "", "", false},
      {"PKUNZIP -t A|B.ZIP", {"PKUNZIP", "-t", "A|B.ZIP"}, "", "", false},
      {"PKUNZIP -t A;TOUCH X.ZIP", {"PKUNZIP", "-t", "A;TOUCH", "X.ZIP"}, "", "", false},
      {"PKUNZIP -t $(ID).ZIP&&X", {"PKUNZIP", "-t", "$(ID).ZIP&&X"}, "", "", false},
      {"", {}, "", "", false},
  };
  // Each expectation streams the line, so a failure names the row it came from.
  for (const SplitCase& c : cases) {
    const CommandWords w = split_command_line(c.line);
    EXPECT_EQ(w.words, c.words) << c.line;
    EXPECT_EQ(w.input, c.input) << c.line;
    EXPECT_EQ(w.output, c.output) << c.line;
    EXPECT_EQ(w.append, c.append) << c.line;
    EXPECT_FALSE(w.syntax_error) << c.line;
  }
}

TEST(CommandWords, RedirectionWithoutAFileIsASyntaxError) {
  // A bare operator at the end of the line, even when only blanks follow it, leaves no file word;
  // a line made only of ">>" fails in the same way.
  EXPECT_TRUE(split_command_line("SAY a >").syntax_error);
  EXPECT_TRUE(split_command_line("SAY a <  ").syntax_error);
  EXPECT_TRUE(split_command_line(">>").syntax_error);
}

TEST(CommandWords, NullDevice) {
  // The colon form and lower case both match; "NULL" and a path that merely ends in NUL.TXT do
  // not.
  EXPECT_TRUE(is_null_device("NUL"));
  EXPECT_TRUE(is_null_device("nul:"));
  EXPECT_FALSE(is_null_device("NULL"));
  EXPECT_FALSE(is_null_device("C:\\NUL.TXT"));
}

}  // namespace
}  // namespace upsift
