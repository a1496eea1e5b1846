// Counting the member files of an archive, for the checks that must know an archive is
// whole before they let go of the file it was made from (the conversion verifies that the
// new archive holds as many files as the upload did).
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
};

/// The census over the stand-ins' archive readers.
std::unique_ptr<ArchiveCensus> make_archive_census(DosFileSystem& files, const HostConfig& config,
                                                   ProcessRunner& runner);

}  // namespace upsift
