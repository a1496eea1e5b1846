// The table of built-in stand-ins, looked up by DOS program name.
#include <algorithm>
#include <utility>

#include "platform/stand_ins/stand_in.h"

namespace upsift {
namespace {

// Filled in as the stand-ins are written: {"PKUNZIP", &pkunzip_stand_in}, ...
constexpr std::pair<std::string_view, StandInFn> kStandIns[] = {
    {"", nullptr},
};

}  // namespace

StandInFn find_stand_in(std::string_view upper_name) {
  for (const auto& [name, fn] : kStandIns) {
    if (!name.empty() && name == upper_name) return fn;
  }
  return nullptr;
}

}  // namespace upsift
