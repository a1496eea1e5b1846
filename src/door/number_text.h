// Numbers written the way the door's messages write them: a blank before a number that is
// not negative, a minus sign before one that is.
#pragma once

#include <cstdint>
#include <string>

namespace upsift {

/// " 3" for 3, "-3" for -3.
inline std::string signed_number(int64_t value) {
  return (value < 0 ? "" : " ") + std::to_string(value);
}

/// A number standing on its own in a sentence: " 3 " or "-3 ".
inline std::string spaced_number(int64_t value) {
  return signed_number(value) + " ";
}

}  // namespace upsift
