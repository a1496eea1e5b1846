// The table of built-in stand-ins, looked up by DOS program name.
#include <utility>

#include "platform/stand_ins/stand_in_programs.h"

namespace upsift {
namespace {

constexpr std::pair<std::string_view, StandInFn> kStandIns[] = {
    {"PKUNZIP", &pkunzip_stand_in}, {"PKZIP", &pkzip_stand_in},     {"ARJ", &arj_stand_in},
    {"LHA", &lha_stand_in},         {"PKUNPAK", &pkunpak_stand_in}, {"PKPAK", &pkpak_stand_in},
    {"RECOM", &recom_stand_in},     {"SCAN", &scan_stand_in},       {"GIFTEST", &giftest_stand_in},
    {"TDCHECK", &tdcheck_stand_in},
};

}  // namespace

StandInFn find_stand_in(std::string_view upper_name) {
  for (const auto& [name, fn] : kStandIns) {
    if (name == upper_name) return fn;
  }
  return nullptr;
}

}  // namespace upsift
