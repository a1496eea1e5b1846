// RECOM against unzip and zip, SCAN against the real clamscan with a signature database
// written here, and the GIFTEST/TDCHECK argument translation.
#include <gtest/gtest.h>

#include "codecs/zip_directory.h"
#include "platform/host/run_time_error.h"
#include "platform/stand_ins/stand_in_programs.h"
#include "platform/stand_ins/stand_in_test_support.h"
#include "platform/stand_ins/test_archive_writers.h"

namespace upsift::testing {
namespace {

class RecomTest : public StandInTest {
 protected:
  void SetUp() override {
    write("WORK/ONE.TXT", "one");
    mkdir(host("UP").c_str(), 0755);
    // zip runs inside WORK, so the archive stores the member as ONE.TXT with no directory part.
    // Each later change to the comment must leave this member readable.
    ASSERT_EQ(tool({"zip", "-q", host("UP/A.ZIP"), "ONE.TXT"}, "WORK").exit_code, 0);
  }
  // The archive is checked twice, by unzip's quiet test and by zip -T, so a rewritten end record
  // must satisfy both host tools.
  void expect_valid() {
    EXPECT_EQ(tool({"unzip", "-tqq", host("UP/A.ZIP")}).exit_code, 0);
    EXPECT_EQ(tool({"zip", "-T", "-q", host("UP/A.ZIP")}).exit_code, 0);
  }
};

TEST_F(RecomTest, SetsTheCommentByteForByteAndRemovesIt) {
  // Everything zip -z would change: bare LF, a line of ".", a NUL, no final line end.
  std::string comment = std::string("Line 1\nLine 2\r\n.\nA") + '\0' + "NUL\n\xC9\xCD\xBB end";
  write("COMMENT", comment);
  EXPECT_EQ(run(recom_stand_in, "-s C:\\COMMENT C:\\UP\\A.ZIP"), 0);
  // The archive ends with the comment's length and the comment itself, exactly.
  std::string length;
  // The two-byte length field, followed by the comment, must be the last bytes of the archive.
  // Here that is comment.size() + 2 bytes from the end.
  put16(length, comment.size());
  std::string archive = read("UP/A.ZIP");
  EXPECT_EQ(archive.substr(archive.size() - comment.size() - 2), length + comment);
  ProcessResult shown_by_unzip = tool({"unzip", "-z", host("UP/A.ZIP")});
  EXPECT_NE(shown_by_unzip.output.find("Line 1\nLine 2"), std::string::npos)
      << shown_by_unzip.output;
  expect_valid();

  // A comment shorter than the one stored must replace it completely, with nothing of the longer
  // comment left behind.
  write("COMMENT", "Shorter.");
  EXPECT_EQ(run(recom_stand_in, "-s C:\\COMMENT C:\\UP\\A.ZIP"), 0);
  EXPECT_EQ(read_zip_comment(host("UP/A.ZIP")), "Shorter.");
  expect_valid();

  // Without -s, RECOM stores an empty comment. Both the parsed comment and unzip's display show
  // that it is gone.
  EXPECT_EQ(run(recom_stand_in, "C:\\UP\\A.ZIP"), 0);
  EXPECT_EQ(read_zip_comment(host("UP/A.ZIP")), "");
  EXPECT_EQ(tool({"unzip", "-z", host("UP/A.ZIP")}).output.find("Shorter"), std::string::npos);
  expect_valid();
}

TEST_F(RecomTest, RefusesWhatWouldBreakTheArchive) {
  std::string before = read("UP/A.ZIP");
  // The length 30 is passed explicitly so the string ends exactly after the end record's signature
  // bytes. A comment holding that signature is refused.
  write("COMMENT", std::string("looks like an end record: PK\x05\x06", 30));
  EXPECT_NE(run(recom_stand_in, "-s C:\\COMMENT C:\\UP\\A.ZIP"), 0);
  // 70000 bytes is more than the two-byte length field can hold, which is at most 65535.
  write("COMMENT", std::string(70000, 'x'));
  EXPECT_NE(run(recom_stand_in, "-s C:\\COMMENT C:\\UP\\A.ZIP"), 0);
  EXPECT_NE(run(recom_stand_in, "-s C:\\MISSING C:\\UP\\A.ZIP"), 0);
  // None of the three refusals may touch the archive: its bytes are compared with the copy taken
  // before.
  EXPECT_EQ(read("UP/A.ZIP"), before);
  write("UP/NOT.ZIP", "plain text");
  EXPECT_NE(run(recom_stand_in, "C:\\UP\\NOT.ZIP"), 0);
  EXPECT_EQ(read("UP/NOT.ZIP"), "plain text");
}

class ScanTest : public StandInTest {
 protected:
  void SetUp() override {
    // The EICAR test string, put together here so no file of the project holds it whole.
    eicar_ = std::string("X5O!P%@AP[4\\PZX54(P^)7CC)7}$") + "EICAR-STANDARD-ANTIVIRUS-" +
             "TEST-FILE!$H+H*";
    std::string hex;
    for (unsigned char c : eicar_) {
      const char* digits = "0123456789abcdef";
      hex += digits[c >> 4];
      hex += digits[c & 15];
    }
    // Each byte of the test string is written as two lowercase hex digits, so 'X' becomes "58".
    // Target type 0 and offset * let the signature match anywhere in any file.
    write("TEST.NDB", "Upsift.Test.Signature:0:*:" + hex + "\n");
    config_.host_tools["clamscan"] = "clamscan --quiet -d " + host("TEST.NDB");
    write("WORK/CLEAN.EXE", "MZ nothing to see here");
  }
  std::string eicar_;
};

TEST_F(ScanTest, AnswersCleanVirusOrScannerFailure) {
  // Exit codes: 0 means clean, 1 means a signature was found, and 2 means the scanner itself
  // failed.
  EXPECT_EQ(run(scan_stand_in, "C:\\WORK\\CLEAN.EXE /A /NOBREAK /NOMEM /NOPAUSE /SUB"), 0);
  EXPECT_EQ(run(scan_stand_in, "*.* /a /nobreak /nomem /nopause /sub"), 0);
  mkdir(host("WORK/DEEP").c_str(), 0755);
  write("WORK/DEEP/INNER.COM", eicar_);
  // With /sub the scan reaches the file below the directory scanned.
  EXPECT_EQ(run(scan_stand_in, "*.* /a /nobreak /nomem /nopause /sub"), 1) << "found below";
  EXPECT_EQ(run(scan_stand_in, "C:\\WORK\\DEEP\\INNER.COM /A /NOBREAK /NOMEM /NOPAUSE /SUB"), 1);

  write("TEST.NDB", "this is not a signature\n");
  // An unreadable database, a missing database and a missing file all count as scanner failure,
  // not as a clean result.
  EXPECT_EQ(run(scan_stand_in, "C:\\WORK\\CLEAN.EXE /A"), 2) << "broken database";
  config_.host_tools["clamscan"] = "clamscan -d " + host("MISSING.NDB");
  EXPECT_EQ(run(scan_stand_in, "C:\\WORK\\CLEAN.EXE /A"), 2) << "missing database";
  EXPECT_EQ(run(scan_stand_in, "C:\\WORK\\NOSUCH.EXE /A"), 2) << "missing file";
}

TEST_F(ScanTest, AMissingScannerIsAMissingProgram) {
  // A scanner that cannot be started raises RunTimeError instead of returning an exit code.
  config_.host_tools["clamscan"] = host("NO/clamscan");
  EXPECT_THROW(run(scan_stand_in, "*.* /a"), RunTimeError);
}

class CheckerStandInTest : public StandInTest {};

TEST_F(CheckerStandInTest, PathsBecomeHostPathsAndExitCodesPassThrough) {
  mkdir(host("UP").c_str(), 0755);
  // With echo as the checker, `shown` receives the translated argument line.
  config_.host_tools["upsift-giftest"] = "echo";
  config_.host_tools["upsift-tdcheck"] = "echo";
  EXPECT_EQ(run(giftest_stand_in, "/B:2 /R:0 /F:C:\\UP\\DESC.TXT C:\\UP\\PIC.GIF"), 0);
  // The host's bound on the pixels comes first, from [tools] gif_max_pixels.
  EXPECT_EQ(shown, "--max-pixels=67108864 /B:2 /R:0 /F:" + host("UP/DESC.TXT") + " " +
                       host("UP/PIC.GIF") + "\n");
  shown.clear();
  // A wildcard that is not a path is passed through unchanged.
  EXPECT_EQ(run(tdcheck_stand_in, "*.TD0"), 0);
  EXPECT_EQ(shown, "*.TD0\n");
  config_.host_tools["upsift-giftest"] = "false";
  EXPECT_EQ(run(giftest_stand_in, "PIC.GIF"), 1);
  config_.host_tools["upsift-tdcheck"] = host("NO/upsift-tdcheck");
  EXPECT_THROW(run(tdcheck_stand_in, "*.TD0"), RunTimeError);
}

TEST_F(CheckerStandInTest, TheCheckerBesideTheProgramIsPreferred) {
  std::vector<std::string> command = own_checker_command(config_, "upsift-giftest");
  ASSERT_EQ(command.size(), 1u);
  std::string beside = std::string(UPSIFT_BINARY_DIR) + "/upsift-giftest";
  // The expected value is computed the same way: the checker in UPSIFT_BINARY_DIR if it is
  // executable, otherwise the bare name.
  EXPECT_EQ(command[0], access(beside.c_str(), X_OK) == 0 ? beside : "upsift-giftest");
}

}  // namespace
}  // namespace upsift::testing
