// The archive tool table and the format test.
#include "checker/tool_commands.h"

#include <array>
#include <stdexcept>

#include "checker/run_state.h"
#include "terminal/dos_names.h"

namespace upsift {

namespace {

// One row per format. Prefixes: Test, List, Extract, ExtractOver, Delete, Create. Delete
// and Create for ZIP have a "-!" form, chosen in tool_prefix.
constexpr std::array<ArchiveFormat, 4> kFormats = {{
    {"ZIP",
     {"PKUNZIP -t ", "PKZIP -v ", "PKUNZIP ", "PKUNZIP -o ", "PKZIP -d ", "PKZIP -a "},
     " @",
     false,
     " FILE_ID.DIZ  DESC.SDI"},
    {"ARJ",
     {"ARJ t -y ", "ARJ l -y ", "ARJ e -y ", "ARJ e -y ", "ARJ d -y ", "ARJ a -y "},
     " !",
     false,
     " FILE_ID.DIZ DESC.SDI"},
    {"LZH",
     {"LHA t ", nullptr, "LHA x ", "LHA x ", "LHA d ", "LHA a "},
     " @",
     true,
     " FILE_ID.DIZ DESC.SDI"},
    {"ARC",
     {"PKUNPAK -t ", "PKUNPAK -v ", "PKUNPAK ", "PKUNPAK ", "PKPAK -d ", "PKPAK -A "},
     " @",
     false,
     " FILE_ID.DIZ  DESC.SDI"},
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

const ArchiveFormat* archive_format(std::string_view ext) {
  for (const ArchiveFormat& format : kFormats) {
    if (same_name(format.name, ext)) return &format;
  }
  return nullptr;
}

bool tool_writes_over_screen(std::string_view ext) {
  const ArchiveFormat* format = archive_format(ext);
  return format != nullptr && format->writes_over_screen;
}

std::string_view list_marker(std::string_view ext) {
  const ArchiveFormat* format = archive_format(ext);
  return format != nullptr ? format->list_marker : std::string_view(" @");
}

std::optional<std::string> tool_prefix(ArchiveOp op, std::string_view format, bool zip_bang) {
  const ArchiveFormat* row = archive_format(format);
  if (row == nullptr) return std::nullopt;
  if (row == &kFormats[0] && zip_bang) {
    if (op == ArchiveOp::Delete) return std::string("PKZIP -! -d ");
    if (op == ArchiveOp::Create) return std::string("PKZIP -! ");
  }
  const char* prefix = row->prefixes[static_cast<size_t>(op)];
  if (prefix == nullptr) return std::nullopt;
  return std::string(prefix);
}

std::string ToolPrefix(const RunState& state, ArchiveOp op, std::string_view format) {
  std::optional<std::string> prefix = tool_prefix(op, format, state.ConvertTo == "ZIP!");
  if (!prefix) {
    throw std::invalid_argument("no archive command for " + std::string(format));
  }
  return *prefix;
}

}  // namespace upsift
