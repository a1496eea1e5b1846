// The default colour sequences (see default_colour.h).
#include "door/default_colour.h"

namespace upsift {

// Colours 9 to 13 and 15 repeat 1 to 5 and 7 with the bold attribute 1 added. 0, 8, 14 and every
// other value take the default case. Each sequence begins with 0 so that earlier attributes are
// reset first.
std::string_view default_colour_sequence(int colour) {
  switch (colour) {
    case 1:
      return "\x1b[0;34m";
    case 2:
      return "\x1b[0;32m";
    case 3:
      return "\x1b[0;36m";
    case 4:
      return "\x1b[0;31m";
    case 5:
      return "\x1b[0;35m";
    case 6:
      return "\x1b[0;33m";
    case 7:
      return "\x1b[0;37m";
    case 9:
      return "\x1b[0;1;34m";
    case 10:
      return "\x1b[0;1;32m";
    case 11:
      return "\x1b[0;1;36m";
    case 12:
      return "\x1b[0;1;31m";
    case 13:
      return "\x1b[0;1;35m";
    case 15:
      return "\x1b[0;1;37m";
    default:
      return "\x1b[0;1;33m";
  }
}

}  // namespace upsift
