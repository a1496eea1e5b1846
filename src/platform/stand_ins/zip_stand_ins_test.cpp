// PKUNZIP and PKZIP against the real unzip and zip, in a temporary drive.
#include <gtest/gtest.h>

#include "codecs/zip_directory.h"
#include "platform/stand_ins/stand_in_programs.h"
#include "platform/stand_ins/stand_in_test_support.h"
#include "platform/stand_ins/test_archive_writers.h"

namespace upsift::testing {
namespace {

class ZipStandInTest : public StandInTest {
 protected:
  // WORK/A.ZIP holding pic.gif, sub/OTHER.GIF, NOTE.TXT, FILE_ID.DIZ.
  void make_sample(const std::string& name = "WORK/A.ZIP") {
    // The sample mixes name cases and has one member under sub/, which extraction flattens.
    write(name, test_zip({{"pic.gif", "GIF89a one"},
                          {"sub/OTHER.GIF", "GIF89a two"},
                          {"NOTE.TXT", "note"},
                          {"FILE_ID.DIZ", "A sample"}}));
  }
  std::vector<std::string> members(const std::string& name) {
    // An archive the reader cannot read becomes the single name "unreadable", so a comparison
    // fails with a visible value instead of an empty list.
    return read_zip_member_names(host(name)).value_or(std::vector<std::string>{"unreadable"});
  }
};

TEST_F(ZipStandInTest, TestOfAWildcardFailsWhenAnyMatchFailsOrNothingMatches) {
  // WORK is still empty, so the pattern matches nothing and the test run fails.
  EXPECT_NE(run(pkunzip_stand_in, "-t *.ZIP"), 0) << "no match";
  make_sample("WORK/ONE.ZIP");
  // two.zip is lower case but still matches *.ZIP, because matching ignores case.
  make_sample("WORK/two.zip");
  EXPECT_EQ(run(pkunzip_stand_in, "-t *.ZIP"), 0);
  // One archive that fails the test makes the whole wildcard run fail, even though the other two
  // pass.
  write("WORK/THREE.ZIP", "garbage");
  EXPECT_NE(run(pkunzip_stand_in, "-t *.ZIP"), 0);
}

TEST_F(ZipStandInTest, ArchiveNamesAreNeverWildcardsToUnzip) {
  // unzip would open X1.ZIP for "X[1].ZIP" when both exist.
  make_sample("WORK/X1.ZIP");
  // X[1].ZIP is not an archive. If the brackets were read as a set, unzip would test the valid
  // X1.ZIP and pass.
  write("WORK/X[1].ZIP", "not an archive");
  EXPECT_NE(run(pkunzip_stand_in, "-t X[1].ZIP"), 0);
}

TEST_F(ZipStandInTest, ExtractMatchesDosWildcardsWithoutCaseAndDropsPaths) {
  make_sample();
  // The file already on disk is upper case, and the listing below keeps its name, so extraction
  // overwrites it in place.
  write("WORK/PIC.GIF", "old contents");
  EXPECT_EQ(run(pkunzip_stand_in, "-o C:\\WORK\\A.ZIP *.GIF"), 0);
  // unzip's -j drops the sub/ path, so OTHER.GIF lands directly in WORK.
  EXPECT_EQ(names_in("WORK"), (std::vector<std::string>{"A.ZIP", "OTHER.GIF", "PIC.GIF"}));
  EXPECT_EQ(read("WORK/PIC.GIF"), "GIF89a one") << "an existing file is replaced";
  EXPECT_EQ(read("WORK/OTHER.GIF"), "GIF89a two");
  EXPECT_NE(run(pkunzip_stand_in, "-o C:\\WORK\\A.ZIP *.ARJ"), 0) << "no member matches";
}

TEST_F(ZipStandInTest, ExtractIntoANamedDirectoryAndByNames) {
  make_sample();
  mkdir(host("OUT").c_str(), 0755);
  // The last word, a drive path, is taken as the directory to extract into.
  EXPECT_EQ(run(pkunzip_stand_in, "A.ZIP *.GIF C:\\OUT"), 0);
  EXPECT_EQ(names_in("OUT"), (std::vector<std::string>{"OTHER.GIF", "pic.gif"}));
  // A target directory that does not exist fails the run, and nothing spills into WORK instead.
  EXPECT_NE(run(pkunzip_stand_in, "A.ZIP *.GIF C:\\NOSUCH\\DIR"), 0);
  EXPECT_EQ(names_in("WORK"), std::vector<std::string>{"A.ZIP"});
  // The run succeeds although DESC.SDI names no member, since FILE_ID.DIZ did land. An unmatched
  // name alone is not damage. The double space is also accepted.
  EXPECT_EQ(run(pkunzip_stand_in, "A.ZIP FILE_ID.DIZ  DESC.SDI"), 0);
  EXPECT_EQ(read("WORK/FILE_ID.DIZ"), "A sample");
  EXPECT_EQ(run(pkunzip_stand_in, "-o A.ZIP *.*"), 0);
  EXPECT_EQ(names_in("WORK"),
            (std::vector<std::string>{"A.ZIP", "FILE_ID.DIZ", "NOTE.TXT", "OTHER.GIF", "pic.gif"}));
}

TEST_F(ZipStandInTest, ListAgainstAListFile) {
  make_sample();
  // The list file has CRLF line ends and lower-case names. note.txt matches NOTE.TXT, so the
  // listing passes, while the list that names only a missing member fails.
  write("ADS", "bbsad.txt\r\nnote.txt\r\n");
  write("NOADS", "BBSAD.TXT\r\n");
  EXPECT_EQ(run(pkzip_stand_in, "-v C:\\WORK\\A.ZIP @C:\\ADS"), 0);
  EXPECT_NE(run(pkzip_stand_in, "-v C:\\WORK\\A.ZIP @C:\\NOADS"), 0);
  // A list file that does not exist fails the run.
  EXPECT_NE(run(pkzip_stand_in, "-v C:\\WORK\\A.ZIP @C:\\MISSING"), 0);
}

TEST_F(ZipStandInTest, DeleteByListFileAndByName) {
  make_sample();
  // A list can mix a plain name with a wildcard. Both NOTE.TXT and FILE_ID.DIZ go.
  write("ADS", "note.txt\r\n*.DIZ\r\n");
  run(pkzip_stand_in, "-d C:\\WORK\\A.ZIP @C:\\ADS");
  EXPECT_EQ(members("WORK/A.ZIP"), (std::vector<std::string>{"pic.gif", "sub/OTHER.GIF"}));
  // PIC.GIF removes the member stored as pic.gif, matched without case.
  run(pkzip_stand_in, "-! -d C:\\WORK\\A.ZIP PIC.GIF");
  EXPECT_EQ(members("WORK/A.ZIP"), (std::vector<std::string>{"sub/OTHER.GIF"}));
  EXPECT_NE(run(pkzip_stand_in, "-d C:\\WORK\\A.ZIP NOTHERE.GIF"), 0);
  // After the deletes the archive must still pass unzip's own test.
  EXPECT_EQ(tool({"unzip", "-tqq", host("WORK/A.ZIP")}).exit_code, 0);
}

TEST_F(ZipStandInTest, CreatePacksThePlainFilesOfTheCurrentDirectory) {
  write("WORK/ONE.TXT", "one");
  // A name starting with "-" must still be packed as a file and not read as an option.
  write("WORK/-R.GIF", "dash");
  write("WORK/.hidden", "hidden");
  write("SECRET", "outside");
  symlink(host("SECRET").c_str(), host("WORK/LINK.TXT").c_str());
  mkdir(host("WORK/SUB").c_str(), 0755);
  write("WORK/SUB/DEEP.TXT", "deep");
  EXPECT_EQ(run(pkzip_stand_in, "-a NEW.ZIP"), 0);
  EXPECT_EQ(tool({"unzip", "-tqq", host("WORK/NEW.ZIP")}).exit_code, 0);
  // Only plain files make it in: the dot file, the symbolic link and the subdirectory with its
  // contents are all left out.
  EXPECT_EQ(members("WORK/NEW.ZIP"), (std::vector<std::string>{"-R.GIF", "ONE.TXT"}));

  mkdir(host("EMPTY").c_str(), 0755);
  files_->change_dir("\\EMPTY");
  // A directory with nothing to pack fails, and no archive file is left behind.
  EXPECT_NE(run(pkzip_stand_in, "-! EMPTY.ZIP"), 0);
  EXPECT_FALSE(exists("EMPTY/EMPTY.ZIP"));
}

TEST_F(ZipStandInTest, ExtractionOverTheLimitKeepsNothing) {
  // With a 1 MB limit, BIG.ZIP's two 700 KiB members (1400 KiB in all) exceed it, while FITS.ZIP's
  // single 700 KiB member fits.
  config_.extract_limit_mb = 1;
  std::string big(700 * 1024, 'A');
  write("WORK/BIG.ZIP", test_zip({{"ONE.DAT", big}, {"TWO.DAT", big}}));
  write("WORK/FITS.ZIP", test_zip({{"ONE.DAT", big}}));
  // One member past the limit is stopped while unzip writes it.
  write("WORK/HUGE.ZIP", test_zip({{"HUGE.DAT", std::string(1536 * 1024, 'B')}}));
  EXPECT_NE(run(pkunzip_stand_in, "-o BIG.ZIP *.*"), 0);
  EXPECT_NE(run(pkunzip_stand_in, "-o HUGE.ZIP *.*"), 0);
  // The failed extractions leave no member files in WORK, not even those written before the limit
  // was hit.
  EXPECT_EQ(names_in("WORK"), (std::vector<std::string>{"BIG.ZIP", "FITS.ZIP", "HUGE.ZIP"}));
  EXPECT_EQ(run(pkunzip_stand_in, "-o FITS.ZIP *.*"), 0);
}

}  // namespace
}  // namespace upsift::testing
