// Colour-coded messages: centring, line breaks and the 30 colour codes, then raw output.
//
// A lone mark selects a bright colour, "*" before it the normal colour, "%" before it the
// bright colour blinking and "%*" the normal colour blinking; "\\" is black on grey. The
// longer codes are replaced first so that "%^" is never read as "%" and "^". No sequence
// holds a code character, so a sequence already inserted is never translated again.
#include "terminal/colour_codes.h"

#include <algorithm>
#include <string_view>

#include "base/text_helpers.h"
#include "terminal/terminal.h"

namespace upsift {
namespace {

struct ColourCode {
  std::string_view code;
  std::string_view sequence;
};

#define UPSIFT_BLINK "\x1b[5m"
constexpr ColourCode kColourCodes[] = {
    {"%*~", "\x1b[0;34m" UPSIFT_BLINK},
    {"%*`", "\x1b[0;32m" UPSIFT_BLINK},
    {"%*@", "\x1b[0;36m" UPSIFT_BLINK},
    {"%*^", "\x1b[0;31m" UPSIFT_BLINK},
    {"%*|", "\x1b[0;35m" UPSIFT_BLINK},
    {"%*{", "\x1b[0;33m" UPSIFT_BLINK},
    {"%*}", "\x1b[0;37m" UPSIFT_BLINK},
    {"%~", "\x1b[0;1;34m" UPSIFT_BLINK},
    {"%`", "\x1b[0;1;32m" UPSIFT_BLINK},
    {"%@", "\x1b[0;1;36m" UPSIFT_BLINK},
    {"%^", "\x1b[0;1;31m" UPSIFT_BLINK},
    {"%|", "\x1b[0;1;35m" UPSIFT_BLINK},
    {"%{", "\x1b[0;1;33m" UPSIFT_BLINK},
    {"%}", "\x1b[0;1;37m" UPSIFT_BLINK},
    {"%\\", "\x1b[0;30;47m" UPSIFT_BLINK},
    {"*~", "\x1b[0;34m"},
    {"*`", "\x1b[0;32m"},
    {"*@", "\x1b[0;36m"},
    {"*^", "\x1b[0;31m"},
    {"*|", "\x1b[0;35m"},
    {"*{", "\x1b[0;33m"},
    {"*}", "\x1b[0;37m"},
    {"~", "\x1b[0;1;34m"},
    {"`", "\x1b[0;1;32m"},
    {"@", "\x1b[0;1;36m"},
    {"^", "\x1b[0;1;31m"},
    {"|", "\x1b[0;1;35m"},
    {"{", "\x1b[0;1;33m"},
    {"}", "\x1b[0;1;37m"},
    {"\\\\", "\x1b[0;30;47m"},
};
#undef UPSIFT_BLINK

}  // namespace

std::string centre_message(std::string text) {
  const size_t bars = text.find("||");
  if (bars == std::string::npos) return text;
  std::string rest = text.substr(bars + 2);
  const long half = static_cast<long>(rest.size() / 2);
  const long before = std::max(0L, 39 - half);
  const long after = std::max(0L, 40 - half);
  return std::string(static_cast<size_t>(before), ' ') + rest +
         std::string(static_cast<size_t>(after), ' ');
}

void translate_colour_codes(std::string& text, bool colour) {
  int found = 0;
  int empty = 0;
  for (const ColourCode& c : kColourCodes) {
    REPLACST(text, c.code, colour ? c.sequence : std::string_view{}, found, empty);
  }
}

int local_default_color(Session& session) {
  if (session.DefaultColor == 0) session.DefaultColor = 15;
  return session.DefaultColor;
}

void Terminal::CPRINT(std::string text, int mode, int newline) {
  text = centre_message(std::move(text));
  if (mode != 2) {
    int found = 0;
    int empty = 0;
    REPLACST(text, "``", "\r\n", found, empty);
    const bool colour = session_.ColorMode;
    if (!colour) platform_.screen.set_color(local_default_color(session_), 0);
    translate_colour_codes(text, colour);
  }
  PUTS(text);
  if (newline == 1) PUTS("\r\n");
  if (mode == 1 && !session_.LocalMode) {
    platform_.port.send_char(7);
    platform_.port.flush();
  }
}

}  // namespace upsift
