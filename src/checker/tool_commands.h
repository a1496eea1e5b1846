// The archive tool table: how an upload's format is recognised and which command prefix
// each archive operation uses for each format.
//
// Every check does its real work by running a DOS program on the upload; the command line
// is a prefix from this table, the argument text (which carries its own leading blanks),
// and usually the run's NulSuffix. Nothing is quoted and paths are passed unchanged.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace upsift {

struct RunState;

/// The format lists each check decides with (fixed constants of the checks).
inline constexpr std::string_view kArchiveKinds = "ZIP ARJ LZH ARC";  // integrity, DIZ, nested
inline constexpr std::string_view kAdvertKinds = "ZIP ARJ ARC";       // LZH is not served
inline constexpr std::string_view kGifKinds = "ZIP ARJ LZH GIF ARC";
inline constexpr std::string_view kVirusKinds = "ZIP ARJ LZH EXE COM ARC";
inline constexpr std::string_view kConvertKinds = "ZIP LZH ARC ARJ";

/// True when `ext` is one of the blank-separated words of `list`, without regard to case
/// ("zip" and "Zip" are ZIP archives, as they were to DOS).
///
/// A whole-word test on purpose: a substring test would take "AR", "IP" or "RJ" for an
/// archive, and such an extension selects no prefix, so a check would build a command line
/// without a program. An empty extension is in no list.
bool ExtInList(std::string_view list, std::string_view ext);

enum class ArchiveOp { Test, List, Extract, ExtractOver, Delete, Create };

/// One archive format: everything the checks need to know about it besides the kind lists.
struct ArchiveFormat {
  std::string_view name;  // the extension, "ZIP"
  /// The prefix of each operation, in ArchiveOp order (with its trailing blank); nullptr
  /// where the format's tool has no such operation.
  std::array<const char*, 6> prefixes;
  /// What goes before the name of a list file of member names (" @" or " !").
  std::string_view list_marker;
  /// The tool writes over the whole local screen and its output stays there, so the
  /// progress screen is redrawn after it (and it is run without >NUL).
  bool writes_over_screen;
  /// The names after the archive in the description extraction command.
  std::string_view diz_names;
};

/// The row of a format (the extension in any case); nullptr when it is none of them.
const ArchiveFormat* archive_format(std::string_view ext);

/// True when the format's tool writes over the local screen (LZH); false for a non-format.
bool tool_writes_over_screen(std::string_view ext);

/// The list-file marker of the format; " @" for a non-format.
std::string_view list_marker(std::string_view ext);

/// The prefix (with its trailing blank) for an operation on a format ("ZIP", "ARJ", "LZH",
/// "ARC", in any case), or nothing when the table has no entry. `zip_bang` selects
/// PKZIP's "-!" form of Delete and Create for ZIP.
std::optional<std::string> tool_prefix(ArchiveOp op, std::string_view format, bool zip_bang);

/// The prefix for the operation and format, the start of the command line a check builds.
/// The "-!" form is chosen while CONVERT ARCHIVE TO= reads "ZIP!". The checks ask only for
/// operations the format's row has; a request the table cannot answer throws
/// std::invalid_argument, so that no command line without its program is ever run.
std::string ToolPrefix(const RunState& state, ArchiveOp op, std::string_view format);

}  // namespace upsift
