// LHA on lhasa (test, extract) and this program's own LZH writer (create, delete).
//
// lhasa answers 0 for a file that is not an archive at all (it lists nothing), so a test
// also requires the member list to read to its end with at least one member. lhasa shows
// and writes all-uppercase MS-DOS names in lower case; members are matched without regard
// to case, and extracted files get their stored names back from the member headers, so a
// converted archive and the messages keep "README.TXT". lhasa restores links stored in an
// archive, which safe extraction leaves behind.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "base/ascii.h"
#include "codecs/lzh_archive.h"
#include "platform/stand_ins/stand_in_programs.h"
#include "platform/stand_ins/stand_in_support.h"
#include "platform/stand_ins/tool_path.h"

namespace upsift {
namespace {

int lzh_test(StandInContext& context, const std::string& archive) {
  ToolPath name(archive);
  int code = run_host_tool(context, {"lhasa", "t", name.arg()}, name.cwd()).exit_code;
  if (code != 0) return code;
  if (!visit_lzh_members(archive, [](const LzhMember&) {})) {
    show_line(context, "LHA: not a complete LZH archive");
    return 1;
  }
  return 0;
}

bool has_lower(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; });
}

std::string lower_case(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Gives the files lhasa wrote into `dir` the names stored in the archive where lhasa changed
// only their case. A name stored twice in different cases takes the later spelling, which
// is the member lhasa wrote last.
//
// The archive is walked twice instead of held: first to find the names stored more than once
// (as hashes; a rare false hit only sends a name the careful way), then to rename each file
// of a name stored once, which lhasa wrote either as stored or, for an all-uppercase name,
// in lower case. Only the names stored more than once are kept with their last spelling,
// and their files found by one read of `dir`.
void restore_stored_names(const std::string& archive, const std::string& dir) {
  NameFilter seen, repeated;
  if (!visit_lzh_members(archive, [&](const LzhMember& m) {
        if (m.directory) return;
        const std::string base = member_base_name(m.name);
        if (seen.contains(base)) repeated.insert(base);
        seen.insert(base);
      })) {
    return;
  }
  std::map<std::string, std::string> last;  // the names stored more than once
  visit_lzh_members(archive, [&](const LzhMember& m) {
    if (m.directory) return;
    const std::string base = member_base_name(m.name);
    if (repeated.contains(base)) {
      last[upper_case(base)] = base;
      return;
    }
    const std::string written = lower_case(base);
    if (has_lower(base) || written == base || written[0] == '.') return;
    const std::string to = dir + "/" + base;
    struct stat existing;
    if (is_plain_file(dir + "/" + written) && lstat(to.c_str(), &existing) != 0) {
      rename((dir + "/" + written).c_str(), to.c_str());
    }
  });
  if (last.empty()) return;
  std::vector<std::string> written;
  if (DIR* handle = opendir(dir.c_str())) {
    while (dirent* entry = readdir(handle)) {
      std::string name = entry->d_name;
      if (name[0] != '.' && last.count(upper_case(name)) > 0) written.push_back(std::move(name));
    }
    closedir(handle);
  }
  std::sort(written.begin(), written.end());
  for (const std::string& name : written) {
    if (!is_plain_file(dir + "/" + name)) continue;
    const std::string& spelling = last[upper_case(name)];
    if (spelling == name) continue;
    const std::string to = dir + "/" + spelling;
    struct stat existing;
    if (lstat(to.c_str(), &existing) != 0) rename((dir + "/" + name).c_str(), to.c_str());
  }
}

// lhasa matches names as it shows them, all-uppercase MS-DOS names in lower case, so such a
// name is given in both spellings. lhasa has no escape for its wildcards: a stored name
// holding "*" or "?" may bring other members into the private directory too; only the
// named ones are kept.
bool lzh_extract(StandInContext& context, const std::string& archive, const std::string& dir,
                 const std::vector<std::string>& names) {
  ToolPath name(archive, dir);
  std::vector<std::string> argv{"lhasa", "xif", name.arg()};
  for (const std::string& stored : names) {
    argv.push_back(stored);
    std::string lower = stored;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!has_lower(stored) && lower != stored) argv.push_back(lower);
  }
  bool ok = run_host_tool(context, argv, dir).exit_code == 0;
  restore_stored_names(archive, dir);
  return ok;
}

bool lzh_members(StandInContext&, const std::string& archive,
                 const std::function<void(const std::string&)>& visit) {
  return visit_lzh_members(archive, [&visit](const LzhMember& m) {
    if (!m.directory) visit(m.name);
  });
}

int lzh_remove(StandInContext& context, const std::string& archive,
               const std::vector<std::string>& names) {
  if (delete_lzh_members(archive, names)) return 0;
  show_line(context, "LHA: cannot rewrite the archive");
  return 2;
}

int lzh_create(StandInContext& context, const std::string& archive, const std::string& dir,
               const std::vector<std::string>& files) {
  if (write_lzh_archive(archive, dir, files)) return 0;
  show_line(context, "LHA: cannot write the archive");
  return 2;
}

}  // namespace

const StandInFormat& lzh_format() {
  static const StandInFormat format{"LHA",       lzh_test,   lzh_extract,
                                    lzh_members, lzh_remove, lzh_create};
  return format;
}

int lha_stand_in(const std::vector<std::string>& args, StandInContext& context) {
  return run_letter_command(context, lzh_format(), args, "au");
}

}  // namespace upsift
