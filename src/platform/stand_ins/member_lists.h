// Member names read straight from ARJ and ARC headers, for the list and delete forms (the
// tools' own listings are neither exact nor case-blind). Nothing when the file is not a
// complete archive of that kind. ZIP and LZH have their own readers (zip_directory.h,
// lzh_archive.h).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace upsift {

/// Each name handed to `visit` in stored order; false when the file is not a complete
/// archive of that kind (possibly after some names were handed).
bool visit_arj_member_names(const std::string& host_path,
                            const std::function<void(const std::string&)>& visit);
bool visit_arc_member_names(const std::string& host_path,
                            const std::function<void(const std::string&)>& visit);

/// The same names as a list.
std::optional<std::vector<std::string>> read_arj_member_names(const std::string& host_path);
std::optional<std::vector<std::string>> read_arc_member_names(const std::string& host_path);

}  // namespace upsift
