// Reading an archive's directory, for the checks that must know what a tool really did:
// the conversion verifies that the new archive holds as many files as the upload did, and
// the changes to the upload (adverts and bad pictures deleted, the ZIP comment replaced)
// are shown as done only when the archive reads back that way.
//
// The census reads an archive's directory with the format's own Linux tool or reader, the
// way the stand-ins do; it never extracts anything.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace upsift {

class DosFileSystem;
struct HostConfig;
class ProcessRunner;

class ArchiveCensus {
 public:
  virtual ~ArchiveCensus() = default;
  /// The number of member files (directories left out) of the archive at a DOS path in
  /// `format` ("ZIP", "ARJ", "LZH" or "ARC"). Nothing when the file is missing, cannot be
  /// read as that format, or the format is none of these.
  virtual std::optional<size_t> member_count(const std::string& dos_path,
                                             std::string_view format) = 0;
  /// The archive comment of a ZIP file at a DOS path, byte for byte ("" when it has none).
  /// Nothing when the file is missing or no ZIP, or when this census cannot read comments.
  virtual std::optional<std::string> zip_comment(const std::string& /*dos_path*/) {
    return std::nullopt;
  }
};

/// The census over the stand-ins' archive readers.
std::unique_ptr<ArchiveCensus> make_archive_census(DosFileSystem& files, const HostConfig& config,
                                                   ProcessRunner& runner);

}  // namespace upsift
