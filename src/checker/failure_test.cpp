// The record in ERRORS.RPT and the fate of a failed upload.
#include "checker/failure.h"

#include <gtest/gtest.h>

#include "checker/checker_rig.h"
#include "platform/unchangeable_dir_for_test.h"

namespace upsift {
namespace {

// The first two lines of every ERRORS.RPT record for the rig's caller, clock and upload; each
// record then adds its failure text and a line holding one blank.
const std::string kRecordHead =
    "John Smith on 07-04-1994 at 13:05:09\r\nUpload attempt for C:\\UP\\GAMES.ZIP\r\n";

// Counts records by how often the upload line occurs; each search restarts one character past the
// last hit, and an empty report gives 0.
int records(const std::string& report) {
  int n = 0;
  for (size_t at = report.find("Upload attempt for"); at != std::string::npos;
       at = report.find("Upload attempt for", at + 1)) {
    ++n;
  }
  return n;
}

// Two calls append two whole records in order; an empty text still gets its own empty third line
// before the blank separator line.
TEST(Report, OneRecordOfFourLines) {
  CheckerRig rig;
  rig.dir.mkdir("c/JUNK");
  report(rig.c, "ZIP Error: 3  Test Failed: Archive is Corrupt!");
  report(rig.c, "");
  EXPECT_EQ(rig.dir.read("c/JUNK/ERRORS.RPT"),
            kRecordHead + "ZIP Error: 3  Test Failed: Archive is Corrupt!\r\n \r\n" + kRecordHead +
                "\r\n \r\n");
}

// How the fake interpreter answers the one COPY: Works copies the upload into C:\JUNK as a side
// effect, Raises makes the run throw, and Fails sets no answer at all.
enum class Copy { Works, Fails, Raises };

// One row of the table: the settings and the upload's starting state, then what `bad` must leave
// behind.
struct Disposition {
  const char* name;
  std::string bad_files, check_date, bbs_type;
  bool upload_there;
  Copy copy;
  // Expected:
  bool upload_stays, in_junk, copy_run;
  int records;
  std::string third_line;
};

TEST(Bad, EachDisposition) {
  // CHECK DATE=DEL deletes even under BAD FILES=MOVE and runs no COPY; the lower-case "delete" row
  // shows that only the exact upper-case word acts.
  const Disposition cases[] = {
      {"delete", "DELETE", "", "GAP", true, Copy::Works, false, false, false, 1, ""},
      {"move", "MOVE", "", "GAP", true, Copy::Works, false, true, true, 1, ""},
      {"move, copy fails", "MOVE", "", "GAP", true, Copy::Fails, true, false, true, 1,
       "Could not be moved to C:\\JUNK"},
      {"move, COPY raises", "MOVE", "", "GAP", true, Copy::Raises, true, false, true, 1,
       "Could not be moved to C:\\JUNK"},
      // Gone before `bad` and not in the junk directory: not moved, and not said to be.
      {"move, upload gone", "MOVE", "", "GAP", false, Copy::Works, false, false, false, 0, ""},
      {"date check deletes", "MOVE", "DEL", "GAP", true, Copy::Works, false, false, false, 1, ""},
      {"delete, upload gone", "DELETE", "", "GAP", false, Copy::Works, false, false, false, 0, ""},
      {"left in place", "", "", "PCB", true, Copy::Works, true, false, false, 0, ""},
      {"other word", "delete", "", "PCB", true, Copy::Works, true, false, false, 0, ""},
  };
  // Each case gets a fresh rig, so no file, port or interpreter state carries from one row to the
  // next.
  for (const Disposition& d : cases) {
    SCOPED_TRACE(d.name);
    CheckerRig rig;
    rig.dir.mkdir("c/JUNK");
    rig.dir.mkdir("c/PCB");
    rig.session.DropDir = "C:\\PCB";
    rig.session.BbsType = d.bbs_type;
    rig.state.BadFiles = d.bad_files;
    rig.state.CheckDate = d.check_date;
    // For the "upload gone" rows the upload is removed before `bad`, which then reports nothing
    // and runs no COPY.
    if (!d.upload_there) rig.files->remove(rig.state.UploadPath);
    if (d.copy == Copy::Works) {
      rig.interpreter.answer(FakeCommandInterpreter::Answer{
          std::nullopt, [&] { rig.files->copy("C:\\UP\\GAMES.ZIP", "C:\\JUNK"); }});
    } else if (d.copy == Copy::Raises) {
      rig.interpreter.answer(FakeCommandInterpreter::Answer{std::nullopt, nullptr, true});
    }

    // `bad` never returns; exit_code_of catches the exit and yields its code, which must be 1 in
    // every row.
    EXPECT_EQ(rig.exit_code_of([&] { bad(rig.c); }), 1);
    EXPECT_EQ(rig.host_exists("c/UP/GAMES.ZIP"), d.upload_stays);
    EXPECT_EQ(rig.host_exists("c/JUNK/GAMES.ZIP"), d.in_junk);
    // Only the move rows with the upload present run COPY, exactly once, to the full target name
    // with its output sent to NUL.
    if (d.copy_run) {
      ASSERT_EQ(rig.interpreter.lines.size(), 1u);
      EXPECT_EQ(rig.interpreter.lines[0], "COPY C:\\UP\\GAMES.ZIP C:\\JUNK\\GAMES.ZIP >NUL");
    } else {
      EXPECT_TRUE(rig.interpreter.lines.empty());
    }
    std::string report = rig.dir.read("c/JUNK/ERRORS.RPT");
    EXPECT_EQ(records(report), d.records);
    // A written record is the head, the row's third line and the blank separator, and nothing
    // more.
    if (d.records == 1) {
      EXPECT_EQ(report, kRecordHead + d.third_line + "\r\n \r\n");
    }
    // PCBFAIL.TXT appears in DropDir only for BbsType PCB; otherwise the read comes back empty.
    EXPECT_EQ(rig.dir.read("c/PCB/PCBFAIL.TXT"),
              d.bbs_type == "PCB" ? "Sorry! GAMES.ZIP failed the Upsift Test...\r\n" : "");
    EXPECT_FALSE(rig.host_exists("c/UPWORK1"));  // cleaned up
    EXPECT_EQ(rig.port.closes, 1);
    // The caller hears the bell after the notice.
    size_t notice = rig.port.sent.find("Sorry! ");
    ASSERT_NE(notice, std::string::npos);
    EXPECT_NE(rig.port.sent.find("Upsift Check!       \a", notice), std::string::npos);
  }
}

// A move under the upload's own name shows the full upload path as the thing moved.
TEST(Bad, MovedMessageNamesTheUpload) {
  CheckerRig rig;
  rig.dir.mkdir("c/JUNK");
  rig.state.BadFiles = "MOVE";
  rig.interpreter.answer(FakeCommandInterpreter::Answer{
      std::nullopt, [&] { rig.files->copy("C:\\UP\\GAMES.ZIP", "C:\\JUNK"); }});
  rig.exit_code_of([&] { bad(rig.c); });
  EXPECT_NE(rig.port.sent.find("\x1b[0;1;32mC:\\UP\\GAMES.ZIP\x1b[0;32m moved \x1b[0;1;32mOFFLINE"
                               "\x1b[0;32m for Sysop Review.\r\n"),
            std::string::npos);
}

// The caller is told the upload was deleted or moved only once it is gone; an upload
// directory that keeps it leaves it where it is, said so, and nothing of it in the junk.
TEST(Bad, AnUploadThatCannotBeRemovedStaysAndIsSaidToStay) {
  struct Case {
    const char* name;
    std::string bad_files, shown, third_line;
  };
  const Case cases[] = {
      {"delete", "DELETE", "GAMES.ZIP \x1b[0;1;31mNot Deleted\r\n", "Could not be deleted"},
      {"move", "MOVE",
       "\x1b[0;1;31mC:\\UP\\GAMES.ZIP\x1b[0;31m could not be moved OFFLINE and stays where it "
       "is.\r\n",
       "Could not be moved to C:\\JUNK"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CheckerRig rig;
    rig.dir.mkdir("c/JUNK");
    rig.state.BadFiles = k.bad_files;
    rig.interpreter.answer(FakeCommandInterpreter::Answer{
        std::nullopt, [&] { rig.files->copy("C:\\UP\\GAMES.ZIP", "C:\\JUNK"); }});
    // The guard makes the upload directory unchangeable for this scope; on a host that cannot do
    // that, active() is false and the case is skipped.
    UnchangeableDirForTest read_only(rig.host("c/UP"));
    if (!read_only.active()) GTEST_SKIP() << "the upload directory cannot be made read-only";
    EXPECT_EQ(rig.exit_code_of([&] { bad(rig.c); }), 1);
    // The upload stays, the copy made in JUNK is gone again, and neither the "Deleted" nor the
    // "Sysop Review" message is sent.
    EXPECT_TRUE(rig.host_exists("c/UP/GAMES.ZIP"));
    EXPECT_FALSE(rig.host_exists("c/JUNK/GAMES.ZIP"));
    EXPECT_NE(rig.port.sent.find(k.shown), std::string::npos) << rig.port.sent;
    EXPECT_EQ(rig.port.sent.find("GAMES.ZIP Deleted"), std::string::npos);
    EXPECT_EQ(rig.port.sent.find("for Sysop Review."), std::string::npos);
    EXPECT_EQ(rig.dir.read("c/JUNK/ERRORS.RPT"), kRecordHead + k.third_line + "\r\n \r\n");
  }
}

// The upload gets the first free numbered name beside it, and says so.
TEST(Bad, AnEarlierUploadOfThatNameInTheJunkDirectoryIsNeverOverwritten) {
  CheckerRig rig;
  // The lower-case games.zip still takes the upload's name, and GAMES1.ZIP takes the first
  // variant, so the claim lands on GAMES2.ZIP.
  rig.dir.write("c/JUNK/games.zip", "another node's bad upload");
  rig.dir.write("c/JUNK/GAMES1.ZIP", "a third one");
  rig.state.BadFiles = "MOVE";
  rig.interpreter.answer(FakeCommandInterpreter::Answer{
      std::nullopt, [&] { rig.files->copy("C:\\UP\\GAMES.ZIP", "C:\\JUNK\\GAMES2.ZIP"); }});
  // The upload's bytes are kept to compare with the copy under its numbered name.
  std::string upload = rig.dir.read("c/UP/GAMES.ZIP");
  EXPECT_EQ(rig.exit_code_of([&] { bad(rig.c); }), 1);
  ASSERT_EQ(rig.interpreter.lines.size(), 1u);
  EXPECT_EQ(rig.interpreter.lines[0], "COPY C:\\UP\\GAMES.ZIP C:\\JUNK\\GAMES2.ZIP >NUL");
  EXPECT_EQ(rig.dir.read("c/JUNK/games.zip"), "another node's bad upload");
  EXPECT_EQ(rig.dir.read("c/JUNK/GAMES1.ZIP"), "a third one");
  EXPECT_EQ(rig.dir.read("c/JUNK/GAMES2.ZIP"), upload);
  EXPECT_FALSE(rig.host_exists("c/UP/GAMES.ZIP"));
  EXPECT_NE(rig.port.sent.find("for Sysop Review as \x1b[0;1;32mGAMES2.ZIP"), std::string::npos)
      << rig.port.sent;
  // When the name is a variant, the record's third line gives the full junk path it was moved to.
  EXPECT_EQ(rig.dir.read("c/JUNK/ERRORS.RPT"),
            kRecordHead + "Moved to C:\\JUNK\\GAMES2.ZIP\r\n \r\n");
}

// A copy that fails removes only the name it claimed, never an earlier upload.
TEST(Bad, AFailedCopyLeavesTheEarlierUploadAlone) {
  // The COPY throws after GAMES1.ZIP was claimed; only that claimed name is removed, and the
  // earlier GAMES.ZIP keeps its bytes.
  CheckerRig rig;
  rig.dir.write("c/JUNK/GAMES.ZIP", "another node's bad upload");
  rig.state.BadFiles = "MOVE";
  rig.interpreter.answer(FakeCommandInterpreter::Answer{std::nullopt, nullptr, true});
  EXPECT_EQ(rig.exit_code_of([&] { bad(rig.c); }), 1);
  EXPECT_EQ(rig.dir.read("c/JUNK/GAMES.ZIP"), "another node's bad upload");
  EXPECT_FALSE(rig.host_exists("c/JUNK/GAMES1.ZIP"));
  EXPECT_TRUE(rig.host_exists("c/UP/GAMES.ZIP"));
  EXPECT_NE(rig.port.sent.find("stays where it is."), std::string::npos);
}

TEST(Bad, AnUploadAlreadyInTheJunkDirectoryStays) {
  CheckerRig rig;
  // The upload already sits in JUNK, so move_to_junk counts it as moved and runs no COPY.
  rig.set_upload("C:\\JUNK\\GAMES.ZIP", "bytes");
  rig.state.BadFiles = "MOVE";
  EXPECT_EQ(rig.exit_code_of([&] { bad(rig.c); }), 1);
  EXPECT_EQ(rig.dir.read("c/JUNK/GAMES.ZIP"), "bytes");
  EXPECT_TRUE(rig.interpreter.lines.empty());
}

}  // namespace
}  // namespace upsift
