// The ANSI sequence for the BBS's default text colour, sent to a colour caller when the
// door starts so its text begins in the board's colour.
#pragma once

#include <string_view>

namespace upsift {

/// The sequence for a PC colour 1..15; 0, 8, 14 and anything else give bright yellow.
std::string_view default_colour_sequence(int colour);

}  // namespace upsift
