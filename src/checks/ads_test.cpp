// The advertisement removal through the scripted interpreter.
#include <gtest/gtest.h>

#include "checker/checker_rig.h"
#include "checks/checks.h"

namespace upsift {
namespace {

const std::string kBrightCell = "\x1b[0;1;42m AD\x1b[0;1;42m \xB3\x1b[0m";
const std::string kGreyCell = "\x1b[0;1;30;42m AD\x1b[0;1;42m \xB3\x1b[0m";

struct AdsRig : CheckerRig {
  explicit AdsRig(const std::string& upload, bool list = true) {
    session.KorvaneDir = "C:\\KORVANE\\";
    state.StatusLine = "x";
    set_upload(upload, "archive");
    if (list) dir.write("c/KORVANE/UPSIFT/BBSADS", "BBS.TXT\r\nADVERT.GIF\r\n");
  }
};

TEST(Ads, NotServed) {
  struct Case {
    std::string upload;
    bool list;
  };
  for (const Case& k : {Case{"C:\\UP\\GAMES.LZH", true}, Case{"C:\\UP\\PIC.GIF", true},
                        Case{"C:\\UP\\GAMES.ZIP", false}}) {
    SCOPED_TRACE(k.upload);
    AdsRig rig(k.upload, k.list);
    ads(rig.c);
    EXPECT_TRUE(rig.interpreter.lines.empty());
    EXPECT_EQ(rig.state.StatusLine, "x" + kGreyCell);
    EXPECT_EQ(rig.port.sent.find("Advertisments"), std::string::npos);
  }
}

TEST(Ads, ListedThenDeleted) {
  struct Case {
    std::string upload, setting, nul, list_line, delete_line;
  };
  const std::string list = "C:\\KORVANE\\UPSIFT\\BBSADS";
  const Case cases[] = {
      {"C:\\UP\\GAMES.ZIP", "ZIP", " >NUL", "PKZIP -v C:\\UP\\GAMES.ZIP @" + list + " >NUL",
       "PKZIP -d C:\\UP\\GAMES.ZIP @" + list + " >NUL"},
      {"C:\\UP\\GAMES.ZIP", "ZIP!", " >NUL", "PKZIP -v C:\\UP\\GAMES.ZIP @" + list + " >NUL",
       "PKZIP -! -d C:\\UP\\GAMES.ZIP @" + list + " >NUL"},
      {"C:\\UP\\GAMES.ARJ", "ZIP!", " >NUL", "ARJ l -y C:\\UP\\GAMES.ARJ !" + list + " >NUL",
       "ARJ d -y C:\\UP\\GAMES.ARJ !" + list + " >NUL"},
      {"C:\\UP\\GAMES.ARC", "NONE", "", "PKUNPAK -v C:\\UP\\GAMES.ARC @" + list,
       "PKPAK -d C:\\UP\\GAMES.ARC @" + list},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.list_line);
    AdsRig rig(k.upload);
    rig.state.ConvertTo = k.setting;
    rig.state.NulSuffix = k.nul;
    std::vector<size_t> work_files;
    auto count_work = [&] { work_files.push_back(rig.files->find("C:\\UPWORK1\\*.*").size()); };
    rig.dir.write("c/UPWORK1/LEFT.OVR", "from the scan");
    rig.interpreter.answer(0, [&] {
      count_work();
      rig.dir.write("c/UPWORK1/LIST.OUT", "the listing");
    });
    rig.interpreter.answer(FakeCommandInterpreter::Answer{std::nullopt, count_work});
    rig.state.ExitLevel = 1;
    ads(rig.c);
    EXPECT_EQ(rig.interpreter.lines, (std::vector<std::string>{k.list_line, k.delete_line}));
    EXPECT_EQ(work_files, (std::vector<size_t>{0, 0}));  // emptied before each run
    EXPECT_EQ(rig.state.StatusLine, "x" + kBrightCell);
    EXPECT_NE(rig.port.sent.find("Looking For BBS Advertisments."), std::string::npos);
    EXPECT_NE(rig.port.sent.find("BBS Advertising Removed."), std::string::npos);
  }
}

TEST(Ads, NoneFound) {
  AdsRig rig("C:\\UP\\GAMES.ZIP");
  rig.interpreter.answer(11);
  ads(rig.c);
  EXPECT_EQ(rig.interpreter.lines.size(), 1u);
  EXPECT_EQ(rig.state.StatusLine, "x" + kGreyCell);
  EXPECT_NE(rig.port.sent.find("No BBS Advertising Found."), std::string::npos);
}

}  // namespace
}  // namespace upsift
