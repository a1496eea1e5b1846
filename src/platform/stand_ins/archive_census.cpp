// The archive census over the stand-ins' readers: the same member lists the stand-ins
// match names against, so a count agrees with what PKZIP, ARJ, LHA and PKPAK would list.
#include "platform/archive_census.h"

#include <string_view>

#include "base/ascii.h"

#include "codecs/zip_directory.h"
#include "platform/host/run_time_error.h"
#include "platform/stand_ins/stand_in_programs.h"
#include "platform/stand_ins/stand_in_support.h"

namespace upsift {
namespace {

// The readers, by the name a format's row gives its census.
struct CensusReader {
  std::string_view name;
  const StandInFormat& (*format)();
};

constexpr CensusReader kReaders[] = {
    {"ZIP", zip_format},
    {"ARJ", arj_format},
    {"LZH", lzh_format},
    {"ARC", arc_format},
};

// The name is compared the DOS way: an upload named games.zip is a ZIP.
const StandInFormat* format_named(std::string_view word) {
  for (const CensusReader& reader : kReaders) {
    if (equal_ignoring_case(reader.name, word)) return &reader.format();
  }
  return nullptr;
}

class StandInCensus : public ArchiveCensus {
 public:
  StandInCensus(DosFileSystem& files, const HostConfig& config, ProcessRunner& runner)
      : files_(files), config_(config), runner_(runner) {}

  std::optional<size_t> member_count(const std::string& dos_path,
                                     std::string_view format) override {
    const StandInFormat* reader = format_named(format);
    if (reader == nullptr || !files_.can_open(dos_path)) return std::nullopt;
    // Nothing is shown: a census is the checker's own question, not a tool's output.
    StandInContext context{files_, config_, runner_, nullptr};
    try {
      std::string host = files_.host_path(dos_path);
      if (!is_plain_file(host)) return std::nullopt;
      size_t count = 0;
      if (!reader->visit_members(context, host, [&count](const std::string&) { ++count; })) {
        return std::nullopt;
      }
      return count;
    } catch (const RunTimeError&) {
      return std::nullopt;  // a tool that cannot be started counts nothing
    }
  }

  std::optional<std::string> zip_comment(const std::string& dos_path) override {
    try {
      std::string host = files_.host_path(dos_path);
      if (!is_plain_file(host)) return std::nullopt;
      return read_zip_comment(host);
    } catch (const RunTimeError&) {
      return std::nullopt;  // an unmapped drive or a path DOS refuses
    }
  }

 private:
  DosFileSystem& files_;
  const HostConfig& config_;
  ProcessRunner& runner_;
};

}  // namespace

std::unique_ptr<ArchiveCensus> make_archive_census(DosFileSystem& files, const HostConfig& config,
                                                   ProcessRunner& runner) {
  return std::make_unique<StandInCensus>(files, config, runner);
}

}  // namespace upsift
