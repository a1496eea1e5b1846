// PKUNPAK and PKPAK on nomarch (test, list, extract) and arc (create, delete).
//
// arc 5.21 mis-decodes members it squeezed (false CRC errors, files one byte short), so it
// only writes archives; nomarch reads them (-U keeps the stored case). arc prompts without
// end on standard input at end of file, to overwrite a file and to truncate a name longer
// than eight characters before the dot, so it is never asked to extract and is given only
// 8.3 names (files are staged under such names in a private directory). arc's exit code
// counts names it did not find, so matching is done here from the member headers. arc
// reads "*" and "?" in a name to delete as wildcards, so a member stored under such a name
// is deleted by rewriting the archive here instead. arc
// rewrites archives with mode 0600; the mode is restored. arc refuses an argument longer
// than about 80 characters, so both tools run where the archive or the files are and get
// short relative names (tool_path.h).
//
// Member header: 0x1A, method (1; 0 ends the archive), name (13, NUL-ended), compressed size
// (4), MS-DOS date (2) and time (2), CRC-16 (2), original size (4; absent for method 1).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <set>

#include "base/ascii.h"
#include "platform/stand_ins/member_lists.h"
#include "platform/stand_ins/safe_extract.h"
#include "platform/stand_ins/stand_in_programs.h"
#include "platform/stand_ins/stand_in_support.h"
#include "platform/stand_ins/tool_path.h"

namespace upsift {
namespace {

int arc_test(StandInContext& context, const std::string& archive) {
  ToolPath name(archive);
  int code = run_host_tool(context, {"nomarch", "-t", name.arg()}, name.cwd()).exit_code;
  if (code != 0) return code;
  if (!visit_arc_member_names(archive, [](const std::string&) {})) {
    show_line(context, "PKUNPAK: not a complete ARC archive");
    return 1;
  }
  return 0;
}

// nomarch matches names with case and wildcards (no escape: a stored name holding "*" or
// "?" may bring other members into the private directory too; only the named ones are kept).
bool arc_extract(StandInContext& context, const std::string& archive, const std::string& dir,
                 const std::vector<std::string>& names) {
  ToolPath name(archive, dir);
  std::vector<std::string> argv{"nomarch", "-U", name.arg()};
  if (!names.empty()) argv.push_back("--");  // a name beginning with "-" is a name
  argv.insert(argv.end(), names.begin(), names.end());
  return run_host_tool(context, argv, dir).exit_code == 0;
}

bool arc_members(StandInContext&, const std::string& archive,
                 const std::function<void(const std::string&)>& visit) {
  return visit_arc_member_names(archive, visit);
}

void restore_mode(const std::string& archive, mode_t mode) {
  if (access(archive.c_str(), F_OK) == 0) chmod(archive.c_str(), mode);
}

mode_t mode_or_default(const std::string& archive) {
  struct stat info;
  return stat(archive.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0644;
}

// Copies the archive without the members stored under `names` (compared exactly), then
// puts the copy in its place. For names arc would read as wildcards ("*", "?"), which it
// has no way to escape.
bool rewrite_without(const std::string& archive, const std::vector<std::string>& names,
                     mode_t mode) {
  std::ifstream in(archive, std::ios::binary);
  if (!in) return false;
  std::string kept;
  for (;;) {
    char head[29];
    std::streamoff at = in.tellg();
    in.read(head, 2);
    if (in.gcount() != 2 || head[0] != 0x1A || head[1] == 0) break;
    size_t rest = head[1] == 1 ? 23 : 27;
    in.read(head + 2, static_cast<std::streamsize>(rest));
    if (static_cast<size_t>(in.gcount()) != rest) return false;
    std::string name(head + 2, strnlen(head + 2, 13));
    uint32_t packed = 0;
    for (int i = 3; i >= 0; --i) packed = packed << 8 | static_cast<uint8_t>(head[15 + i]);
    std::string member(2 + rest + packed, '\0');
    in.seekg(at);
    in.read(member.data(), static_cast<std::streamsize>(member.size()));
    if (static_cast<size_t>(in.gcount()) != member.size()) return false;
    if (std::find(names.begin(), names.end(), name) == names.end()) kept += member;
  }
  kept += std::string("\x1A\0", 2);
  std::string temporary = archive + ".upsift-new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << kept;
    if (!out.flush()) {
      unlink(temporary.c_str());
      return false;
    }
  }
  chmod(temporary.c_str(), mode);
  if (rename(temporary.c_str(), archive.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

int arc_remove(StandInContext& context, const std::string& archive,
               const std::vector<std::string>& names) {
  mode_t mode = mode_or_default(archive);
  bool wild = std::any_of(names.begin(), names.end(), [](const std::string& n) {
    return n.find_first_of("*?") != std::string::npos;
  });
  if (wild) {
    if (rewrite_without(archive, names, mode)) return 0;
    show_line(context, "PKPAK: cannot rewrite the archive");
    return 2;
  }
  ToolPath name(archive);
  std::vector<std::string> argv{"arc", "d", name.arg()};
  argv.insert(argv.end(), names.begin(), names.end());
  int code = run_host_tool(context, argv, name.cwd()).exit_code;
  restore_mode(archive, mode);
  return code;
}

// The 8.3 name arc takes without asking; "~N" keeps cut names apart.
std::string short_name(const std::string& name, std::set<std::string>& taken) {
  size_t dot = name.find('.');
  size_t last_dot = name.rfind('.');
  std::string base = name.substr(0, std::min<size_t>(dot, 8));
  std::string ext = dot == std::string::npos ? "" : name.substr(last_dot + 1, 3);
  std::string candidate = ext.empty() ? base : base + "." + ext;
  for (int n = 1; taken.count(upper_case(candidate)) > 0 && n < 1000; ++n) {
    std::string tag = "~" + std::to_string(n);
    candidate = base.substr(0, 8 - tag.size()) + tag + (ext.empty() ? "" : "." + ext);
  }
  taken.insert(upper_case(candidate));
  return candidate;
}

bool stage(const std::string& from, const std::string& to) {
  if (link(from.c_str(), to.c_str()) == 0) return true;
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
  struct stat info;
  if (stat(from.c_str(), &info) != 0) return false;
  timespec times[2] = {info.st_atim, info.st_mtim};
  return static_cast<bool>(out) && utimensat(AT_FDCWD, to.c_str(), times, 0) == 0;
}

int arc_create(StandInContext& context, const std::string& archive, const std::string& dir,
               const std::vector<std::string>& files) {
  mode_t mode = mode_or_default(archive);
  PrivateDir staging(dir);
  if (staging.path().empty()) return 2;
  std::set<std::string> taken;
  ToolPath archive_name(archive, staging.path());
  std::vector<std::string> argv{"arc", "a", archive_name.arg()};
  for (const std::string& file : files) {
    std::string name = short_name(file, taken);
    if (!stage(dir + "/" + file, staging.path() + "/" + name)) return 2;
    // "./" keeps a name beginning with "-" from being read as an option.
    argv.push_back("./" + name);
  }
  int code = run_host_tool(context, argv, staging.path()).exit_code;
  restore_mode(archive, mode);
  return code;
}

}  // namespace

// The member names, false unless every header reads and every member's bytes are there
// (a missing end marker is tolerated, as nomarch does).
bool visit_arc_member_names(const std::string& archive,
                            const std::function<void(const std::string&)>& visit) {
  struct stat info;
  if (stat(archive.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  std::ifstream in(archive, std::ios::binary);
  bool any = false;
  uint64_t offset = 0, size = static_cast<uint64_t>(info.st_size);
  while (offset < size) {
    char head[29];
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(head, 2);
    if (in.gcount() != 2 || head[0] != 0x1A) return false;
    int method = static_cast<uint8_t>(head[1]);
    if (method == 0) break;
    size_t rest = method == 1 ? 23 : 27;
    in.read(head + 2, static_cast<std::streamsize>(rest));
    if (static_cast<size_t>(in.gcount()) != rest || method > 0x7F) return false;
    std::string name(head + 2, strnlen(head + 2, 13));
    uint32_t packed = 0;
    for (int i = 3; i >= 0; --i) packed = packed << 8 | static_cast<uint8_t>(head[15 + i]);
    offset += 2 + rest + packed;
    if (name.empty() || offset > size) return false;
    visit(name);
    any = true;
  }
  return any;
}

std::optional<std::vector<std::string>> read_arc_member_names(const std::string& archive) {
  std::vector<std::string> names;
  if (!visit_arc_member_names(archive, [&names](const std::string& n) { names.push_back(n); })) {
    return std::nullopt;
  }
  return names;
}

const StandInFormat& arc_format() {
  static const StandInFormat format{"PKUNPAK",   arc_test,   arc_extract,
                                    arc_members, arc_remove, arc_create};
  return format;
}

int pkunpak_stand_in(const std::vector<std::string>& args, StandInContext& context) {
  StandInArgs sorted = split_stand_in_args(args);
  if (!sorted.only(context, "PKUNPAK", {"-t", "-v", "-o", "-e", "-x"}) || sorted.words.empty()) {
    return kBadArguments;
  }
  const std::string& archive = sorted.words.front();
  std::vector<std::string> rest(sorted.words.begin() + 1, sorted.words.end());
  if (sorted.has("-t")) return test_archives(context, arc_format(), archive);
  if (sorted.has("-v")) return list_members(context, arc_format(), archive, rest);
  return extract_members(context, arc_format(), archive, rest);
}

int pkpak_stand_in(const std::vector<std::string>& args, StandInContext& context) {
  StandInArgs sorted = split_stand_in_args(args);
  if (!sorted.only(context, "PKPAK", {"-a", "-d", "-u"}) || sorted.words.empty()) {
    return kBadArguments;
  }
  const std::string& archive = sorted.words.front();
  std::vector<std::string> rest(sorted.words.begin() + 1, sorted.words.end());
  if (sorted.has("-d")) return delete_members(context, arc_format(), archive, rest);
  return create_archive(context, arc_format(), archive, rest);
}

}  // namespace upsift
