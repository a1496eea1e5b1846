// The advertisement removal through the scripted interpreter.
#include <gtest/gtest.h>

#include "checker/checker_rig.h"
#include "checks/checks.h"
#include "platform/fake_archive_census.h"

namespace upsift {
namespace {

// The grey cell differs from this one only by its added 30 attribute.
const std::string kBrightCell = "\x1b[0;1;42m AD\x1b[0;1;42m \xB3\x1b[0m";
const std::string kGreyCell = "\x1b[0;1;30;42m AD\x1b[0;1;42m \xB3\x1b[0m";

// The census counts 3 members, so the still-an-archive check in adverts_gone passes unless a test
// changes it; BBSADS is written only when `list` is true.
struct AdsRig : CheckerRig {
  FakeArchiveCensus census;
  explicit AdsRig(const std::string& upload, bool list = true) {
    census.members = 3;  // the upload reads as an archive
    platform.census = &census;
    session.KorvaneDir = "C:\\KORVANE\\";
    state.StatusLine = "x";
    set_upload(upload, "archive");
    if (list) dir.write("c/KORVANE/UPSIFT/BBSADS", "BBS.TXT\r\nADVERT.GIF\r\n");
  }
};

// LZH has no listing, GIF is no archive, and a ZIP without BBSADS has no list; in all three cases
// no program runs and the search is never announced.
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
  // In the ARC row the empty NulSuffix leaves " >NUL" off both lines; in the ARJ row "ZIP!" leaves
  // ARJ's delete unchanged.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.list_line);
    AdsRig rig(k.upload);
    rig.state.ConvertTo = k.setting;
    rig.state.NulSuffix = k.nul;
    std::vector<size_t> work_files;
    auto count_work = [&] { work_files.push_back(rig.files->find("C:\\UPWORK1\\*.*").size()); };
    rig.dir.write("c/UPWORK1/LEFT.OVR", "from the scan");
    // LEFT.OVR tests the first clearwork, and LIST.OUT, written during the listing, tests the one
    // before the delete.
    rig.interpreter.answer(0, [&] {
      count_work();
      rig.dir.write("c/UPWORK1/LIST.OUT", "the listing");
    });
    rig.interpreter.answer(0, count_work);
    rig.interpreter.answer(11);  // listed again: none left
    // An ExitLevel of 1 left by an earlier check must not turn the cell grey, because ads clears
    // it at the start.
    rig.state.ExitLevel = 1;
    ads(rig.c);
    // The check after the delete runs exactly the same listing command line as the first.
    EXPECT_EQ(rig.interpreter.lines,
              (std::vector<std::string>{k.list_line, k.delete_line, k.list_line}));
    EXPECT_EQ(work_files, (std::vector<size_t>{0, 0}));  // emptied before each run
    EXPECT_EQ(rig.state.StatusLine, "x" + kBrightCell);
    EXPECT_NE(rig.port.sent.find("Looking For BBS Advertisments."), std::string::npos);
    EXPECT_NE(rig.port.sent.find("BBS Advertising Removed."), std::string::npos);
  }
}

// The removal is shown as done only when the archiver answered 0, the upload still reads
// as an archive, and listing it again finds none of the names.
TEST(Ads, RemovalThatDidNotHappenIsNotShownAsDone) {
  struct Case {
    const char* name;
    std::optional<int> delete_code;
    std::optional<size_t> members_after;
    int relisted;  // -1: not listed again
  };
  // A relisted value of -1 marks the cases where ads stops before listing again: the delete did
  // not answer 0, or the census no longer sees an archive.
  const Case cases[] = {
      {"archiver failed", 15, 3, -1},
      {"no program ran", std::nullopt, 3, -1},
      {"adverts still listed", 0, 3, 0},
      {"upload no longer an archive", 0, std::nullopt, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    AdsRig rig("C:\\UP\\GAMES.ZIP");
    rig.interpreter.answer(0);
    rig.interpreter.answer(FakeCommandInterpreter::Answer{
        k.delete_code, [&] { rig.census.members = k.members_after; }});
    if (k.relisted >= 0) rig.interpreter.answer(k.relisted);
    ads(rig.c);
    EXPECT_EQ(rig.interpreter.lines.size(), k.relisted >= 0 ? 3u : 2u);
    EXPECT_EQ(rig.state.StatusLine, "x" + kGreyCell);
    EXPECT_EQ(rig.port.sent.find("BBS Advertising Removed."), std::string::npos);
    // Red before the blocks and bold red after them show that finish ran with done set to false.
    EXPECT_NE(rig.port.sent.find("\x1b[0;31m\x1b[8;5H\xDB\xDB\xDB\xDB\xDB\x1b[0;1;31m"),
              std::string::npos);
    EXPECT_NE(rig.port.sent.find("Could Not Remove BBS Advertising."), std::string::npos);
    EXPECT_TRUE(rig.host_exists("c/UP/GAMES.ZIP"));  // the upload goes on
  }
}

// Without a census, adverts_gone returns false before listing again, although the delete answered
// 0.
TEST(Ads, WithoutACensusNothingIsClaimed) {
  AdsRig rig("C:\\UP\\GAMES.ARJ");
  rig.platform.census = nullptr;
  rig.interpreter.answer(0);
  rig.interpreter.answer(0);
  ads(rig.c);
  EXPECT_EQ(rig.state.StatusLine, "x" + kGreyCell);
  EXPECT_NE(rig.port.sent.find("Could Not Remove BBS Advertising."), std::string::npos);
}

TEST(Ads, NoneFound) {
  AdsRig rig("C:\\UP\\GAMES.ZIP");
  // Exit code 11 from the listing means no adverts were found, so nothing is deleted; ExitLevel
  // stays 11, which is not 0, so the cell is grey.
  rig.interpreter.answer(11);
  ads(rig.c);
  EXPECT_EQ(rig.interpreter.lines.size(), 1u);
  EXPECT_EQ(rig.state.StatusLine, "x" + kGreyCell);
  EXPECT_NE(rig.port.sent.find("No BBS Advertising Found."), std::string::npos);
}

}  // namespace
}  // namespace upsift
