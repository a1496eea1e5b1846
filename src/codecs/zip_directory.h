// The ZIP end-of-central-directory record and central directory, read straight from the
// file: member names for the list and delete forms, and the archive comment, which RECOM
// sets byte for byte by rewriting the end record.
//
// End record (little-endian): "PK\5\6", disk numbers (2 + 2), entries on this disk (2),
// entries (2), directory size (4), directory offset (4), comment length (2), comment.
// Central directory entry: "PK\1\2", ..., name length at +28, extra length at +30,
// comment length at +32, name at +46.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace upsift {

struct ZipEndRecord {
  uint64_t offset = 0;  // where "PK\5\6" stands
  uint16_t entries = 0;
  uint32_t directory_size = 0;
  uint32_t directory_offset = 0;
  uint16_t comment_length = 0;
};

/// The end record of a ZIP file: the last one whose comment ends exactly at the end of the
/// file, else the last one that fits inside it.
std::optional<ZipEndRecord> read_zip_end_record(const std::string& host_path);

/// Hands each member name of the central directory (directories left out) to `visit`, in
/// stored order, reading one entry at a time; false when the directory cannot be read this
/// way (not a ZIP, ZIP64, data before the archive), possibly after some names were handed.
bool visit_zip_member_names(const std::string& host_path,
                            const std::function<void(const std::string&)>& visit);

/// The member names as a list (built on the visit above), or nothing when unreadable.
std::optional<std::vector<std::string>> read_zip_member_names(const std::string& host_path);

/// Replaces the archive comment with `comment` exactly ("" removes it), by writing a new
/// file beside the archive and renaming it over the old one (the mode is kept). False when
/// the file is no ZIP, the comment is longer than 65535 bytes or holds the end record's
/// signature (a reader would take it for the end record), or the file cannot be written.
bool write_zip_comment(const std::string& host_path, const std::string& comment);

/// The archive comment as stored, or nothing when the file is no ZIP.
std::optional<std::string> read_zip_comment(const std::string& host_path);

}  // namespace upsift
