// Carrying out the door's dispositions on the swept area: nothing is removed or replaced
// until a copy stands complete (same size, same bytes) where it belongs, and nothing that
// is already there is ever overwritten.
#pragma once

#include <string>

namespace upsift::sweep {

/// Copies `from` to `to`, which must not exist yet (created exclusively), syncs it and reads
/// both back to compare them. On any failure the partial copy is removed and `error` says
/// why.
bool verified_copy(const std::string& from, const std::string& to, std::string& error);

/// True when both files hold the same bytes.
bool same_bytes(const std::string& a, const std::string& b);

/// Moves `file` into `directory` under its own name: verified copy, then the original is
/// removed. Fails (and keeps the original) when that name is taken there.
bool move_verified(const std::string& file, const std::string& directory, std::string& moved_to,
                   std::string& error);

/// Puts `changed` in place of `original`. Under the same name: a verified copy beside the
/// original, renamed over it in one step. Under another name (a converted archive): a
/// verified copy under `new_name` in the original's directory (never over an existing
/// file), then the original is removed.
bool replace_verified(const std::string& original, const std::string& changed,
                      const std::string& new_name, std::string& error);

/// Writes `text` to `path` only when no such file exists (created exclusively).
bool write_new_file(const std::string& path, const std::string& text, std::string& error);

}  // namespace upsift::sweep
