// The record in ERRORS.RPT and the fate of a failed upload.
#include "checker/failure.h"

#include <gtest/gtest.h>

#include "checker/checker_rig.h"

namespace upsift {
namespace {

const std::string kRecordHead =
    "John Smith on 07-04-1994 at 13:05:09\r\nUpload attempt for C:\\UP\\GAMES.ZIP\r\n";

int records(const std::string& report) {
  int n = 0;
  for (size_t at = report.find("Upload attempt for"); at != std::string::npos;
       at = report.find("Upload attempt for", at + 1)) {
    ++n;
  }
  return n;
}

TEST(Report, OneRecordOfFourLines) {
  CheckerRig rig;
  rig.dir.mkdir("c/JUNK");
  rig.state.MessageText = "ZIP Error: 3  Test Failed: Archive is Corrupt!";
  report(rig.c);
  rig.state.MessageText = "";
  report(rig.c);
  EXPECT_EQ(rig.dir.read("c/JUNK/ERRORS.RPT"),
            kRecordHead + "ZIP Error: 3  Test Failed: Archive is Corrupt!\r\n \r\n" + kRecordHead +
                "\r\n \r\n");
}

enum class Copy { Works, Fails, Raises };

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
  const Disposition cases[] = {
      {"delete", "DELETE", "", "GAP", true, Copy::Works, false, false, false, 1, ""},
      {"move", "MOVE", "", "GAP", true, Copy::Works, false, true, true, 1, ""},
      {"move, copy fails", "MOVE", "", "GAP", true, Copy::Fails, true, false, true, 1,
       "Could not be moved to C:\\JUNK"},
      {"move, COPY raises", "MOVE", "", "GAP", true, Copy::Raises, true, false, true, 1,
       "Could not be moved to C:\\JUNK"},
      {"move, upload gone", "MOVE", "", "GAP", false, Copy::Works, false, false, false, 1, ""},
      {"date check deletes", "MOVE", "DEL", "GAP", true, Copy::Works, false, false, false, 1, ""},
      {"delete, upload gone", "DELETE", "", "GAP", false, Copy::Works, false, false, false, 0, ""},
      {"left in place", "", "", "PCB", true, Copy::Works, true, false, false, 0, ""},
      {"other word", "delete", "", "PCB", true, Copy::Works, true, false, false, 0, ""},
  };
  for (const Disposition& d : cases) {
    SCOPED_TRACE(d.name);
    CheckerRig rig;
    rig.dir.mkdir("c/JUNK");
    rig.dir.mkdir("c/PCB");
    rig.session.DropDir = "C:\\PCB";
    rig.session.BbsType = d.bbs_type;
    rig.state.BadFiles = d.bad_files;
    rig.state.CheckDate = d.check_date;
    if (!d.upload_there) rig.files->remove(rig.state.UploadPath);
    if (d.copy == Copy::Works) {
      rig.interpreter.answer(FakeCommandInterpreter::Answer{
          std::nullopt, [&] { rig.files->copy("C:\\UP\\GAMES.ZIP", "C:\\JUNK"); }});
    } else if (d.copy == Copy::Raises) {
      rig.interpreter.answer(FakeCommandInterpreter::Answer{std::nullopt, nullptr, true});
    }

    EXPECT_EQ(rig.exit_code_of([&] { bad(rig.c); }), 1);
    EXPECT_EQ(rig.host_exists("c/UP/GAMES.ZIP"), d.upload_stays);
    EXPECT_EQ(rig.host_exists("c/JUNK/GAMES.ZIP"), d.in_junk);
    if (d.copy_run) {
      ASSERT_EQ(rig.interpreter.lines.size(), 1u);
      EXPECT_EQ(rig.interpreter.lines[0], "COPY C:\\UP\\GAMES.ZIP C:\\JUNK >NUL");
    } else {
      EXPECT_TRUE(rig.interpreter.lines.empty());
    }
    std::string report = rig.dir.read("c/JUNK/ERRORS.RPT");
    EXPECT_EQ(records(report), d.records);
    if (d.records == 1) {
      EXPECT_EQ(report, kRecordHead + d.third_line + "\r\n \r\n");
    }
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

TEST(Bad, AnUploadAlreadyInTheJunkDirectoryStays) {
  CheckerRig rig;
  rig.set_upload("C:\\JUNK\\GAMES.ZIP", "bytes");
  rig.state.BadFiles = "MOVE";
  EXPECT_EQ(rig.exit_code_of([&] { bad(rig.c); }), 1);
  EXPECT_EQ(rig.dir.read("c/JUNK/GAMES.ZIP"), "bytes");
  EXPECT_TRUE(rig.interpreter.lines.empty());
}

}  // namespace
}  // namespace upsift
