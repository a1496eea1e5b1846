// The upload's path parts.
#include "checker/upload_path.h"

namespace upsift {

// Without FILE=, the word from offset 4 up to the next blank is taken: "CHK GAMES.ZIP X" gives {4,
// 9}. A line of four characters or fewer gives an empty span at its end.
ValueSpan file_value_span(const std::string& command_line) {
  if (auto span = value_span(command_line, "FILE=")) return *span;
  size_t pos = 4;
  if (pos >= command_line.size()) return ValueSpan{command_line.size(), 0};
  size_t blank = command_line.find(' ', pos);
  size_t end = blank == std::string::npos ? command_line.size() : blank;
  return ValueSpan{pos, end - pos};
}

// A value with its own drive, such as "D:\UP\A.ZIP", is kept unchanged; any other value gets
// drive_prefix in front.
std::string upload_path_from(const std::string& value, const std::string& drive_prefix) {
  if (value.size() >= 2 && value[1] == ':') return value;
  return drive_prefix + value;
}

// A path without a leading slash is joined to its drive's current directory with exactly one
// backslash: "A.ZIP" on drive C in "\UP" gives "C:\UP\A.ZIP".
std::string full_upload_path(const std::string& path, char current_drive,
                             const std::function<std::string(char)>& current_dir) {
  const bool has_drive = path.size() >= 2 && path[1] == ':';
  const char drive = has_drive ? path[0] : current_drive;
  std::string rest = has_drive ? path.substr(2) : path;
  if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) {
    std::string dir = current_dir(drive);
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    rest = dir + rest;
  }
  return std::string(1, drive) + ":" + rest;
}

// With no backslash, the first two characters become the directory. The extension is everything
// after the first dot, so "A.TAR.GZ" gives "TAR.GZ".
void split_upload_path(RunState& s) {
  size_t slash = s.UploadPath.rfind('\\');
  if (slash != std::string::npos) {
    s.UploadDir = s.UploadPath.substr(0, slash);
    s.UploadName = s.UploadPath.substr(slash + 1);
  } else {
    s.UploadDir = s.UploadPath.substr(0, 2);
    s.UploadName = s.UploadPath.size() > 2 ? s.UploadPath.substr(2) : std::string();
  }
  size_t dot = s.UploadName.find('.');
  s.UploadExt = dot == std::string::npos ? std::string() : s.UploadName.substr(dot + 1);
}

}  // namespace upsift
