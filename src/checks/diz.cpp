// DIZ: the upload's description from the FILE_ID.DIZ or DESC.SDI inside it.
//
// Stale descriptions are removed from the upload directory, both files are extracted into
// the work directory, each one found is rewritten by format_diz and copied where the BBS
// picks it up: the upload directory, or on PCBoard the UPDESC= file. DESC.SDI goes first,
// so FILE_ID.DIZ wins when both are there. The check never rejects an upload.
#include "checks/diz.h"
#include "checker/local_output.h"
#include "checker/progress_screen.h"
#include "checker/tool_commands.h"
#include "checker/tool_runner.h"
#include "checks/checks.h"
#include "checks/format_diz.h"
#include "terminal/dos_names.h"
#include "terminal/terminal.h"

namespace upsift {

namespace {

void remove_if_there(DosFileSystem& files, const std::string& path) {
  if (files.file_exists(path)) files.remove(path);
}

void extract(Checker& c) {
  RunState& s = c.state;
  const std::string unpack = ToolPrefix(s, ArchiveOp::Extract, s.UploadExt);
  const ArchiveFormat* format = archive_format(s.UploadExt);
  const std::string names(format != nullptr ? format->diz_names : " FILE_ID.DIZ  DESC.SDI");
  if (tool_writes_over_screen(s.UploadExt)) {
    clear_text_window(c);  // the tool writes over the local screen, and its output stays
    plain_run(c, unpack + s.UploadPath + names);
    refresh(c);
  } else {
    plain_run(c, unpack + s.UploadPath + names + s.NulSuffix);
  }
}

// Where the BBS picks the description up; nothing on a PCBoard board without UPDESC=.
void pass_on(Checker& c, const std::string& name) {
  const RunState& s = c.state;
  if (c.session.BbsType != "PCB") {
    plain_run(c, "COPY " + name + " " + s.UploadDir + s.NulSuffix);
  } else if (!s.UploadDescFile.empty()) {
    plain_run(c, "COPY " + name + " " + s.UploadDescFile + s.NulSuffix);
  }
}

}  // namespace

std::string format_diz(Checker& c, const std::string& diz_name) {
  RunState& s = c.state;
  DosFileSystem& files = c.platform.files;
  c.session.CurrentRoutine = "format.diz";
  const bool pcboard = c.session.BbsType == "PCB";
  const size_t width = c.session.BbsType == "GAP" ? 72 : 45;
  if (!files.file_exists(diz_name)) return "";
  DizText text;
  {
    std::unique_ptr<TextReader> file = files.open_text(diz_name);
    text = read_diz_text(*file, width);
  }
  std::string first = text.first;
  if (pcboard) {
    if (s.UseUploadDate == "YES") s.NewestDate = date_text(c.platform.clock.now());
    first = pcboard_list_line(first, {s.UploadName, files.file_length(s.UploadPath), s.NewestDate});
  }
  const std::string prefix = pcboard ? std::string(31, ' ') + "| " : "";
  WrappedBody body = wrap_description(text.joined, prefix, width);
  std::string done = "}" + diz_name + " `File Extracted";
  if (body.wrapped_lines < kDizMaxLines && !s.NewestText.empty()) {
    body.text += "\r\n" + prefix + "Newest File in Archive: " + s.NewestText + "\r\n";
    done += " and Updated to:@ " + s.NewestText;
  }
  files.write_file(diz_name, first + "\r\n" + body.text);
  return done;
}

void diz(Checker& c) {
  RunState& s = c.state;
  DosFileSystem& files = c.platform.files;
  c.session.CurrentRoutine = "DIZ";
  if (!is_archive(s.UploadExt) || s.ExtractDiz == "NO") {
    grey_status(c, "DIZ");
    return;
  }
  s.ExitLevel = 0;
  announce(c, "`Checking for }FILE_ID.DIZ `or} DESC.SDI");
  c.term.WAIT(2);
  remove_if_there(files, s.UploadDir + "\\FILE_ID.DIZ");
  remove_if_there(files, s.UploadDir + "\\DESC.SDI");
  extract(c);
  bool found = false;
  std::string outcome;
  if (files.file_exists("DESC.SDI")) {
    found = true;
    c.term.ANSIONLY("\x1b[0;32m");
    WORKING(c);
    message(c, "}DESC.SDI` Description File Found.");
    outcome = format_diz(c, "DESC.SDI");
    pass_on(c, "DESC.SDI");
  }
  if (files.file_exists("FILE_ID.DIZ")) {
    found = true;
    message(c, "}FILE_ID.DIZ` Description File Found.");
    remove_if_there(files, s.UploadDir + "\\DESC.SDI");  // the copy made just before
    c.term.ANSIONLY("\x1b[0;32m");
    WORKING(c);
    outcome = format_diz(c, "FILE_ID.DIZ");
    pass_on(c, "FILE_ID.DIZ");
  }
  if (!found) {
    c.term.ANSIONLY("\x1b[0;37m");
    WORKING(c);
    outcome = "No FILE_ID.DIZ or DESC.SDI Description File Found.";
  }
  c.term.ANSIONLY("\x1b[0;1;32m");
  message(c, outcome);  // the last format_diz's text, or the one above
  status(c, "DIZ", s.ExitLevel == 0);
}

}  // namespace upsift
