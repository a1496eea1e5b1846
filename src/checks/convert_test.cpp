// The conversion through the scripted interpreter: the archiver's and COPY's effects are
// played by the answers, the member counts by a census the test sets.
#include <gtest/gtest.h>

#include <map>

#include "checker/checker_rig.h"
#include "checks/checks.h"

namespace upsift {
namespace {

// FakeCensus answers member_count from the counts the test presets, keyed by DOS path, and answers
// nullopt for any path it has no entry for. It records every format it is asked about, in order,
// so a test can check which words the conversion used.
class FakeCensus : public ArchiveCensus {
 public:
  std::optional<size_t> member_count(const std::string& dos_path,
                                     std::string_view format) override {
    // The format is recorded before the lookup, so a query about an uncounted path still shows up
    // in `formats`.
    formats.emplace_back(format);
    auto it = counts.find(dos_path);
    // A missing entry answers nullopt. The "upload cannot be counted" failure case relies on this.
    if (it == counts.end()) return std::nullopt;
    return it->second;
  }
  // Keyed by full DOS path, such as "C:\\UP\\GAMES.ARJ". Each test fills this before do_convert
  // runs.
  std::map<std::string, size_t> counts;
  std::vector<std::string> formats;  // as asked, in order
};

// The two status cells these tests expect. The grey one is for no conversion or a failed one, the
// bright one for a new archive that took the upload's place. Either is appended after the "x" the
// rig puts in StatusLine.
const std::string kGreyCell = "\x1b[0;1;30;42m CONVERT\x1b[0;1;42m \xB3\x1b[0m";
const std::string kBrightCell = "\x1b[0;1;42m CONVERT\x1b[0;1;42m \xB3\x1b[0m";

// ConvertRig sets the stage as the virus scan leaves it before the conversion. The census is wired
// into the platform, JUNK is made for the error report, the upload sits in place with known bytes,
// and three members wait in the work directory.
struct ConvertRig : CheckerRig {
  FakeCensus census;
  ConvertRig(const std::string& upload, const std::string& setting) {
    // The platform keeps only a pointer to the census. The census is a member, so it lives as long
    // as the rig and outlasts do_convert.
    platform.census = &census;
    dir.mkdir("c/JUNK");
    // This removal lets a ZIP upload, or a ZIP target name, start from an upload directory with no
    // GAMES.ZIP in it.
    files->remove("C:\\UP\\GAMES.ZIP");  // the rig's own upload
    // The known bytes "old upload bytes" let the failure cases prove the original upload was never
    // changed.
    set_upload(upload, "old upload bytes");
    state.ConvertTo = setting;
    // A non-empty StatusLine stands for a drawn screen. The checks append their cell to it, which
    // is why every expected status starts with "x".
    state.StatusLine = "x";  // the screen has been drawn
    // What the virus scan left: the upload's three members.
    for (const char* member : {"README.TXT", "GAME.EXE", "DATA.DAT"}) {
      // There are three members here, matching the count of 3 that the success cases give both the
      // upload and the new archive.
      dir.write(std::string("c/UPWORK1/") + member, member);
    }
  }
  /// The archiver writes `name` into the work directory and ends with `code`.
  void archiver_makes(const std::string& name, int code = 0) {
    // Answers are queued and played in the order the commands run. A test must therefore call
    // archiver_makes before copy_gives.
    interpreter.answer(code, [this, name] { dir.write("c/UPWORK1/" + name, "new archive"); });
  }
  /// COPY puts `bytes` (default: the work copy) into the upload directory.
  void copy_gives(const std::string& name, std::optional<std::string> bytes = std::nullopt) {
    // The bytes are read from the work copy only when the answer plays. The upload directory
    // therefore gets whatever the archiver step left, or nothing readable if it left no file.
    interpreter.answer(FakeCommandInterpreter::Answer{
        std::nullopt, [this, name, bytes] {
          // The "copy cut short" case passes "new arch". That is shorter than the work copy's "new
          // archive", so the copy cannot match.
          dir.write("c/UP/" + name, bytes ? *bytes : dir.read("c/UPWORK1/" + name));
        }});
  }
};

// Already in the board's format or a picture, whatever the case of the name: no conversion.
TEST(Convert, NothingToDo) {
  struct Case {
    std::string setting, upload;
  };
  // "NONE", the empty string, the lower-case "zip", "ZIPX" and "RAR" are not taken as targets. An
  // upload already in the target format, or a GIF or JPG, is not converted either, whatever the
  // case of its name.
  const Case cases[] = {
      {"NONE", "C:\\UP\\GAMES.ARJ"}, {"ZIP", "C:\\UP\\GAMES.ZIP"},  {"ZIP!", "C:\\UP\\GAMES.ZIP"},
      {"ARJ", "C:\\UP\\PIC.GIF"},    {"ZIP", "C:\\UP\\PIC.JPG"},    {"", "C:\\UP\\GAMES.ARJ"},
      {"zip", "C:\\UP\\GAMES.ARJ"},  {"ZIPX", "C:\\UP\\GAMES.ARJ"}, {"RAR", "C:\\UP\\GAMES.ARJ"},
      {"ZIP", "C:\\UP\\games.zip"},  {"ZIP!", "C:\\UP\\Games.Zip"}, {"ARJ", "C:\\UP\\pic.gif"},
      {"ZIP", "C:\\UP\\Pic.Jpg"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.setting + " " + k.upload);
    ConvertRig rig(k.upload, k.setting);
    do_convert(rig.c);
    // An empty list of command lines means neither the archiver nor COPY was tried.
    EXPECT_TRUE(rig.interpreter.lines.empty());
    EXPECT_EQ(rig.state.StatusLine, "x" + kGreyCell);
    EXPECT_EQ(rig.state.ConvertTo, k.setting);  // kept whole when no conversion is tried
    // The upload path must be unchanged.
    EXPECT_EQ(rig.state.UploadPath, k.upload);
  }
}

TEST(Convert, NewArchiveTakesTheUploadsPlace) {
  struct Case {
    std::string setting, upload, new_name;
    std::vector<std::string> lines;
  };
  // Each case lists two expected lines. The first is the archiver line for the target, run in the
  // work directory on the new name; the second is COPY into the upload directory. "ZIP!" picks a
  // different switch but still makes a .ZIP.
  const Case cases[] = {
      {"ZIP",
       "C:\\UP\\GAMES.ARJ",
       "GAMES.ZIP",
       {"PKZIP -a GAMES.ZIP >NUL", "COPY GAMES.ZIP C:\\UP >NUL"}},
      {"ZIP!",
       "C:\\UP\\GAMES.ARJ",
       "GAMES.ZIP",
       {"PKZIP -! GAMES.ZIP >NUL", "COPY GAMES.ZIP C:\\UP >NUL"}},
      {"ARJ",
       "C:\\UP\\GAMES.ZIP",
       "GAMES.ARJ",
       {"ARJ a -y GAMES.ARJ >NUL", "COPY GAMES.ARJ C:\\UP >NUL"}},
      {"LZH",
       "C:\\UP\\GAMES.ZIP",
       "GAMES.LZH",
       {"LHA a GAMES.LZH >NUL", "COPY GAMES.LZH C:\\UP >NUL"}},
      {"ARC",
       "C:\\UP\\GAMES.ZIP",
       "GAMES.ARC",
       {"PKPAK -A GAMES.ARC >NUL", "COPY GAMES.ARC C:\\UP >NUL"}},
      // The new extension is written in lower case when the upload's is.
      {"ZIP",
       "C:\\UP\\games.arj",
       "games.zip",
       {"PKZIP -a games.zip >NUL", "COPY games.zip C:\\UP >NUL"}},
      {"ARJ",
       "C:\\UP\\Games.Zip",
       "Games.ARJ",
       {"ARJ a -y Games.ARJ >NUL", "COPY Games.ARJ C:\\UP >NUL"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.setting + " " + k.upload);
    ConvertRig rig(k.upload, k.setting);
    // Equal counts of 3 let the member check pass. The "a member short" failure case lowers the
    // new archive's count to 2 instead.
    rig.census.counts = {{k.upload, 3}, {"C:\\UP\\" + k.new_name, 3}};
    // The archiver answer is queued first and the COPY answer second, matching the order of the
    // expected lines.
    rig.archiver_makes(k.new_name);
    rig.copy_gives(k.new_name);
    do_convert(rig.c);
    EXPECT_EQ(rig.interpreter.lines, k.lines);
    // The original upload is gone once the new archive has replaced it.
    EXPECT_FALSE(rig.files->file_exists(k.upload));
    EXPECT_EQ(rig.dir.read("c/UP/" + k.new_name), "new archive");
    EXPECT_EQ(rig.state.UploadName, k.new_name);
    EXPECT_EQ(rig.state.UploadPath, "C:\\UP\\" + k.new_name);
    // The expected extension is the text after the first dot. For "Games.ARJ" that is "ARJ".
    EXPECT_EQ(rig.state.UploadExt, k.new_name.substr(k.new_name.find('.') + 1));
    // The census is asked in the door's own words.
    for (const std::string& format : rig.census.formats) {
      EXPECT_TRUE(format == "ZIP" || format == "ARJ" || format == "LZH" || format == "ARC")
          << format;
    }
    // After a conversion is tried, ConvertTo keeps only its first three characters, so "ZIP!"
    // becomes "ZIP". NothingToDo shows that the setting stays whole when no conversion is tried.
    EXPECT_EQ(rig.state.ConvertTo, k.setting.substr(0, 3));
    // The work directory is emptied after a successful conversion.
    EXPECT_TRUE(rig.files->find("C:\\UPWORK1\\*.*").empty());
    EXPECT_EQ(rig.state.StatusLine, "x" + kBrightCell);
    // The new name must be shown at a fixed screen position and in the "Upload Converted to"
    // message.
    EXPECT_NE(rig.port.sent.find("\x1b[16;23H\x1b[1;44;33m" + k.new_name + "\x1b[1;0m"),
              std::string::npos);
    EXPECT_NE(rig.port.sent.find("Upload Converted to \x1b[0;1;37m" + k.new_name),
              std::string::npos);
  }
}

// An EXE upload is not an archive. The first answer plays a COPY that brings TOOL.EXE into the
// work directory, so a COPY line comes before the archiver line.
TEST(Convert, SingleFileIsCopiedInAndPacked) {
  ConvertRig rig("C:\\UP\\TOOL.EXE", "ZIP");
  // This clears the three members the constructor wrote, leaving only the copied file to pack.
  rig.files->remove("C:\\UPWORK1\\*.*");  // an EXE is not unpacked by the scan
  // TOOL.EXE has no census entry, yet the conversion succeeds. The new archive is held to one
  // member, the single copied file.
  rig.census.counts = {{"C:\\UP\\TOOL.ZIP", 1}};
  rig.interpreter.answer(FakeCommandInterpreter::Answer{
      std::nullopt, [&] { rig.files->copy("C:\\UP\\TOOL.EXE", "C:\\UPWORK1"); }});
  rig.archiver_makes("TOOL.ZIP");
  rig.copy_gives("TOOL.ZIP");
  do_convert(rig.c);
  EXPECT_EQ(rig.interpreter.lines,
            (std::vector<std::string>{"COPY C:\\UP\\TOOL.EXE >NUL", "PKZIP -a TOOL.ZIP >NUL",
                                      "COPY TOOL.ZIP C:\\UP >NUL"}));
  // The original EXE no longer exists on the host drive.
  EXPECT_FALSE(rig.host_exists("c/UP/TOOL.EXE"));
  EXPECT_EQ(rig.state.UploadPath, "C:\\UP\\TOOL.ZIP");
  EXPECT_EQ(rig.state.UploadExt, "ZIP");
}

// Failure describes one failing conversion: a script that queues answers or plants files before
// the run, the text expected in the report and on the port, and whether any command line should
// have run.
struct Failure {
  const char* name;
  std::function<void(ConvertRig&)> script;
  std::string report_text;
  // This is false for the two name-clash cases, where the conversion stops before its first
  // command.
  bool archiver_ran;
};

TEST(Convert, FailureLeavesTheUploadAlone) {
  const std::string not_verified = "GAMES.ZIP Not Verified. Could Not Make Archive.";
  const Failure cases[] = {
      {"archiver fails", [](ConvertRig& r) { r.archiver_makes("GAMES.ZIP", 4); },
       "PKZIP Error 4. Could Not Make Archive.", true},
      {"copy never made",
       [](ConvertRig& r) {
         r.archiver_makes("GAMES.ZIP");
         // This answer has no side effect. COPY "runs" but no file appears in the upload
         // directory.
         r.interpreter.answer(FakeCommandInterpreter::Answer{std::nullopt});
       },
       not_verified, true},
      {"copy cut short",
       [](ConvertRig& r) {
         r.archiver_makes("GAMES.ZIP");
         r.copy_gives("GAMES.ZIP", "new arch");
       },
       not_verified, true},
      {"a member short",
       [](ConvertRig& r) {
         // The new archive counts 2 members against the upload's 3.
         r.census.counts["C:\\UP\\GAMES.ZIP"] = 2;
         r.archiver_makes("GAMES.ZIP");
         r.copy_gives("GAMES.ZIP");
       },
       not_verified, true},
      {"upload cannot be counted",
       [](ConvertRig& r) {
         // With the upload uncounted, the census answers nullopt, and this is reported as not
         // verified.
         r.census.counts.erase("C:\\UP\\GAMES.ARJ");
         r.archiver_makes("GAMES.ZIP");
         r.copy_gives("GAMES.ZIP");
       },
       not_verified, true},
      {"archiver says 0 but made nothing",
       [](ConvertRig& r) {
         // The archiver ends with 0 but writes nothing, and the copy then delivers an empty file.
         r.interpreter.answer(0);
         r.copy_gives("GAMES.ZIP", "");
       },
       not_verified, true},
      {"new name taken in the upload directory",
       [](ConvertRig& r) { r.dir.write("c/UP/GAMES.ZIP", "another upload"); },
       "GAMES.ZIP Already Exists. Could Not Make Archive.", false},
      {"new name among the members",
       [](ConvertRig& r) { r.dir.write("c/UPWORK1/games.zip", "a member"); },
       "GAMES.ZIP Already Exists. Could Not Make Archive.", false},
  };
  for (const Failure& k : cases) {
    SCOPED_TRACE(k.name);
    // The setting is "ZIP!", yet the expected ConvertTo below is "ZIP". The setting is shortened
    // even when the conversion fails.
    ConvertRig rig("C:\\UP\\GAMES.ARJ", "ZIP!");
    rig.census.counts = {{"C:\\UP\\GAMES.ARJ", 3}, {"C:\\UP\\GAMES.ZIP", 3}};
    k.script(rig);
    // This records before the run whether a GAMES.ZIP was planted. The clash cases can then check
    // that the planted bytes survive.
    const bool was_taken = rig.host_exists("c/UP/GAMES.ZIP");
    const std::string taken_bytes = was_taken ? rig.dir.read("c/UP/GAMES.ZIP") : "";
    do_convert(rig.c);
    EXPECT_EQ(rig.dir.read("c/UP/GAMES.ARJ"), "old upload bytes");
    EXPECT_EQ(rig.state.UploadPath, "C:\\UP\\GAMES.ARJ");
    EXPECT_EQ(rig.state.UploadName, "GAMES.ARJ");
    EXPECT_EQ(rig.state.UploadExt, "ARJ");
    EXPECT_EQ(rig.state.ConvertTo, "ZIP");
    EXPECT_EQ(rig.state.StatusLine, "x" + kGreyCell);
    // A command line ran exactly when the case says the archiver was reached.
    EXPECT_EQ(rig.interpreter.lines.size() > 0, k.archiver_ran);
    if (was_taken && !k.archiver_ran) {
      EXPECT_EQ(rig.dir.read("c/UP/GAMES.ZIP"), taken_bytes);  // never overwritten
    } else {
      EXPECT_FALSE(rig.host_exists("c/UP/GAMES.ZIP"));  // a doubtful copy is removed
    }
    // The report line must be framed by CRLF and followed by a line holding one blank.
    EXPECT_NE(rig.dir.read("c/JUNK/ERRORS.RPT").find("\r\n" + k.report_text + "\r\n \r\n"),
              std::string::npos);
    EXPECT_NE(rig.port.sent.find(k.report_text), std::string::npos);
  }
}

// Both rounds use an LZH target, whose tool writes over the local screen. The frame must be
// redrawn whether the tool ends with 0 or 1.
TEST(Convert, LhaTargetRedrawsTheScreenWhateverTheOutcome) {
  for (int code : {0, 1}) {
    ConvertRig rig("C:\\UP\\GAMES.ZIP", "LZH");
    rig.census.counts = {{"C:\\UP\\GAMES.ZIP", 3}, {"C:\\UP\\GAMES.LZH", 3}};
    // The archiver answer only scribbles on row 2, column 1, as the tool would. It makes no
    // archive, so even code 0 fails verification.
    rig.interpreter.answer(code, [&] {
      rig.screen.set_cursor(2, 1);
      rig.screen.write("LHA output");
    });
    // The one-byte copy never matches a work archive, so neither round converts.
    rig.copy_gives("GAMES.LZH", "x");
    do_convert(rig.c);
    // The character at the scribbled cell must be the frame's character again.
    EXPECT_EQ(static_cast<uint8_t>(rig.screen.cell(2, 1).ch), 0xC9) << code;
    // Both rounds fail, so the upload keeps its ZIP extension.
    EXPECT_EQ(rig.state.UploadExt, "ZIP") << code;  // the redraw does not change it
  }
}

}  // namespace
}  // namespace upsift
