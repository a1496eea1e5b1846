// The archive tool table: how an upload's format is recognised and which command prefix
// each archive operation uses for each format.
//
// Every check does its real work by running a DOS program on the upload; the command line
// is a prefix from this table, the argument text (which carries its own leading blanks),
// and usually the run's NulSuffix. Nothing is quoted and paths are passed unchanged.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace upsift {

struct RunState;

enum class ArchiveOp { Test, List, Extract, ExtractOver, Delete, Create };

/// One archive format: everything the checks need to know about it. Every archive format
/// goes to the integrity test, the nested-archive test, the picture test, the virus scan,
/// the age test, the conversion and the description extraction.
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
  /// The advert removal serves it: its tool lists members by a list file (needs List).
  bool adverts;
  /// The census reader that counts the members of its archives.
  std::string_view census;
};

/// The row of a format (the extension in any case, whole: "AR" or "ZIPX" is no ZIP);
/// nullptr when it is none of them, as for an empty extension.
const ArchiveFormat* archive_format(std::string_view ext);

/// Every row, in table order.
std::span<const ArchiveFormat> archive_formats();

/// True for an archive format (a row of the table).
bool is_archive(std::string_view ext);
/// True for an archive the advert removal serves.
bool takes_adverts(std::string_view ext);
/// True for a picture upload the picture test takes as it stands (GIF).
bool is_picture(std::string_view ext);
/// True for a program upload the virus scan takes as it stands (EXE, COM).
bool is_program(std::string_view ext);

/// The census reader of an archive format; "" for a non-format.
std::string_view census_reader(std::string_view ext);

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
