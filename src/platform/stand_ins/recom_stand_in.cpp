// RECOM: sets the ZIP archive comment from a file, byte for byte, or removes it.
//
// `zip -z` is not exact (it turns LF into CR LF, drops the last line end, stops at a line
// holding only "." and cuts lines at NUL), so the end record is rewritten here instead; the
// archive stays valid for unzip and zip.
#include "codecs/zip_directory.h"
#include "platform/stand_ins/stand_in_programs.h"
#include "platform/stand_ins/stand_in_support.h"

#include <fstream>
#include <sstream>

namespace upsift {
namespace {

std::optional<std::string> read_whole(const std::string& host_path) {
  if (!is_plain_file(host_path)) return std::nullopt;
  std::ifstream in(host_path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in) return std::nullopt;
  return bytes.str();
}

}  // namespace

int recom_stand_in(const std::vector<std::string>& args, StandInContext& context) {
  StandInArgs sorted = split_stand_in_args(args);
  bool set = sorted.has("-s");
  if (!sorted.only(context, "RECOM", {"-s"}) || sorted.words.size() != (set ? 2u : 1u)) {
    show_line(context, "RECOM: use RECOM -s COMMENTFILE ARCHIVE.ZIP or RECOM ARCHIVE.ZIP");
    return kBadArguments;
  }
  std::string comment;
  if (set) {
    auto text = read_whole(host_path_of(context, sorted.words[0]));
    if (!text) {
      show_line(context, "RECOM: cannot read the comment file " + sorted.words[0]);
      return 2;
    }
    comment = *text;
  }
  const std::string& archive_word = sorted.words.back();
  std::string archive = host_path_of(context, archive_word);
  if (!is_plain_file(archive) || !read_zip_end_record(archive)) {
    show_line(context, "RECOM: not a ZIP archive: " + archive_word);
    return kNoArchive;
  }
  if (!write_zip_comment(archive, comment)) {
    show_line(context, "RECOM: the comment cannot be stored in " + archive_word);
    return 3;
  }
  return 0;
}

}  // namespace upsift
