// gif and testgif: GIF pictures tested with GIFTEST.
//
// A GIF upload is tested where it lies (on a PCBoard board GIFTEST can also add the
// picture's resolution to the UPDESC file) and rejected when bad. From an archive the
// pictures are unpacked into the work directory and tested one by one in directory order;
// a bad one is deleted from the upload, reported, and the upload goes on. The deletion
// counts only when the archiver answered 0 and the upload holds fewer members afterwards;
// a bad picture that stays in the upload is shown and reported as such, and the cell stays
// grey.
//
// A picture's name comes from the uploader. Only a name that is one plain word goes onto a
// command line as it stands; any other (blanks, switch or list markers, redirections,
// wildcards, control characters) could change what GIFTEST or the archiver does, so that
// picture is tested under a name of our own and deleted from the upload through a list
// file, which the archiver reads as names only.
#include <string_view>

#include "checker/failure.h"
#include "checker/local_output.h"
#include "checker/progress_screen.h"
#include "checker/tool_commands.h"
#include "checker/tool_runner.h"
#include "checker/unpack_failure.h"
#include "checks/checks.h"
#include "terminal/dos_names.h"

namespace upsift {

namespace {

// A picture under test: its own name, and the word that names its file on a command line.
struct Picture {
  std::string name;
  std::string word;
};

constexpr std::string_view kDeleteList = "GIFDEL.LST";

bool plain_char(char ch) {
  if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) {
    return true;
  }
  return std::string_view("_-.$~#!(){}'^&").find(ch) != std::string_view::npos;
}

// One command-line word that no program reads as a switch or list file.
bool plain_word(const std::string& name) {
  if (name.empty() || name[0] == '-' || name[0] == '!') return false;
  for (char ch : name) {
    if (!plain_char(ch)) return false;
  }
  return true;
}

// The name as shown and reported: control characters would reach the caller's terminal.
std::string shown(std::string name) {
  for (char& ch : name) {
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
  }
  size_t end = name.find_last_not_of(' ');
  return end == std::string::npos ? "" : name.substr(0, end + 1);
}

// Gives an unpacked picture whose name is not a plain word a plain name of our own.
Picture picture_in_work_dir(Checker& c, const std::string& name) {
  if (plain_word(name)) return {name, name};
  DosFileSystem& files = c.platform.files;
  const std::string& work = c.state.WorkDir;
  for (int n = 0;; ++n) {
    std::string candidate = "PIC" + std::to_string(100000 + n).substr(1) + ".GIF";
    if (files.file_exists(work + "\\" + candidate)) continue;
    files.rename(work + "\\" + name, work + "\\" + candidate);
    return {name, candidate};
  }
}

std::optional<size_t> upload_members(Checker& c) {
  ArchiveCensus* census = c.platform.census;
  if (census == nullptr) return std::nullopt;
  return census->member_count(c.state.UploadPath, census_reader(c.state.UploadExt));
}

// Deletes the picture from the upload; true when the upload holds fewer members after it.
bool delete_from_upload(Checker& c, const Picture& picture) {
  RunState& s = c.state;
  bool lzh = tool_writes_over_screen(s.UploadExt);
  const std::string remove = ToolPrefix(s, ArchiveOp::Delete, s.UploadExt);
  std::string names = " " + picture.name;
  std::string list = s.WorkDir + "\\" + std::string(kDeleteList);
  if (picture.word != picture.name) {
    c.platform.files.write_file(list, picture.name + "\r\n");
    names = std::string(list_marker(s.UploadExt)) + list;
  }
  std::optional<size_t> before = upload_members(c);
  if (lzh) clear_text_window(c);
  std::optional<int> code = plain_run(c, remove + s.UploadPath + names + s.NulSuffix);
  if (lzh) refresh(c);
  if (picture.word != picture.name) c.platform.files.remove(list);
  std::optional<size_t> after = upload_members(c);
  return code == 0 && before && after && *after < *before;
}

// Tests one picture; a bad GIF upload ends the run, a bad picture from an archive is
// deleted from the upload. False when a bad picture could not be deleted.
bool testgif(Checker& c, const Picture& picture, bool is_upload) {
  RunState& s = c.state;
  c.session.CurrentRoutine = "testgif";
  announce(c, "`Testing: }" + shown(picture.name));
  std::string command = "GIFTEST ";
  if (is_upload) {
    // Without a description file named by UPDESC= there is nowhere to add the resolution,
    // and an empty "/F:" would fail the test of a sound picture.
    if (c.session.BbsType == "PCB" && s.AddGifResolution == "YES" && !s.UploadDescFile.empty()) {
      command += "/B:2 /R:0 /F:" + s.UploadDescFile + " ";
    }
    command += s.UploadDir + "\\";
  }
  dobat(c, command + picture.word + s.NulSuffix);
  if (s.ExitLevel == 0 || s.ExitLevel == 10) {
    c.term.ANSIONLY("\x1b[0;32m");
    WORKING(c);
    std::string text = "GIF Integrity: }GOOD      ";
    if (s.ExitLevel == 10) {
      text += "{ (Compressed with GIFLITE)";
      s.ExitLevel = 0;
    }
    message(c, text);
    c.term.WAIT(1);
    return true;
  }
  c.term.ANSIONLY("\x1b[0;31m");
  WORKING(c);
  const std::string deleting = "}GIF Integrity: ^BAD {(Deleting " + shown(picture.name) + ")";
  report(c, deleting);
  message(c, deleting);
  if (is_upload) bad(c);
  if (delete_from_upload(c, picture)) return true;
  const std::string kept = "}GIF Integrity: ^BAD {(Could Not Delete " + shown(picture.name) + ")";
  report(c, kept);
  message(c, kept);
  return false;
}

// Unpacks the archive's pictures into the work directory; false when there were none. An
// extraction that failed otherwise rejects the upload: its pictures went untested.
bool unpack_pictures(Checker& c) {
  RunState& s = c.state;
  bool lzh = tool_writes_over_screen(s.UploadExt);
  announce(c, "`Looking for }GIF` Files in }" + s.UploadName);
  const std::string unpack = ToolPrefix(s, ArchiveOp::Extract, s.UploadExt);
  clearwork(c);
  if (lzh) clear_text_window(c);
  dobat(c, unpack + s.UploadPath + " *.GIF " + s.WorkDir + s.NulSuffix);
  if (lzh) refresh(c);
  if (s.ExitLevel != 0 && s.ExitLevel != kNothingToUnpack) {
    could_not_unpack(c, "Could Not Unpack For GIF Test.", "GIF");
  }
  return s.ExitLevel == 0;
}

}  // namespace

void gif(Checker& c) {
  RunState& s = c.state;
  c.session.CurrentRoutine = "gif";
  if ((!is_archive(s.UploadExt) && !is_picture(s.UploadExt)) || s.TestGif == "NO") {
    grey_status(c, "GIF");
    return;
  }
  if (is_picture(s.UploadExt)) {
    testgif(c, Picture{s.UploadName, s.UploadName}, true);
  } else if (!unpack_pictures(c)) {
    c.term.ANSIONLY("\x1b[0;32m");
    WORKING(c);
    s.ExitLevel = 1;
    message(c, "`No }GIF` Files Found.");
  } else {
    // In directory-search order; the cell shows how the last picture did, and stays grey
    // when a bad one is still in the upload.
    bool bad_picture_kept = false;
    for (const DosDirEntry& entry : c.platform.files.find(s.WorkDir + "\\*.GIF")) {
      if (!testgif(c, picture_in_work_dir(c, entry.name), false)) bad_picture_kept = true;
    }
    if (bad_picture_kept) s.ExitLevel = 1;
  }
  status(c, "GIF", s.ExitLevel == 0);
}

}  // namespace upsift
