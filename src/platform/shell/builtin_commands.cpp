// X:, COPY, DEL and CD, with the DOS messages for their failures.
#include "platform/shell/builtin_commands.h"

#include <sys/stat.h>

#include "base/ascii.h"
#include "platform/host/run_time_error.h"
#include "platform/shell/command_words.h"

namespace upsift {
namespace {

// Maps a run-time error code to the DOS message that a built-in prints. Any code not listed gives
// "File creation error".
const char* message_for(int code) {
  switch (code) {
    case 53:
      return "File not found";
    case 61:
      return "Insufficient disk space";
    case 64:
    case 76:
      return "Path not found";
    case 68:
      return "Invalid drive";
    case 70:
      return "Access denied";
    default:
      return "File creation error";
  }
}

// Every message ends with CR LF, as DOS output does.
void say(const OutputTarget& out, const std::string& line) {
  out.write(line + "\r\n");
}

// Everything up to and including the last backslash or colon: "D:\UP\A.ZIP" gives "D:\UP\",
// "C:A.TXT" gives "C:", and "A.TXT" gives "".
std::string directory_part(const std::string& path) {
  const size_t cut = path.find_last_of("\\:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// The rest after directory_part, for example "A.ZIP" from "D:\UP\A.ZIP".
std::string name_part(const std::string& path) {
  return path.substr(directory_part(path).size());
}

std::string joined(const std::string& dir, const std::string& name) {
  // Adds a backslash only when needed: "C:\JUNK" and "C:\JUNK\" both give "C:\JUNK\A.ZIP", while
  // "C:" gives "C:A.ZIP".
  if (dir.empty() || dir.back() == '\\' || dir.back() == ':') return dir + name;
  return dir + "\\" + name;
}

// The files a COPY source names: the matches of a wildcard, or the one file.
std::vector<std::string> copy_sources(DosFileSystem& files, const std::string& source) {
  std::vector<std::string> sources;
  if (has_wildcard(source)) {
    // find yields bare names, so each one gets the source's own directory to resolve where the
    // pattern did. A missing file gives an empty list, which the caller reports as "File not
    // found".
    for (const DosDirEntry& e : files.find(source))
      sources.push_back(directory_part(source) + e.name);
  } else if (files.file_exists(source)) {
    sources.push_back(source);
  }
  return sources;
}

// Whether two DOS paths are the same host file (also through a link or another case).
bool same_file(DosFileSystem& files, const std::string& a, const std::string& b) {
  struct stat sa, sb;
  // A stat that fails, such as for a target that does not exist yet, makes this false. Device and
  // inode together identify one host file.
  return ::stat(files.host_path(a).c_str(), &sa) == 0 &&
         ::stat(files.host_path(b).c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Copies each source into the directory; returns how many were copied.
int copy_into_directory(DosFileSystem& files, const std::vector<std::string>& sources,
                        const std::string& dir, const OutputTarget& out) {
  // A source that is its own target is skipped with a message, and the others are still copied.
  // Only the copies made are counted.
  int copied = 0;
  for (const std::string& source : sources) {
    const std::string target = joined(dir, name_part(source));
    if (same_file(files, source, target)) {
      say(out, "File cannot be copied onto itself");
      continue;
    }
    files.copy(source, target);
    ++copied;
  }
  return copied;
}

// Copies one source to a file, or joins several into it, as DOS does.
int copy_to_file(DosFileSystem& files, const std::vector<std::string>& sources,
                 const std::string& target, const OutputTarget& out) {
  // Every source is checked before anything is written, because writing the target first would
  // truncate a source that is the same file.
  for (const std::string& source : sources) {
    if (same_file(files, source, target)) {
      say(out, "File cannot be copied onto itself");
      return 0;
    }
  }
  if (sources.size() == 1) {
    files.copy(sources[0], target);
    return 1;
  }
  // Several sources are joined in the order find returned them, and the result is written once.
  std::string joined_bytes;
  for (const std::string& source : sources) joined_bytes += files.read_file(source);
  files.write_file(target, joined_bytes);
  return 1;
}

// Drops empty words and words starting with '/', so switches such as /Y are ignored.
std::vector<std::string> without_switches(const std::vector<std::string>& args) {
  std::vector<std::string> paths;
  for (const std::string& a : args)
    if (!a.empty() && a[0] != '/') paths.push_back(a);
  return paths;
}

// The absolute DOS path of a CD argument with "." and ".." taken apart.
std::string normalised_dir(DosFileSystem& files, const std::string& path) {
  // A "D:" prefix picks the drive, and the rest is taken apart as a path. Example: the current dir
  // is \WORK and the argument is "..\..\X". ".." pops WORK, the second ".." finds nothing to pop,
  // and the result is "C:\X".
  char drive = files.current_drive();
  std::string rest = path;
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = upper_char(rest[0]);
    rest = rest.substr(2);
  }
  // A path starting with a backslash starts at the root; any other path continues that drive's
  // current directory.
  std::string start = rest.rfind('\\', 0) == 0 ? std::string() : files.current_dir(drive);
  std::vector<std::string> parts;
  for (const std::string& text : {start, rest}) {
    size_t i = 0;
    // The <= also handles the text after the last backslash; an empty text gives one empty part,
    // which is skipped.
    while (i <= text.size()) {
      size_t end = text.find('\\', i);
      if (end == std::string::npos) end = text.size();
      const std::string part = text.substr(i, end - i);
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      i = end + 1;
    }
  }
  std::string result = std::string(1, drive) + ":";
  for (const std::string& part : parts) result += "\\" + part;
  // When no parts are left, the path is the root, "C:\".
  return parts.empty() ? result + "\\" : result;
}

}  // namespace

bool is_drive_change(const std::string& word) {
  return word.size() == 2 && word[1] == ':' && is_ascii_letter(word[0]);
}

void change_drive_command(DosFileSystem& files, const std::string& word, const OutputTarget& out) {
  try {
    files.set_current_drive(upper_char(word[0]));
  } catch (const RunTimeError&) {
    say(out, "Invalid drive");
  }
}

void copy_command(DosFileSystem& files, const std::vector<std::string>& args,
                  const OutputTarget& out) {
  const std::vector<std::string> paths = without_switches(args);
  // With no path there is no summary line. After any later failure, the summary still reports the
  // count, which is 0 then.
  if (paths.empty()) return say(out, "Required parameter missing");
  if (paths.size() > 2) return say(out, "Too many parameters - " + paths[2]);
  int copied = 0;
  try {
    const std::vector<std::string> sources = copy_sources(files, paths[0]);
    if (sources.empty()) {
      say(out, "File not found - " + paths[0]);
    } else {
      // Without a target, the copy goes into the current location. An existing directory keeps the
      // source names; anything else is taken as a file.
      const std::string target = paths.size() == 2 ? paths[1] : current_location(files);
      copied = files.dir_exists(target) ? copy_into_directory(files, sources, target, out)
                                        : copy_to_file(files, sources, target, out);
    }
  } catch (const RunTimeError& e) {
    // A run-time error becomes its message, for example an unmapped target drive gives "Invalid
    // drive".
    say(out, message_for(e.code()));
  }
  say(out, "        " + std::to_string(copied) + " file(s) copied");
}

void delete_command(DosFileSystem& files, const std::vector<std::string>& args,
                    const OutputTarget& out) {
  const std::vector<std::string> paths = without_switches(args);
  if (paths.empty()) return say(out, "Required parameter missing");
  try {
    // Only the first path is used. Wildcards are left to remove.
    files.remove(paths[0]);
  } catch (const RunTimeError& e) {
    say(out, message_for(e.code()));
  }
}

void change_dir_command(DosFileSystem& files, const std::vector<std::string>& args,
                        const OutputTarget& out) {
  const std::vector<std::string> paths = without_switches(args);
  // CD with no path prints the current location, for example "C:\WORK".
  if (paths.empty()) return say(out, current_location(files));
  if (is_drive_change(paths[0])) {
    try {
      const char drive = upper_char(paths[0][0]);
      // Shows that drive's directory without making it current. The letter is printed as typed.
      return say(out, paths[0].substr(0, 1) + ":" + files.current_dir(drive));
    } catch (const RunTimeError& e) {
      return say(out, message_for(e.code()));
    }
  }
  try {
    // The path is normalised and checked before change_dir. A missing directory and a failure both
    // print "Invalid directory".
    const std::string dir = normalised_dir(files, paths[0]);
    if (!files.dir_exists(dir)) return say(out, "Invalid directory");
    files.change_dir(dir);
  } catch (const RunTimeError&) {
    say(out, "Invalid directory");
  }
}

std::string current_location(DosFileSystem& files) {
  return std::string(1, files.current_drive()) + ":" + files.current_dir();
}

}  // namespace upsift
