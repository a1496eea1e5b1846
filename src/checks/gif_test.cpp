// The GIF checks through the scripted interpreter.
#include <gtest/gtest.h>

#include "checker/checker_rig.h"
#include "checks/checks.h"
#include "platform/fake_archive_census.h"

namespace upsift {
namespace {

// The status-line text expected after gif() when the check ends with ExitLevel 0.
const std::string kBrightGif = "\x1b[0;1;42m GIF\x1b[0;1;42m \xB3\x1b[0m";
// The status-line text expected when grey_status runs or status gets false: not examined, no
// pictures found, or a bad picture kept or last.
const std::string kGreyGif = "\x1b[0;1;30;42m GIF\x1b[0;1;42m \xB3\x1b[0m";
// Output sent by the success branch; it is only searched for in what the port sent.
const std::string kGood = "\x1b[0;32m\x1b[8;5H\xDB\xDB\xDB\xDB\xDB";

// True when the text appears anywhere in everything sent to the port.
bool sent(const CheckerRig& rig, const std::string& text) {
  return rig.port.sent.find(text) != std::string::npos;
}

// Counts the occurrences of the record heading; searching again from at + 1 counts each occurrence
// once.
int records(const std::string& report) {
  int n = 0;
  for (size_t at = report.find("Upload attempt for "); at != std::string::npos;
       at = report.find("Upload attempt for ", at + 1)) {
    ++n;
  }
  return n;
}

// Resolution switches are added only when BbsType is "PCB", AddGifResolution is exactly "YES"
// ("yes" is not), and UploadDescFile is non-empty. Answer 10 counts as sound and adds the GIFLITE
// note. In every case the upload stays where it lies.
TEST(Gif, GifUploadTestedInPlace) {
  const std::string kDesc = "C:\\PCB\\UPDESC.TXT";
  struct Case {
    const char* name;
    std::string bbs_type, add_resolution, desc_file;
    int code;
    std::string command;
    bool giflite;
  };
  const Case cases[] = {
      {"sound", "GAP", "YES", kDesc, 0, "GIFTEST C:\\UP\\PIC.GIF >NUL", false},
      {"GIFLITE", "GAP", "", kDesc, 10, "GIFTEST C:\\UP\\PIC.GIF >NUL", true},
      {"PCBoard with resolution", "PCB", "YES", kDesc, 0,
       "GIFTEST /B:2 /R:0 /F:C:\\PCB\\UPDESC.TXT C:\\UP\\PIC.GIF >NUL", false},
      {"PCBoard without", "PCB", "yes", kDesc, 0, "GIFTEST C:\\UP\\PIC.GIF >NUL", false},
      // UPDESC= is only read when the description is taken from the archive.
      {"PCBoard without UPDESC=", "PCB", "YES", "", 0, "GIFTEST C:\\UP\\PIC.GIF >NUL", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckerRig rig;
    rig.set_upload("C:\\UP\\PIC.GIF", "GIF89a");
    rig.session.BbsType = c.bbs_type;
    rig.state.AddGifResolution = c.add_resolution;
    rig.state.UploadDescFile = c.desc_file;
    // The one scripted answer becomes ExitLevel for the single GIFTEST run.
    rig.interpreter.answer(c.code);
    gif(rig.c);
    ASSERT_EQ(rig.interpreter.lines.size(), 1u);
    EXPECT_EQ(rig.interpreter.lines[0], c.command);
    EXPECT_EQ(rig.state.StatusLine, kBrightGif);
    EXPECT_TRUE(sent(rig, "\x1b[0;1;32mTesting: \x1b[0;1;37mPIC.GIF"));
    EXPECT_TRUE(sent(rig, "GIF Integrity: \x1b[0;1;37mGOOD      "));
    EXPECT_EQ(sent(rig, "\x1b[0;1;33m (Compressed with GIFLITE)"), c.giflite);
    EXPECT_TRUE(rig.host_exists("c/UP/PIC.GIF"));
  }
}

// Answer 1 makes testgif call bad(). With BadFiles set to DELETE this ends the run with exit code
// 1 and removes the upload, so delete_from_upload never runs a second command.
TEST(Gif, BadGifUploadIsRejected) {
  CheckerRig rig;
  rig.set_upload("C:\\UP\\PIC.GIF", "GIF89a");
  rig.dir.mkdir("c/JUNK");
  rig.state.BadFiles = "DELETE";
  rig.interpreter.answer(1);
  EXPECT_EQ(rig.exit_code_of([&] { gif(rig.c); }), 1);
  std::string report = rig.dir.read("c/JUNK/ERRORS.RPT");
  EXPECT_NE(report.find("\r\n}GIF Integrity: ^BAD {(Deleting PIC.GIF)\r\n"), std::string::npos);
  EXPECT_TRUE(sent(rig, "\x1b[0;31m\x1b[8;5H\xDB\xDB\xDB\xDB\xDB"));
  EXPECT_EQ(rig.interpreter.lines.size(), 1u);
  EXPECT_FALSE(rig.host_exists("c/UP/PIC.GIF"));
}

// A JPG, an EXE and a ZIP with TestGif "NO" all reach grey_status before any command runs.
TEST(Gif, NotExamined) {
  struct Case {
    std::string upload, test_gif;
  };
  const Case cases[] = {
      {"C:\\UP\\PIC.JPG", ""}, {"C:\\UP\\TOOL.EXE", ""}, {"C:\\UP\\GAMES.ZIP", "NO"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upload);
    CheckerRig rig;
    rig.set_upload(c.upload, "x");
    rig.state.TestGif = c.test_gif;
    gif(rig.c);
    EXPECT_TRUE(rig.interpreter.lines.empty());
    EXPECT_EQ(rig.state.StatusLine, kGreyGif);
  }
}

// The default upload is C:\UP\GAMES.ZIP. Answer 11 leads to the no-pictures branch rather than
// could_not_unpack. gif() then sets ExitLevel to 1, which gives the grey cell.
TEST(Gif, ArchiveWithoutPictures) {
  CheckerRig rig;
  rig.interpreter.answer(11);
  gif(rig.c);
  EXPECT_EQ(rig.interpreter.lines,
            std::vector<std::string>{"PKUNZIP C:\\UP\\GAMES.ZIP *.GIF C:\\UPWORK1 >NUL"});
  EXPECT_TRUE(sent(rig,
                   "\x1b[0;1;32mLooking for \x1b[0;1;37mGIF\x1b[0;1;32m Files in "
                   "\x1b[0;1;37mGAMES.ZIP"));
  EXPECT_TRUE(sent(rig, kGood));
  EXPECT_TRUE(sent(rig, "\x1b[0;1;32mNo \x1b[0;1;37mGIF\x1b[0;1;32m Files Found."));
  EXPECT_EQ(rig.state.StatusLine, kGreyGif);
}

// The unpack writes B.GIF before A.GIF, yet A.GIF is tested first, in directory order. The answers
// are: extraction 0, A.GIF 0, B.GIF 1, deletion 0. The cell is grey because ExitLevel stays 1 from
// B.GIF, the last picture. The delete command depends on ConvertTo for ZIP ("ZIP!" adds -!) but
// not for ARJ.
TEST(Gif, SecondPictureBadIsDeletedFromTheUpload) {
  struct Case {
    std::string upload, convert_to, extract, remove;
  };
  const Case cases[] = {
      {"C:\\UP\\GAMES.ZIP", "ZIP", "PKUNZIP C:\\UP\\GAMES.ZIP *.GIF C:\\UPWORK1 >NUL",
       "PKZIP -d C:\\UP\\GAMES.ZIP B.GIF >NUL"},
      {"C:\\UP\\GAMES.ZIP", "ZIP!", "PKUNZIP C:\\UP\\GAMES.ZIP *.GIF C:\\UPWORK1 >NUL",
       "PKZIP -! -d C:\\UP\\GAMES.ZIP B.GIF >NUL"},
      {"C:\\UP\\GAMES.ARJ", "ZIP!", "ARJ e -y C:\\UP\\GAMES.ARJ *.GIF C:\\UPWORK1 >NUL",
       "ARJ d -y C:\\UP\\GAMES.ARJ B.GIF >NUL"},
      {"C:\\UP\\GAMES.LZH", "", "LHA x C:\\UP\\GAMES.LZH *.GIF C:\\UPWORK1 >NUL",
       "LHA d C:\\UP\\GAMES.LZH B.GIF >NUL"},
      {"C:\\UP\\GAMES.ARC", "", "PKUNPAK C:\\UP\\GAMES.ARC *.GIF C:\\UPWORK1 >NUL",
       "PKPAK -d C:\\UP\\GAMES.ARC B.GIF >NUL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upload + " " + c.convert_to);
    CheckerRig rig;
    FakeArchiveCensus census;
    census.members = 5;
    rig.platform.census = &census;
    rig.set_upload(c.upload, "archive");
    rig.dir.mkdir("c/JUNK");
    rig.state.ConvertTo = c.convert_to;
    // A non-empty StatusLine shows that status appends its cell rather than replacing the line.
    rig.state.StatusLine = "x";
    rig.interpreter.answer(0, [&] {
      rig.dir.write("c/UPWORK1/B.GIF", "bad");
      rig.dir.write("c/UPWORK1/A.GIF", "good");
    });
    rig.interpreter.answer(0);
    rig.interpreter.answer(1);
    // Lowering the census count inside the deletion's answer is what lets delete_from_upload see
    // fewer members afterwards.
    rig.interpreter.answer(0, [&] { census.members = 4; });
    gif(rig.c);
    const std::vector<std::string> expected = {c.extract, "GIFTEST A.GIF >NUL",
                                               "GIFTEST B.GIF >NUL", c.remove};
    EXPECT_EQ(rig.interpreter.lines, expected);
    EXPECT_EQ(records(rig.dir.read("c/JUNK/ERRORS.RPT")), 1);
    EXPECT_EQ(rig.state.StatusLine, "x" + kGreyGif);
    EXPECT_TRUE(rig.host_exists("c/UP/" + rig.state.UploadName));  // the upload goes on
  }
}

// A.GIF answers 4 and is deleted, with members going from 2 to 1. B.GIF answers 10, which counts
// as sound and resets ExitLevel to 0, so the cell is bright. That makes four commands: extract,
// test A, delete A, test B.
TEST(Gif, LastPictureSoundGivesABrightCell) {
  CheckerRig rig;
  FakeArchiveCensus census;
  census.members = 2;
  rig.platform.census = &census;
  rig.interpreter.answer(0, [&] {
    rig.dir.write("c/UPWORK1/A.GIF", "bad");
    rig.dir.write("c/UPWORK1/B.GIF", "giflite");
  });
  rig.dir.mkdir("c/JUNK");
  rig.interpreter.answer(4);
  rig.interpreter.answer(0, [&] { census.members = 1; });  // the deletion of A.GIF
  rig.interpreter.answer(10);
  gif(rig.c);
  EXPECT_EQ(rig.interpreter.lines.size(), 4u);
  EXPECT_EQ(rig.state.StatusLine, kBrightGif);
  EXPECT_EQ(rig.port.sent.find("Could Not Delete"), std::string::npos);
}

// A bad picture counts as deleted only when the archiver answered 0 and the upload holds
// fewer members afterwards. One that stays is shown and reported as such, the upload goes on
// unchanged, and the cell stays grey although the last picture was sound.
TEST(Gif, BadPictureThatStaysInTheUploadIsNotShownAsDeleted) {
  struct Case {
    const char* name;
    std::optional<int> delete_code;
    std::optional<size_t> members_after;
  };
  // Each case fails one condition in delete_from_upload: a non-zero code, no code, an unchanged
  // count, or no count afterwards. Each one sets bad_picture_kept, so the cell is grey although
  // B.GIF answered 0. Two records are written: the Deleting one and the Could Not Delete one.
  const Case cases[] = {
      {"archiver failed", 2, 2},
      {"no program ran", std::nullopt, 2},
      {"archiver answered 0, picture still there", 0, 2},
      {"upload no longer an archive", 0, std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CheckerRig rig;
    FakeArchiveCensus census;
    census.members = 2;
    rig.platform.census = &census;
    rig.dir.mkdir("c/JUNK");
    rig.interpreter.answer(0, [&] {
      rig.dir.write("c/UPWORK1/A.GIF", "bad");
      rig.dir.write("c/UPWORK1/B.GIF", "good");
    });
    rig.interpreter.answer(4);
    // The side effect sets the count that the census gives when delete_from_upload counts again.
    rig.interpreter.answer(
        FakeCommandInterpreter::Answer{k.delete_code, [&] { census.members = k.members_after; }});
    rig.interpreter.answer(0);
    gif(rig.c);
    EXPECT_EQ(rig.interpreter.lines.size(), 4u);  // B.GIF is still tested
    EXPECT_EQ(rig.state.StatusLine, kGreyGif);
    EXPECT_TRUE(sent(rig, "GIF Integrity: \x1b[0;1;31mBAD \x1b[0;1;33m(Could Not Delete A.GIF)"));
    std::string report = rig.dir.read("c/JUNK/ERRORS.RPT");
    EXPECT_EQ(records(report), 2);
    EXPECT_NE(report.find("\r\n}GIF Integrity: ^BAD {(Could Not Delete A.GIF)\r\n"),
              std::string::npos);
    // The upload still holds the rig's default contents.
    EXPECT_EQ(rig.dir.read("c/UP/GAMES.ZIP"), "GAMES.ZIP contents");
  }
}

// Each member name fails plain_word: blanks and '>' in the first, wildcards in the second, a
// leading '-' in the third, and '@' in the fourth. PIC00000.GIF already exists, so the candidate
// for n = 0 is skipped and the picture becomes PIC00001.GIF. The deletion names the list file
// behind the archiver's marker, '@' or ARJ's '!'. NulSuffix is empty, so the commands end without
// it.
TEST(Gif, PictureNamesThatAreNotOneWordNeverReachACommandLine) {
  struct Case {
    std::string upload, member, remove;
  };
  const Case cases[] = {
      {"C:\\UP\\GAMES.ZIP", "A >C:DOOR.SYS B.GIF",
       "PKZIP -d C:\\UP\\GAMES.ZIP @C:\\UPWORK1\\GIFDEL.LST"},
      {"C:\\UP\\GAMES.ARC", "A*?.GIF", "PKPAK -d C:\\UP\\GAMES.ARC @C:\\UPWORK1\\GIFDEL.LST"},
      {"C:\\UP\\GAMES.ARJ", "-r.gif", "ARJ d -y C:\\UP\\GAMES.ARJ !C:\\UPWORK1\\GIFDEL.LST"},
      {"C:\\UP\\GAMES.ZIP", "@LIST.GIF", "PKZIP -d C:\\UP\\GAMES.ZIP @C:\\UPWORK1\\GIFDEL.LST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    CheckerRig rig;
    rig.set_upload(c.upload, "archive");
    rig.dir.mkdir("c/JUNK");
    rig.state.NulSuffix = "";
    rig.interpreter.answer(0, [&] {
      rig.dir.write("c/UPWORK1/" + c.member, "bad");
      rig.dir.write("c/UPWORK1/PIC00000.GIF", "an unpacked picture of that name");
    });
    rig.interpreter.answer(1);  // the member
    // At deletion time the list holds the original name and CR LF. It is removed afterwards, as
    // the check below confirms.
    rig.interpreter.answer(
        0, [&] { EXPECT_EQ(rig.dir.read("c/UPWORK1/GIFDEL.LST"), c.member + "\r\n"); });
    rig.interpreter.answer(0);  // PIC00000.GIF
    gif(rig.c);
    ASSERT_EQ(rig.interpreter.lines.size(), 4u);
    // Directory order: the hostile name sorts before PIC00000.GIF in each case.
    EXPECT_EQ(rig.interpreter.lines[1], "GIFTEST PIC00001.GIF");
    EXPECT_EQ(rig.interpreter.lines[2], c.remove);
    EXPECT_EQ(rig.interpreter.lines[3], "GIFTEST PIC00000.GIF");
    EXPECT_FALSE(rig.host_exists("c/UPWORK1/GIFDEL.LST"));
    // The report keeps the original name, since shown() changes only control characters and
    // trailing blanks.
    EXPECT_NE(rig.dir.read("c/JUNK/ERRORS.RPT").find("(Deleting " + c.member + ")"),
              std::string::npos);
  }
}

// ESC and '[' are not plain characters, so the file is renamed to PIC00000.GIF for GIFTEST.
// shown() turns the ESC into '?' before the name is sent.
TEST(Gif, ControlCharactersInANameAreNotSentToTheCaller) {
  CheckerRig rig;
  rig.interpreter.answer(0, [&] { rig.dir.write("c/UPWORK1/A\x1b[2J.GIF", "x"); });
  rig.interpreter.answer(0);
  gif(rig.c);
  EXPECT_TRUE(sent(rig, "\x1b[0;1;37mA?[2J.GIF"));
  EXPECT_EQ(rig.interpreter.lines.back(), "GIFTEST PIC00000.GIF >NUL");
}

// The deletion's answer writes text over cell (2, 1), as LHA does. The check expects the screen's
// own character there again, so the window is redrawn after the deletion.
TEST(Gif, LhaScreenIsRedrawnAroundTheDeletion) {
  CheckerRig rig;
  rig.set_upload("C:\\UP\\GAMES.LZH", "lzh");
  rig.dir.mkdir("c/JUNK");
  rig.state.StatusLine = "x";
  rig.interpreter.answer(0, [&] { rig.dir.write("c/UPWORK1/A.GIF", "bad"); });
  rig.interpreter.answer(1);
  rig.interpreter.answer(0, [&] {
    rig.screen.set_cursor(2, 1);
    rig.screen.write("LHA output");
  });
  gif(rig.c);
  EXPECT_EQ(rig.interpreter.lines.back(), "LHA d C:\\UP\\GAMES.LZH A.GIF >NUL");
  EXPECT_EQ(static_cast<uint8_t>(rig.screen.cell(2, 1).ch), 0xC9);
}

}  // namespace
}  // namespace upsift
