// The archive tool table and the format test.
#include "checker/tool_commands.h"

#include <array>

#include "checker/run_state.h"
#include "terminal/dos_names.h"

namespace upsift {

namespace {

constexpr std::array<std::string_view, 4> kFormats = {"ZIP", "ARJ", "LZH", "ARC"};

struct PrefixRow {
  ArchiveOp op;
  std::array<const char*, 4> by_format;  // ZIP, ARJ, LZH, ARC; nullptr = no entry
};

// Delete and Create for ZIP have a "-!" form, chosen in tool_prefix.
constexpr std::array<PrefixRow, 6> kPrefixes = {{
    {ArchiveOp::Test, {"PKUNZIP -t ", "ARJ t -y ", "LHA t ", "PKUNPAK -t "}},
    {ArchiveOp::List, {"PKZIP -v ", "ARJ l -y ", nullptr, "PKUNPAK -v "}},
    {ArchiveOp::Extract, {"PKUNZIP ", "ARJ e -y ", "LHA x ", "PKUNPAK "}},
    {ArchiveOp::ExtractOver, {"PKUNZIP -o ", "ARJ e -y ", "LHA x ", "PKUNPAK "}},
    {ArchiveOp::Delete, {"PKZIP -d ", "ARJ d -y ", "LHA d ", "PKPAK -d "}},
    {ArchiveOp::Create, {"PKZIP -a ", "ARJ a -y ", "LHA a ", "PKPAK -A "}},
}};

}  // namespace

bool ExtInList(std::string_view list, std::string_view ext) {
  if (ext.empty()) return false;
  size_t pos = 0;
  while (pos < list.size()) {
    size_t end = list.find(' ', pos);
    if (end == std::string_view::npos) end = list.size();
    if (same_name(list.substr(pos, end - pos), ext)) return true;
    pos = end + 1;
  }
  return false;
}

std::optional<std::string> tool_prefix(ArchiveOp op, std::string_view format, bool zip_bang) {
  size_t column = 0;
  while (column < kFormats.size() && !same_name(kFormats[column], format)) ++column;
  if (column == kFormats.size()) return std::nullopt;
  if (column == 0 && zip_bang) {
    if (op == ArchiveOp::Delete) return std::string("PKZIP -! -d ");
    if (op == ArchiveOp::Create) return std::string("PKZIP -! ");
  }
  for (const PrefixRow& row : kPrefixes) {
    if (row.op != op) continue;
    if (row.by_format[column] == nullptr) return std::nullopt;
    return std::string(row.by_format[column]);
  }
  return std::nullopt;
}

void ToolPrefix(RunState& state, ArchiveOp op, std::string_view format) {
  if (auto prefix = tool_prefix(op, format, state.ConvertTo == "ZIP!")) {
    state.ToolCommand = *prefix;
  }
}

}  // namespace upsift
