// ARJ on the Linux arj.
//
// arj spins forever adding or extracting a name that begins with "." (also "sub/.x" and
// "..\x"), so every add and extract excludes such names with -x.* (the time limit is the
// last guard). arj matches names with case and takes a CR LF list file's CR as part of
// each name, so the stand-in reads list files and matches members itself, then hands arj
// exact stored names, their pattern characters escaped (arj_literal_pattern). `arj d`
// answers 0 even when it deleted nothing, which the shared delete avoids by deleting only members
// it has seen. `arj x` would let "a/../../x" out, so x extracts like e, without paths; -2h keeps
// arj from making hard links. arj crashes on a path of about 512 characters, so it runs where the
// archive or the files are and gets short relative names (tool_path.h).
//
// Member names come from the headers (little-endian): 0x60 0xEA, basic header size (2;
// 0 ends the archive), the basic header (first_hdr_size (1), ..., file type at +6,
// compressed size at +12 (4), ... name from first_hdr_size, NUL-ended), its CRC (4), then
// extended headers (size (2), data, CRC (4)) until a size of 0, then the packed data. The
// first header describes the archive itself.
#include <fstream>

#include "base/little_endian.h"
#include "platform/stand_ins/member_lists.h"
#include "platform/stand_ins/stand_in_programs.h"
#include "platform/stand_ins/stand_in_support.h"
#include "platform/stand_ins/tool_path.h"

namespace upsift {
namespace {

constexpr unsigned char kArjFileTypeDirectory = 3;

bool read_exact(std::ifstream& in, std::string& bytes, size_t length) {
  bytes.assign(length, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(length));
  return static_cast<size_t>(in.gcount()) == length;
}

// One header: its basic part, or "" at the end marker; nothing when malformed.
std::optional<std::string> read_arj_header(std::ifstream& in) {
  std::string lead;
  if (!read_exact(in, lead, 4) || static_cast<uint8_t>(lead[0]) != 0x60 ||
      static_cast<uint8_t>(lead[1]) != 0xEA) {
    return std::nullopt;
  }
  size_t size = static_cast<uint8_t>(lead[2]) | static_cast<uint8_t>(lead[3]) << 8;
  if (size == 0) return std::string();
  std::string basic, skip;
  if (size > 2600 || !read_exact(in, basic, size) || !read_exact(in, skip, 4)) return std::nullopt;
  for (;;) {
    if (!read_exact(in, skip, 2)) return std::nullopt;
    size_t extended = static_cast<uint8_t>(skip[0]) | static_cast<uint8_t>(skip[1]) << 8;
    if (extended == 0) break;
    if (!read_exact(in, skip, extended + 4)) return std::nullopt;
  }
  if (basic.empty() || static_cast<uint8_t>(basic[0]) > basic.size()) return std::nullopt;
  return basic;
}

// arj reads the file-name part of an archive's name as a wildcard ("X[1].ARJ" opens X1.ARJ
// beside it, "A*.ARJ" any match), never the directories before it. Each wildcard character
// there goes in brackets, which arj reads as that character alone.
std::string arj_archive_arg(const std::string& arg) {
  size_t base = arg.rfind('/');
  base = base == std::string::npos ? 0 : base + 1;
  std::string out = arg.substr(0, base);
  for (char c : arg.substr(base)) {
    if (c == '[' || c == '*' || c == '?') {
      out += '[';
      out += c;
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

// A name as arj takes it literally. arj matches "*", "?" and "[...]" in the names it
// extracts or deletes and expands them against the directory when it packs (so a file
// "[A].GIF" would pack "A.GIF", and "*.TXT" every text file again); a backslash before each
// of them, and before a backslash, is honoured in all three.
std::string arj_literal_pattern(const std::string& name) {
  std::string escaped;
  for (char c : name) {
    if (c == '\\' || c == '*' || c == '?' || c == '[' || c == ']') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

int arj_test(StandInContext& context, const std::string& archive) {
  ToolPath name(archive);
  return run_host_tool(context, {"arj", "t", "-y", arj_archive_arg(name.arg())}, name.cwd())
      .exit_code;
}

bool arj_extract(StandInContext& context, const std::string& archive, const std::string& dir,
                 const std::vector<std::string>& names) {
  ToolPath name(archive, dir);
  std::vector<std::string> argv{"arj", "e", "-y", "-x.*", "-2h", arj_archive_arg(name.arg())};
  if (!names.empty()) argv.push_back("--");  // a name beginning with "-" is a name
  for (const std::string& n : names) argv.push_back(arj_literal_pattern(n));
  // 1: nothing to extract (every name excluded); 2 and up: damage or a fatal error.
  return run_host_tool(context, argv, dir).exit_code <= 1;
}

bool arj_members(StandInContext&, const std::string& archive,
                 const std::function<void(const std::string&)>& visit) {
  return visit_arj_member_names(archive, visit);
}

int arj_remove(StandInContext& context, const std::string& archive,
               const std::vector<std::string>& names) {
  ToolPath name(archive);
  std::vector<std::string> argv{"arj", "d", "-y", arj_archive_arg(name.arg())};
  argv.push_back("--");  // a name beginning with "-" is a name
  for (const std::string& n : names) argv.push_back(arj_literal_pattern(n));
  return run_host_tool(context, argv, name.cwd()).exit_code;
}

int arj_create(StandInContext& context, const std::string& archive, const std::string& dir,
               const std::vector<std::string>& files) {
  ToolPath name(archive, dir);
  std::vector<std::string> argv{"arj", "a", "-y", "-x.*", name.arg()};
  // "./" keeps a name beginning with "-" from being read as a switch; arj drops it.
  for (const std::string& file : files) argv.push_back("./" + arj_literal_pattern(file));
  return run_host_tool(context, argv, dir).exit_code;
}

}  // namespace

bool visit_arj_member_names(const std::string& archive,
                            const std::function<void(const std::string&)>& visit) {
  std::ifstream in(archive, std::ios::binary);
  auto main_header = read_arj_header(in);
  if (!main_header || main_header->empty()) return false;
  for (;;) {
    auto basic = read_arj_header(in);
    if (!basic) return false;
    if (basic->empty()) return true;
    if (basic->size() < 30) return false;
    size_t name_at = static_cast<uint8_t>((*basic)[0]);
    std::string name = basic->substr(name_at, basic->find('\0', name_at) - name_at);
    if (static_cast<uint8_t>((*basic)[6]) != kArjFileTypeDirectory) visit(name);
    in.seekg(le32_at(*basic, 12), std::ios::cur);
  }
}

std::optional<std::vector<std::string>> read_arj_member_names(const std::string& archive) {
  std::vector<std::string> names;
  if (!visit_arj_member_names(archive, [&names](const std::string& n) { names.push_back(n); })) {
    return std::nullopt;
  }
  return names;
}

const StandInFormat& arj_format() {
  static const StandInFormat format{"ARJ",       arj_test,   arj_extract,
                                    arj_members, arj_remove, arj_create};
  return format;
}

int arj_stand_in(const std::vector<std::string>& args, StandInContext& context) {
  return run_letter_command(context, arj_format(), args, "a");
}

}  // namespace upsift
