// do.convert: repacking the upload into the board's archive format.
//
// The archiver packs what the virus scan extracted into the work directory (or a copy of a
// single-file upload) into a new archive there; the new archive is copied into the upload's
// directory and takes the upload's place, and the checks after this one work on it.
//
// The old upload is deleted only once the copy is known whole: it stands in the upload
// directory with the size it had in the work directory and holds as many member files as
// the upload did (packing a partial extraction would drop members). A file of the new name
// is never overwritten, in the upload directory or in the work directory. Every failure
// reports, leaves the upload as it was and lets the checking go on.
#include <array>

#include "checker/failure.h"
#include "checker/local_output.h"
#include "checker/progress_screen.h"
#include "checker/tool_commands.h"
#include "checker/tool_runner.h"
#include "checks/checks.h"
#include "terminal/dos_names.h"

namespace upsift {

namespace {

// The CONVERT ARCHIVE TO= values that ask for a conversion: a format's name as written in
// the format table, or "ZIP!" (ZIP made with PKZIP's "-!").
bool wanted(const RunState& s, const std::string& target) {
  const ArchiveFormat* format = archive_format(s.ConvertTo);
  const bool known = s.ConvertTo == "ZIP!" || (format != nullptr && format->name == s.ConvertTo);
  return known && !same_name(target, s.UploadExt) && !same_name(s.UploadExt, "GIF") &&
         !same_name(s.UploadExt, "JPG");
}

// The new archive's extension: the target's word, in lower case when the upload's own
// extension is written in lower case (games.arj becomes games.zip, GAMES.ARJ GAMES.ZIP).
std::string new_extension(const std::string& upload_ext, const std::string& target) {
  bool lower = false, upper = false;
  for (char ch : upload_ext) {
    lower = lower || (ch >= 'a' && ch <= 'z');
    upper = upper || (ch >= 'A' && ch <= 'Z');
  }
  if (!lower || upper) return target;
  std::string ext = target;
  for (char& ch : ext) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
  }
  return ext;
}

std::string base_of(const std::string& name) {
  return name.substr(0, name.find('.'));
}

// The upload fields name the old upload again; report, show, grey cell.
void fail(Checker& c, const std::string& text) {
  RunState& s = c.state;
  s.UploadName = base_of(s.UploadName) + "." + s.UploadExt;
  refresh(c);
  c.term.ANSIONLY("\x1b[0;1;31m");
  report(c, text);
  message(c, text);
  c.term.WAIT(2);
  if (s.ExitLevel == 0) s.ExitLevel = 1;
  status(c, "CONVERT", false);
}

// How many member files the new archive must hold: the upload's own, or 1 for a single
// file. Nothing when the upload cannot be counted.
std::optional<size_t> expected_members(Checker& c, const std::string& old_path) {
  const RunState& s = c.state;
  if (!is_archive(s.UploadExt)) return 1;
  if (c.platform.census == nullptr) return std::nullopt;
  return c.platform.census->member_count(old_path, census_reader(s.UploadExt));
}

// True when the copy in the upload directory is the whole new archive.
bool copy_is_whole(Checker& c, const std::string& made, const std::string& copy,
                   const std::string& target, std::optional<size_t> expected) {
  DosFileSystem& files = c.platform.files;
  if (!expected || c.platform.census == nullptr) return false;
  if (!files.can_open(made) || !files.can_open(copy)) return false;
  if (files.file_length(copy) != files.file_length(made)) return false;
  return c.platform.census->member_count(copy, census_reader(target)) == expected;
}

// The new archive replaces the upload.
void take_over(Checker& c, const std::string& old_path) {
  RunState& s = c.state;
  clearwork(c);
  c.platform.files.remove(old_path);
  s.UploadPath = s.UploadDir + "\\" + s.UploadName;
  if (c.colour()) c.term.PRINTAT(16, 23, "\x1b[1;44;33m" + s.UploadName + "\x1b[1;0m");
  message(c, "`Upload Converted to }" + s.UploadName);
  s.UploadExt = s.UploadName.substr(s.UploadName.find('.') + 1);
  status(c, "CONVERT", s.ExitLevel == 0);
}

}  // namespace

void do_convert(Checker& c) {
  RunState& s = c.state;
  DosFileSystem& files = c.platform.files;
  c.session.CurrentRoutine = "do.convert";
  const std::string target = s.ConvertTo.substr(0, 3);
  if (!wanted(s, target)) {
    grey_status(c, "CONVERT");
    return;
  }
  announce(c, "`Converting }" + s.UploadName + "` to }" + target + "` Format");
  const std::string old_path = s.UploadDir + "\\" + s.UploadName;
  s.UploadName = base_of(s.UploadName) + "." + new_extension(s.UploadExt, target);
  if (!is_archive(s.UploadExt)) plain_run(c, "COPY " + s.UploadPath + s.NulSuffix);
  const std::string pack = ToolPrefix(s, ArchiveOp::Create, target) + s.UploadName;
  s.ConvertTo = target;

  const std::string made = s.WorkDir + "\\" + s.UploadName;
  const std::string copy = s.UploadDir + "\\" + s.UploadName;
  if (files.file_exists(copy) || files.file_exists(made)) {
    return fail(c, s.UploadName + " Already Exists. Could Not Make Archive.");
  }
  const bool lzh = tool_writes_over_screen(target);
  if (lzh) clear_text_window(c);  // LHA writes over the local screen
  dobat(c, pack + s.NulSuffix);
  if (lzh) redraw_locally(c);
  if (s.ExitLevel != 0) {
    return fail(c, "PKZIP Error " + std::to_string(s.ExitLevel) + ". Could Not Make Archive.");
  }
  plain_run(c, "COPY " + s.UploadName + " " + s.UploadDir + s.NulSuffix);
  if (!copy_is_whole(c, made, copy, target, expected_members(c, old_path))) {
    if (files.file_exists(copy)) files.remove(copy);
    return fail(c, s.UploadName + " Not Verified. Could Not Make Archive.");
  }
  take_over(c, old_path);
}

}  // namespace upsift
