// The upload's path parts.
#include "run/upload_path.h"

namespace upsift {

// A second character of ':' means the value names its own drive. "\UP\A.ZIP" with "E:" gives
// "E:\UP\A.ZIP".
std::string upload_path_from(const std::string& value, const std::string& drive_prefix) {
  if (value.size() >= 2 && value[1] == ':') return value;
  return drive_prefix + value;
}

std::string full_upload_path(const std::string& path, char current_drive,
                             const std::function<std::string(char)>& current_dir) {
  const bool has_drive = path.size() >= 2 && path[1] == ':';
  const char drive = has_drive ? path[0] : current_drive;
  std::string rest = has_drive ? path.substr(2) : path;
  // A relative or empty rest is put under the drive's current directory, and a backslash is added
  // when missing. With a current directory of "\", "GAMES.ZIP" on D gives "D:\GAMES.ZIP".
  if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) {
    std::string dir = current_dir(drive);
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    rest = dir + rest;
  }
  return std::string(1, drive) + ":" + rest;
}

void split_upload_path(RunState& s) {
  // With no backslash, as in "C:GAMES.ZIP", the directory is "C:" and the name is "GAMES.ZIP".
  size_t slash = s.UploadPath.rfind('\\');
  if (slash != std::string::npos) {
    s.UploadDir = s.UploadPath.substr(0, slash);
    s.UploadName = s.UploadPath.substr(slash + 1);
  } else {
    s.UploadDir = s.UploadPath.substr(0, 2);
    s.UploadName = s.UploadPath.size() > 2 ? s.UploadPath.substr(2) : std::string();
  }
  // Only the name is searched, and from its first dot. "A.TAR.GZ" gives "TAR.GZ", and a dot in
  // "UP.D" is ignored.
  size_t dot = s.UploadName.find('.');
  s.UploadExt = dot == std::string::npos ? std::string() : s.UploadName.substr(dot + 1);
}

}  // namespace upsift
