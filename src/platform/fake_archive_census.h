// An archive census for tests of the checks: it answers with whatever the test says the
// archive holds now, so a test can script a tool that changed the archive, or did not.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/archive_census.h"

namespace upsift {

class FakeArchiveCensus : public ArchiveCensus {
 public:
  /// The member count answered for every archive (nothing = cannot be read).
  std::optional<size_t> members;
  /// The ZIP comment answered for every archive (nothing = no ZIP).
  std::optional<std::string> comment;
  /// Every path asked about, in order.
  std::vector<std::string> asked;

  std::optional<size_t> member_count(const std::string& dos_path, std::string_view) override {
    asked.push_back(dos_path);
    return members;
  }
  std::optional<std::string> zip_comment(const std::string& dos_path) override {
    asked.push_back(dos_path);
    return comment;
  }
};

}  // namespace upsift
