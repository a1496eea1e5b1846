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
     " FILE_ID.DIZ  DESC.SDI",
     true,
     "ZIP"},
    {"ARJ",
     {"ARJ t -y ", "ARJ l -y ", "ARJ e -y ", "ARJ e -y ", "ARJ d -y ", "ARJ a -y "},
     " !",
     false,
     " FILE_ID.DIZ DESC.SDI",
     true,
     "ARJ"},
    {"LZH",
     {"LHA t ", nullptr, "LHA x ", "LHA x ", "LHA d ", "LHA a "},
     " @",
     true,
     " FILE_ID.DIZ DESC.SDI",
     false,  // LHA has no listing by list file
     "LZH"},
    {"ARC",
     {"PKUNPAK -t ", "PKUNPAK -v ", "PKUNPAK ", "PKUNPAK ", "PKPAK -d ", "PKPAK -A "},
     " @",
     false,
     " FILE_ID.DIZ  DESC.SDI",
     true,
     "ARC"},
}};

// The uploads that are no archive but go to a check as they stand.
constexpr std::array<std::string_view, 1> kPictures = {"GIF"};
constexpr std::array<std::string_view, 2> kPrograms = {"EXE", "COM"};

// True when ext matches any entry of the list by same_name; the auto parameter takes either of the
// string_view arrays.
bool one_of(std::string_view ext, const auto& names) {
  for (std::string_view name : names) {
    if (same_name(name, ext)) return true;
  }
  return false;
}

}  // namespace

// A linear search of the four rows; the pointer points into the static table, so it stays valid
// for the whole run, and nullptr means the extension is no archive.
const ArchiveFormat* archive_format(std::string_view ext) {
  for (const ArchiveFormat& format : kFormats) {
    if (same_name(format.name, ext)) return &format;
  }
  return nullptr;
}

// The whole table as a read-only view, in row order ZIP, ARJ, LZH, ARC.
std::span<const ArchiveFormat> archive_formats() {
  return kFormats;
}

bool is_archive(std::string_view ext) {
  return archive_format(ext) != nullptr;
}

bool takes_adverts(std::string_view ext) {
  const ArchiveFormat* format = archive_format(ext);
  return format != nullptr && format->adverts;
}

bool is_picture(std::string_view ext) {
  return one_of(ext, kPictures);
}

bool is_program(std::string_view ext) {
  return one_of(ext, kPrograms);
}

std::string_view census_reader(std::string_view ext) {
  const ArchiveFormat* format = archive_format(ext);
  return format != nullptr ? format->census : std::string_view();
}

bool tool_writes_over_screen(std::string_view ext) {
  const ArchiveFormat* format = archive_format(ext);
  return format != nullptr && format->writes_over_screen;
}

std::string_view list_marker(std::string_view ext) {
  const ArchiveFormat* format = archive_format(ext);
  // An unknown extension falls back to " @", the marker that three of the four rows use.
  return format != nullptr ? format->list_marker : std::string_view(" @");
}

std::optional<std::string> tool_prefix(ArchiveOp op, std::string_view format, bool zip_bang) {
  const ArchiveFormat* row = archive_format(format);
  if (row == nullptr) return std::nullopt;
  // The row's address is compared with the first row, so the "-!" forms apply only to ZIP, and
  // only for Delete and Create; the other ZIP operations take the table prefix even when zip_bang
  // is set.
  if (row == &kFormats[0] && zip_bang) {
    if (op == ArchiveOp::Delete) return std::string("PKZIP -! -d ");
    if (op == ArchiveOp::Create) return std::string("PKZIP -! ");
  }
  // The ArchiveOp value indexes prefixes, so its enumerators must follow the row order Test, List,
  // Extract, ExtractOver, Delete, Create; LZH's null List gives nullopt.
  const char* prefix = row->prefixes[static_cast<size_t>(op)];
  if (prefix == nullptr) return std::nullopt;
  return std::string(prefix);
}

std::string ToolPrefix(const RunState& state, ArchiveOp op, std::string_view format) {
  // zip_bang is on only when CONVERT ARCHIVE TO= is exactly "ZIP!", since the value keeps its case
  // as written.
  std::optional<std::string> prefix = tool_prefix(op, format, state.ConvertTo == "ZIP!");
  // A command the table lacks, such as List for LZH, throws instead of yielding an empty prefix.
  if (!prefix) {
    throw std::invalid_argument("no archive command for " + std::string(format));
  }
  return *prefix;
}

}  // namespace upsift
