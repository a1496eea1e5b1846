// PKUNZIP and PKZIP on Info-ZIP unzip and zip.
//
// unzip reads the archive name as a wildcard, so its wildcard characters are escaped; it
// appends ".zip" to a name it cannot open, so the archive's existence is checked first.
// zip packs with -y so a link is stored as a link and never followed, and packs with -nw so
// names are taken literally; deleting and extracting name members with their wildcard
// characters escaped, each tool's own way. Each tool runs in the archive's directory or the one it
// packs from or extracts into, with short names relative to it (tool_path.h).
#include "codecs/zip_directory.h"
#include "platform/stand_ins/stand_in_programs.h"
#include "platform/stand_ins/stand_in_support.h"
#include "platform/stand_ins/tool_path.h"

namespace upsift {
namespace {

int zip_test(StandInContext& context, const std::string& archive) {
  ToolPath name(archive);
  return run_host_tool(context, {"unzip", "-tqq", escape_zip_wildcards(name.arg())}, name.cwd())
      .exit_code;
}

// A stored name as unzip takes it literally: its wildcard characters in brackets, and a
// leading "-" too, which unzip would read as an option even after the archive.
std::string literal_member(const std::string& stored) {
  std::string escaped = escape_zip_wildcards(stored);
  if (!escaped.empty() && escaped[0] == '-') escaped = "[-]" + escaped.substr(1);
  return escaped;
}

bool zip_extract(StandInContext& context, const std::string& archive, const std::string& dir,
                 const std::vector<std::string>& names) {
  ToolPath name(archive, dir);
  std::vector<std::string> argv{"unzip", "-o", "-j", "-qq", escape_zip_wildcards(name.arg())};
  for (const std::string& stored : names) argv.push_back(literal_member(stored));
  // 1: warnings only (a link not made, a stripped path); 11: a name matched nothing (unzip
  // may spell an odd stored name otherwise; what landed decides); else 2 and up: damage.
  int code = run_host_tool(context, argv, dir).exit_code;
  return code <= 1 || (code == 11 && !names.empty());
}

bool zip_members(StandInContext& context, const std::string& archive,
                 const std::function<void(const std::string&)>& visit) {
  // The directory is walked once to see that it reads to the end, so a fault part way
  // never hands names twice (once by the reader, then again by unzip).
  if (visit_zip_member_names(archive, [](const std::string&) {})) {
    return visit_zip_member_names(archive, visit);
  }
  // Archives this reader does not follow (ZIP64, data in front): ask unzip.
  ToolPath name(archive);
  ProcessOptions options;
  options.cwd = name.cwd();
  options.time_limit = context.config.time_limit;
  ProcessResult listing = context.runner.run(
      with_host_archiver(context.config, {"unzip", "-Z1", escape_zip_wildcards(name.arg())}),
      options);
  if (!listing.started || listing.exit_code != 0) return false;
  size_t start = 0;
  while (start < listing.output.size()) {
    size_t end = listing.output.find('\n', start);
    if (end == std::string::npos) end = listing.output.size();
    std::string member = listing.output.substr(start, end - start);
    if (!member.empty() && member.back() != '/') visit(member);
    start = end + 1;
  }
  return true;
}

// A stored name as zip matches it literally when deleting. zip 3.0 still reads "?" (and
// "*" when no such file is on disk) as a wildcard under -nw, and "[" starts a set it cannot
// escape with brackets; a backslash before each of its pattern characters and before a
// backslash itself is honoured.
std::string zip_literal_pattern(const std::string& stored) {
  std::string escaped;
  for (char c : stored) {
    if (c == '\\' || c == '*' || c == '?' || c == '[' || c == ']') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

int zip_remove(StandInContext& context, const std::string& archive,
               const std::vector<std::string>& names) {
  ToolPath name(archive);
  // "--" ends the options, so a name beginning with "-" is a name.
  std::vector<std::string> argv{"zip", "-q", "-d", name.arg(), "--"};
  for (const std::string& stored : names) argv.push_back(zip_literal_pattern(stored));
  return run_host_tool(context, argv, name.cwd()).exit_code;
}

int zip_create(StandInContext& context, const std::string& archive, const std::string& dir,
               const std::vector<std::string>& files) {
  ToolPath name(archive, dir);
  std::vector<std::string> argv{"zip", "-q", "-y", "-nw", "-D", name.arg()};
  // "./" keeps a name beginning with "-" from being read as an option; zip drops it.
  for (const std::string& file : files) argv.push_back("./" + file);
  return run_host_tool(context, argv, dir).exit_code;
}

}  // namespace

const StandInFormat& zip_format() {
  static const StandInFormat format{"ZIP",       zip_test,   zip_extract,
                                    zip_members, zip_remove, zip_create};
  return format;
}

int pkunzip_stand_in(const std::vector<std::string>& args, StandInContext& context) {
  StandInArgs sorted = split_stand_in_args(args);
  if (!sorted.only(context, "PKUNZIP", {"-t", "-o", "-v"}) || sorted.words.empty()) {
    return kBadArguments;
  }
  const std::string& archive = sorted.words.front();
  std::vector<std::string> rest(sorted.words.begin() + 1, sorted.words.end());
  if (sorted.has("-t"))
    return rest.empty() ? test_archives(context, zip_format(), archive) : kBadArguments;
  if (sorted.has("-v")) return list_members(context, zip_format(), archive, rest);
  return extract_members(context, zip_format(), archive, rest);
}

int pkzip_stand_in(const std::vector<std::string>& args, StandInContext& context) {
  StandInArgs sorted = split_stand_in_args(args);
  if (!sorted.only(context, "PKZIP", {"-v", "-d", "-a", "-!"}) || sorted.words.empty()) {
    return kBadArguments;
  }
  const std::string& archive = sorted.words.front();
  std::vector<std::string> rest(sorted.words.begin() + 1, sorted.words.end());
  if (sorted.has("-d")) return delete_members(context, zip_format(), archive, rest);
  if (sorted.has("-v")) return list_members(context, zip_format(), archive, rest);
  return create_archive(context, zip_format(), archive, rest);
}

}  // namespace upsift
