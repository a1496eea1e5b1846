// The nested archive and disk-image test through the scripted interpreter.
#include <gtest/gtest.h>

#include "checker/checker_rig.h"
#include "checks/checks.h"

namespace upsift {
namespace {

// The cell that status appends for IMB when the check ends with exit level 0; kGreyImb is the cell
// grey_status and a rejection leave for the same label.
const std::string kBrightImb = "\x1b[0;1;42m IMB\x1b[0;1;42m \xB3\x1b[0m";
const std::string kGreyImb = "\x1b[0;1;30;42m IMB\x1b[0;1;42m \xB3\x1b[0m";

// Red blocks, then the message in bright red at its place.
const std::string kBrightRed = "\x1b[0;31m\x1b[8;5H\xDB\xDB\xDB\xDB\xDB\x1b[0;1;31m\x1b[8;13H" +
                               std::string(59, ' ') + "\x1b[8;13H";

// True when the text appears anywhere in everything the rig's port has sent, so a test can check
// one coloured fragment without matching the whole output.
bool sent(const CheckerRig& rig, const std::string& text) {
  return rig.port.sent.find(text) != std::string::npos;
}

// Each archive format runs exactly two lines: the extraction of members with the upload's own
// extension, then one test over all of them.
TEST(Imbedded, SoundNestedArchivesOfEachFormat) {
  struct Case {
    std::string upload, extract, test;
  };
  const Case cases[] = {
      {"C:\\UP\\GAMES.ZIP", "PKUNZIP -o C:\\UP\\GAMES.ZIP *.ZIP >NUL", "PKUNZIP -t *.ZIP >NUL"},
      {"C:\\UP\\GAMES.ARJ", "ARJ e -y C:\\UP\\GAMES.ARJ *.ARJ >NUL", "ARJ t -y *.ARJ >NUL"},
      {"C:\\UP\\GAMES.LZH", "LHA x C:\\UP\\GAMES.LZH *.LZH >NUL", "LHA t *.LZH >NUL"},
      {"C:\\UP\\GAMES.ARC", "PKUNPAK C:\\UP\\GAMES.ARC *.ARC >NUL", "PKUNPAK -t *.ARC >NUL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upload);
    CheckerRig rig;
    rig.set_upload(c.upload, "archive");
    rig.state.StatusLine = "x";
    // A file left in the work directory, so the first answer can show that clearwork emptied the
    // directory before the archiver ran.
    rig.dir.write("c/UPWORK1/STALE.ZIP", "left by an earlier run");
    rig.interpreter.answer(0, [&] {
      EXPECT_FALSE(rig.host_exists("c/UPWORK1/STALE.ZIP"));  // emptied first
    });
    imbedded(rig.c);
    ASSERT_EQ(rig.interpreter.lines.size(), 2u);
    EXPECT_EQ(rig.interpreter.lines[0], c.extract);
    EXPECT_EQ(rig.interpreter.lines[1], c.test);
    // The bright cell is appended after the existing "x", so status adds to StatusLine rather than
    // replacing it.
    EXPECT_EQ(rig.state.StatusLine, "x" + kBrightImb);
    const std::string ext = rig.state.UploadExt;
    EXPECT_TRUE(sent(
        rig, "\x1b[0;1;32mSearching For Imbedded \x1b[0;1;37m." + ext + "\x1b[0;1;32m files."));
    EXPECT_TRUE(sent(rig, "\x1b[0;1;32mTesting \x1b[0;1;37m." + ext + "\x1b[0;1;32m Files."));
    EXPECT_TRUE(sent(rig, "\x1b[0;1;32mImbedded \x1b[0;1;37m" + ext +
                              "\x1b[0;1;32m File Integrity is \x1b[0;1;33mGood"));
    // TestTd0 is not set to YES here, so disk_images never runs and no TD0 text is sent.
    EXPECT_FALSE(sent(rig, "TD0"));  // TEST TD0= is not YES
  }
}

// Trace: answer 11 makes nested_archives find nothing and return false; with TEST TD0 off,
// ExitLevel stays 11, so status gets false and the cell is grey.
TEST(Imbedded, NothingNestedOrNotAnArchive) {
  {
    CheckerRig rig;
    // With an empty NulSuffix the command line ends at the wildcard, without the redirection seen
    // in the other tests.
    rig.state.NulSuffix = "";  // DIAG: the tool's output stays visible
    rig.interpreter.answer(11);
    imbedded(rig.c);
    ASSERT_EQ(rig.interpreter.lines.size(), 1u);
    EXPECT_EQ(rig.interpreter.lines[0], "PKUNZIP -o C:\\UP\\GAMES.ZIP *.ZIP");
    // Green blocks come from show_green's WORKING before the No Imbedded message.
    EXPECT_TRUE(sent(rig, "\x1b[0;32m\x1b[8;5H\xDB\xDB\xDB\xDB\xDB"));
    EXPECT_TRUE(sent(rig, "\x1b[0;1;32mNo Imbedded \x1b[0;1;37mZIP\x1b[0;1;32m Files Found."));
    EXPECT_EQ(rig.state.StatusLine, kGreyImb);
  }
  // GIF and EXE are not archives: the check returns at once with a grey cell and runs nothing.
  for (const char* upload : {"C:\\UP\\PIC.GIF", "C:\\UP\\TOOL.EXE"}) {
    CheckerRig rig;
    rig.set_upload(upload, "x");
    imbedded(rig.c);
    EXPECT_TRUE(rig.interpreter.lines.empty());
    EXPECT_EQ(rig.state.StatusLine, kGreyImb);
  }
}

// Trace: extraction answers 0 and the test answers 2, so reject records the failure under IMB and
// bad ends the run with exit code 1.
TEST(Imbedded, CorruptNestedArchiveRejectsTheUpload) {
  CheckerRig rig;
  rig.dir.mkdir("c/JUNK");
  rig.state.BadFiles = "DELETE";
  rig.interpreter.answer(0);
  rig.interpreter.answer(2);
  EXPECT_EQ(rig.exit_code_of([&] { imbedded(rig.c); }), 1);
  std::string report = rig.dir.read("c/JUNK/ERRORS.RPT");
  EXPECT_NE(report.find("\r\nImbedded ZIP File Integrity is Bad.\r\n \r\n"), std::string::npos);
  EXPECT_TRUE(sent(rig, kBrightRed + "Imbedded ZIP File Integrity is Bad."));
  EXPECT_EQ(rig.state.StatusLine, kGreyImb);
  // BAD FILES=DELETE makes bad remove the upload.
  EXPECT_FALSE(rig.host_exists("c/UP/GAMES.ZIP"));
}

// One TEST TD0=YES run: the interpreter answers in order, the expected command lines, and whether
// the IMB cell ends bright.
struct DiskImageCase {
  const char* name;
  std::vector<int> codes;  // nested extraction, [nested test,] image extraction, [TDCHECK]
  std::vector<std::string> lines;
  bool bright;
  const char* message;
};

// Traces: {11,0,0} has no nested archive but a sound image, so ExitLevel is 0. {0,0,11} passes the
// nested test, so good forces ExitLevel to 0 despite the missing image. {11,11} leaves 11, so the
// cell is grey.
TEST(Imbedded, DiskImagesWithTestTd0) {
  const std::string nested = "PKUNZIP -o C:\\UP\\GAMES.ZIP *.ZIP >NUL";
  const std::string test = "PKUNZIP -t *.ZIP >NUL";
  const std::string images = "PKUNZIP -o C:\\UP\\GAMES.ZIP *.TD0 >NUL";
  const std::string tdcheck = "TDCHECK *.TD0 >NUL";
  const DiskImageCase cases[] = {
      {"sound image only",
       {11, 0, 0},
       {nested, images, tdcheck},
       true,
       "\x1b[8;13HTD0 File Integrity is Good"},
      {"nested archive, no image",
       {0, 0, 11},
       {nested, test, images},
       true,
       "\x1b[0;1;32mNo Imbedded \x1b[0;1;37m.TD0\x1b[0;1;32m Files Found."},
      {"nothing", {11, 11}, {nested, images}, false, "No Imbedded "},
  };
  for (const DiskImageCase& c : cases) {
    SCOPED_TRACE(c.name);
    CheckerRig rig;
    rig.state.TestTd0 = "YES";
    for (int code : c.codes) rig.interpreter.answer(code);
    imbedded(rig.c);
    EXPECT_EQ(rig.interpreter.lines, c.lines);
    EXPECT_EQ(rig.state.StatusLine, c.bright ? kBrightImb : kGreyImb);
    EXPECT_TRUE(sent(rig, "\x1b[0;1;32mSearching For Imbedded \x1b[0;1;37m.TD0\x1b[0;1;32m files"));
    EXPECT_TRUE(sent(rig, c.message));
  }
}

// The first answer places an inner archive; the third, the image extraction, finds it still there
// because disk_images does not call clearwork.
TEST(Imbedded, ImagesLandBesideTheNestedArchives) {
  CheckerRig rig;
  rig.state.TestTd0 = "YES";
  rig.interpreter.answer(0, [&] { rig.dir.write("c/UPWORK1/INNER.ZIP", "zip"); });
  rig.interpreter.answer(0);
  rig.interpreter.answer(0, [&] { EXPECT_TRUE(rig.host_exists("c/UPWORK1/INNER.ZIP")); });
  rig.interpreter.answer(0);
  imbedded(rig.c);
  EXPECT_EQ(rig.interpreter.lines.size(), 4u);
  EXPECT_TRUE(rig.host_exists("c/UPWORK1/INNER.ZIP"));  // left for the later checks
}

// Trace: 11 means no nested archive, 0 extracts the image, and TDCHECK's 3 rejects under the TD0
// label, giving a grey TD0 cell and exit code 1.
TEST(Imbedded, DamagedImageRejectsTheUpload) {
  CheckerRig rig;
  rig.dir.mkdir("c/JUNK");
  rig.state.TestTd0 = "YES";
  for (int code : {11, 0, 3}) rig.interpreter.answer(code);
  EXPECT_EQ(rig.exit_code_of([&] { imbedded(rig.c); }), 1);
  std::string report = rig.dir.read("c/JUNK/ERRORS.RPT");
  EXPECT_NE(report.find("\r\n.TD0 File Integrity is Bad.\r\n \r\n"), std::string::npos);
  EXPECT_EQ(rig.state.StatusLine, "\x1b[0;1;30;42m TD0\x1b[0;1;42m \xB3\x1b[0m");
  EXPECT_TRUE(rig.host_exists("c/UP/GAMES.ZIP"));  // BAD FILES= empty: left in place
}

// With an LZH upload, lzh is true, so refresh runs after the image extraction and redraws over
// whatever LHA wrote on the local screen.
TEST(Imbedded, LhaScreenIsRedrawnAfterTheImageSearch) {
  CheckerRig rig;
  rig.set_upload("C:\\UP\\GAMES.LZH", "lzh");
  rig.state.StatusLine = "x";
  rig.state.TestTd0 = "YES";
  rig.interpreter.answer(11);  // no nested archive, no image: nothing matched
  rig.interpreter.answer(11, [&] {
    rig.screen.set_cursor(2, 1);
    rig.screen.write("LHA output");
  });
  imbedded(rig.c);
  // Cell (2,1) holds the progress screen's character again, not the text the second answer wrote.
  EXPECT_EQ(static_cast<uint8_t>(rig.screen.cell(2, 1).ch), 0xC9);
}

}  // namespace
}  // namespace upsift
