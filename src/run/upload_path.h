// Taking the upload's path apart: directory, name and extension.
#pragma once

#include <functional>
#include <string>

#include "checker/run_state.h"

namespace upsift {

/// The upload's full path from the FILE= value: `drive_prefix` (the drop file's drive on a
/// PCBoard board, else empty) goes in front unless the value names its own drive.
std::string upload_path_from(const std::string& value, const std::string& drive_prefix);

/// The path with a drive and a directory from the root: a path without a drive takes
/// `current_drive`, one whose directory does not begin with a backslash takes the current
/// directory of its drive ("\" or "\A\B", from `current_dir`). Names keep their spelling.
std::string full_upload_path(const std::string& path, char current_drive,
                             const std::function<std::string(char)>& current_dir);

/// Splits state.UploadPath into UploadDir, UploadName and UploadExt. With a backslash the
/// name is what follows the last one; without, the first two characters (the drive) are the
/// directory. The extension is the text after the name's first ".".
void split_upload_path(RunState& state);

}  // namespace upsift
