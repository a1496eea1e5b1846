// upsift --check on a temporary board: what it finds, what it tells the sysop to do, and
// its exit code. The Linux tools are the machine's own; their version answers are faked.
#include "doctor/doctor.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>

#include "base/temp_dir_for_test.h"

namespace upsift {
namespace {

// Fake runner: it starts nothing, records each argv, and answers every call as started with the
// same two-line output. The version line "This is Tool 9.87 (test build)" therefore stands for
// whichever Linux tool was asked.
class VersionRunner : public ProcessRunner {
 public:
  // The options are ignored, so every call succeeds in the same way whatever is run.
  ProcessResult run(const std::vector<std::string>& argv, const ProcessOptions&) override {
    calls.push_back(argv);
    ProcessResult result;
    result.started = true;
    result.output = "Copyright (c) 1990-2008\nThis is Tool 9.87 (test build)\n";
    return result;
  }
  // Each argv in call order. ASysopsOwnProgramIsFoundButNeverRun reads it to show that the sysop's
  // own program was never run.
  std::vector<std::vector<std::string>> calls;
};

// A sound one-node board: KORVANE.INI in C:\KORVANE, the drop file's directory, the junk
// directory, uploads, and a ClamAV database of one signature.
class DoctorTest : public ::testing::Test {
 protected:
  // Only drive C is mapped, to tmp/c. So E: and D: in the failure cases are unmapped, and a host
  // path outside tmp/c lies on no drive. "clamav" holds one signature and "empty" holds none, for
  // the ClamAV test.
  DoctorTest() {
    for (const char* dir : {"c/KORVANE", "c/BBS", "c/JUNK", "c/UP", "clamav", "empty"}) {
      tmp.mkdir(dir);
    }
    // The file only has to hold one signature so the database is not empty; its content is not
    // checked here.
    tmp.write("clamav/test.hdb", "fe01ce2a7fbac8fafaed7c982a04e229:4:Test.Signature\n");
    config.drives = {{'C', tmp / "c"}};
    config.source = "upsift.toml";
    // Each test edits these sound keys before calling check(). Being a std::map, they are written
    // in sorted key order.
    keys = {{"BBS NAME", "Test Board"},
            {"NODES", "1"},
            {"NODE1", "C:\\BBS\\DOOR.SYS"},
            {"SKIP TEST LEVEL", "65535"},
            {"JUNK DIRECTORY", "C:\\JUNK"},
            {"BAD FILES", "MOVE"},
            {"VIRUS TESTER", "SCAN"},
            {"OLD FILE DATE", "01/80"},
            {"TEST GIF", "NO"},
            {"CONVERT ARCHIVE TO", "NONE"}};
  }

  // Writes KORVANE.INI from `keys` (plus `extra` lines) and runs the doctor.
  std::vector<Finding> check(const std::string& extra = "") {
    std::string ini = "REM a comment = not a key\r\n";
    for (const auto& [key, value] : keys) ini += key + "=" + value + "\r\n";
    tmp.write("c/KORVANE/KORVANE.INI", ini + extra);
    // The DOS file system is rebuilt from config.drives on every call, so drive changes a test
    // makes before check() take effect.
    auto files = make_posix_dos_file_system(config.drives);
    // Only KORVANE has a value, taken from the korvane field, so KorvaneIniNotFound can clear or
    // redirect it. Every other variable reads as unset.
    auto environment = [this](const std::string& name) {
      return name == "KORVANE" ? korvane : std::string();
    };
    // With ini_path empty, KORVANE.INI is found through the KORVANE variable, and the signatures
    // are looked for in tmp/clamav rather than the system default.
    DoctorInputs in{config, *files, runner, environment, "", upload_dirs, tmp / "clamav"};
    return check_board(in);
  }

  // All findings as the sysop reads them, one a line, printed when an expectation fails.
  static std::string text(const std::vector<Finding>& findings) {
    std::string all;
    for (const Finding& f : findings) all += finding_line(f) + "\n";
    return all;
  }

  // True when some finding of this kind contains part; an empty part matches any finding of that
  // kind.
  static bool says(const std::vector<Finding>& findings, Finding::Kind kind,
                   const std::string& part) {
    for (const Finding& f : findings) {
      if (f.kind == kind && f.text.find(part) != std::string::npos) return true;
    }
    return false;
  }

  TempDirForTest tmp;
  HostConfig config;
  VersionRunner runner;
  std::map<std::string, std::string> keys;
  std::string korvane = "C:\\KORVANE\\KORVANE.INI";
  std::vector<std::string> upload_dirs;
};

TEST_F(DoctorTest, ASoundBoardHasNothingToFix) {
  // The same directory is named once as a host path and once as a DOS path, and both must pass.
  upload_dirs = {tmp / "c/UP", "C:\\UP"};
  std::vector<Finding> findings = check();
  // Exit code 0 requires that no finding is a kFix.
  EXPECT_EQ(check_exit_code(findings), 0) << text(findings);
  for (const char* part :
       {"KORVANE.INI C:\\KORVANE\\KORVANE.INI", "node 1: drop file C:\\BBS\\DOOR.SYS",
        "SKIP TEST LEVEL=65535", "junk directory C:\\JUNK", "work drive C:\\",
        "upload directory C:\\UP", "PKUNZIP runs unzip", "ARJ runs arj", "LHA runs lhasa",
        "PKUNPAK runs nomarch", "PKPAK runs arc", "SCAN runs clamscan",
        "This is Tool 9.87 (test build)", "ClamAV signatures in"}) {
    EXPECT_TRUE(says(findings, Finding::Kind::kOk, part)) << part << "\n" << text(findings);
  }
  // Only the programs the settings use: TEST GIF=NO, no TEST TD0, no ZIP comments.
  EXPECT_FALSE(says(findings, Finding::Kind::kOk, "GIFTEST")) << text(findings);
  EXPECT_FALSE(says(findings, Finding::Kind::kOk, "TDCHECK")) << text(findings);
}

// Each case starts from the sound keys and applies its changes. It must then give exit code 1 and
// a kFix containing its text.
TEST_F(DoctorTest, EachThingARunNeedsIsNamedWithWhatToDo) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> changes;  // "" as value: the key is dropped
    std::string fix;
  } cases[] = {
      {"no skip level",
       {{"SKIP TEST LEVEL", ""}},
       "SKIP TEST LEVEL= is missing: every remote caller is skipped"},
      {"skip level 0", {{"SKIP TEST LEVEL", "0"}}, "SKIP TEST LEVEL= is 0"},
      {"no virus tester", {{"VIRUS TESTER", ""}}, "VIRUS TESTER= is empty"},
      {"junk missing",
       {{"JUNK DIRECTORY", "C:\\NOJUNK"}},
       "junk directory C:\\NOJUNK (" + (tmp / "c") + "/NOJUNK) does not exist: mkdir -p"},
      {"junk on an unmapped drive",
       {{"JUNK DIRECTORY", "E:\\JUNK"}},
       "junk directory E:\\JUNK: drive E: is not mapped: add E = "},
      {"no junk key", {{"JUNK DIRECTORY", ""}}, "JUNK DIRECTORY= is missing"},
      {"work drive unmapped",
       {{"UPSIFT WORK DRIVE", "D"}},
       "work drive D:\\: drive D: is not mapped"},
      {"second node without drop file", {{"NODES", "2"}}, "NODE2= is missing"},
      {"drop directory missing",
       {{"NODE1", "C:\\NOWHERE\\DOOR.SYS"}},
       "node 1: the directory of drop file C:\\NOWHERE\\DOOR.SYS"},
      {"unknown drop file", {{"NODE1", "C:\\BBS\\DROP.TXT"}}, "DROP.TXT is no drop file"},
      {"drop file outside every drive",
       {{"NODE1", "/nonexistent/upsift/DOOR.SYS"}},
       "lies on no drive"},
      {"no nodes", {{"NODES", ""}}, "NODES= is missing"},
      {"no board name", {{"BBS NAME", ""}}, "BBS NAME= is missing"},
      {"bad age limit", {{"OLD FILE DATE", "1980"}}, "OLD FILE DATE=1980 is not MM/YY"},
      {"own scanner missing", {{"VIRUS TESTER", "MYSCAN /NOMEM"}}, "MYSCAN is not found"},
      {"GIFTEST's checker missing", {{"TEST GIF", "YES"}}, ""},
  };
  // This missing tool path is set for every case, but only the last case turns TEST GIF on.
  // ASoundBoardHasNothingToFix shows that with TEST GIF=NO, GIFTEST gets no ok finding.
  config.host_tools["upsift-giftest"] = "/nonexistent/upsift-giftest";
  cases[std::size(cases) - 1].fix =
      "GIFTEST: the Linux tool /nonexistent/upsift-giftest is not "
      "installed: apt install upsift";
  // The sound keys are restored before each case so that one case's changes do not carry into the
  // next.
  const auto sound = keys;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keys = sound;
    for (const auto& [key, value] : c.changes) {
      // An empty value removes the key rather than setting it empty; this is what triggers the "is
      // missing" findings.
      if (value.empty()) {
        keys.erase(key);
      } else {
        keys[key] = value;
      }
    }
    std::vector<Finding> findings = check();
    EXPECT_EQ(check_exit_code(findings), 1);
    EXPECT_TRUE(says(findings, Finding::Kind::kFix, c.fix)) << text(findings);
  }
}

// The clamscan command is swapped three times through config.host_tools. A --database in the
// command replaces the clamav_dir passed in check().
TEST_F(DoctorTest, ClamAvWithoutSignaturesOrWithoutTheTool) {
  std::vector<Finding> findings;
  config.host_tools["clamscan"] = "clamscan --database=" + (tmp / "empty");
  findings = check();
  EXPECT_TRUE(says(findings, Finding::Kind::kFix,
                   "no ClamAV signatures in " + (tmp / "empty") + ": every scan fails"))
      << text(findings);
  // The fix for an empty database must also say how to fetch signatures.
  EXPECT_NE(text(findings).find("run freshclam"), std::string::npos);

  // A tool path that does not exist is named with the package to install.
  config.host_tools["clamscan"] = "/nonexistent/clamscan";
  findings = check();
  EXPECT_TRUE(
      says(findings, Finding::Kind::kFix,
           "SCAN: the Linux tool /nonexistent/clamscan is not installed: apt install clamav"))
      << text(findings);

  // --database may name a single signature file instead of a directory.
  config.host_tools["clamscan"] = "clamscan --database=" + (tmp / "clamav/test.hdb");
  findings = check();
  EXPECT_TRUE(says(findings, Finding::Kind::kOk, "ClamAV signatures in")) << text(findings);
}

// Each node gets its own number in the batch file name: dupes.bat becomes DUPES1.BAT and
// DUPES2.BAT under C:\KORVANE\UPSIFT. Only DUPES1.BAT is written, and node 2's missing file is
// expected only as a note.
TEST_F(DoctorTest, EachNodesDuplicateCheckBatchFile) {
  keys["NODES"] = "2";
  keys["NODE2"] = "C:\\BBS\\DOOR2.SYS";
  keys["DUPE CHECK BATCH FILE"] = "dupes.bat";
  tmp.write("c/KORVANE/UPSIFT/DUPES1.BAT", "@ECHO OFF\r\n");
  std::vector<Finding> findings = check();
  EXPECT_TRUE(
      says(findings, Finding::Kind::kOk, "node 1: duplicate check C:\\KORVANE\\UPSIFT\\DUPES1.BAT"))
      << text(findings);
  EXPECT_TRUE(says(findings, Finding::Kind::kNote,
                   "node 2: DUPE CHECK BATCH FILE=dupes.bat: C:\\KORVANE\\UPSIFT\\DUPES2.BAT"))
      << text(findings);
}

TEST_F(DoctorTest, ASysopsOwnProgramIsFoundButNeverRun) {
  // config.programs puts a host command in place of SCAN. It is found and reported ok, but
  // runner.calls must show it was never run. No ClamAV finding appears, since clamscan no longer
  // backs SCAN.
  config.programs["SCAN"] = "/bin/echo --quiet";
  std::vector<Finding> findings = check();
  EXPECT_TRUE(says(findings, Finding::Kind::kOk, "SCAN runs /bin/echo")) << text(findings);
  for (const auto& argv : runner.calls) EXPECT_NE(argv.front(), "/bin/echo");
  EXPECT_FALSE(says(findings, Finding::Kind::kOk, "ClamAV")) << text(findings);
}

TEST_F(DoctorTest, UnknownKeysAreNamedWithTheirLine) {
  std::vector<Finding> findings = check("COLOUR=YES\r\nBAD FILES =MOVE\r\nNODE1 BAUD=38400\r\n");
  // Unknown keys are only notes, so the exit code stays 0.
  EXPECT_EQ(check_exit_code(findings), 0) << text(findings);
  EXPECT_TRUE(says(findings, Finding::Kind::kNote,
                   "KORVANE.INI line 12: unknown key \"COLOUR=\": nothing reads it"))
      << text(findings);
  EXPECT_TRUE(says(findings, Finding::Kind::kNote,
                   "line 13: unknown key \"BAD FILES =\": a blank before = is part of the key"))
      << text(findings);
  // The test expects no note for NODE1 BAUD=.
  EXPECT_FALSE(says(findings, Finding::Kind::kNote, "BAUD")) << text(findings);
}

TEST_F(DoctorTest, KorvaneIniNotFound) {
  struct Case {
    std::string korvane, fix;
  } cases[] = {
      {"", "KORVANE.INI is not named: set KORVANE="},
      {"C:\\KORVANE\\NONE.INI", "cannot be read"},
      {"/nonexistent/upsift/KORVANE.INI", "lies on no drive"},
  };
  for (const Case& c : cases) {
    // Covers three cases: KORVANE unset, KORVANE naming a missing file on a mapped drive, and a
    // host path outside every drive.
    korvane = c.korvane;
    std::vector<Finding> findings = check();
    EXPECT_EQ(check_exit_code(findings), 1);
    EXPECT_TRUE(says(findings, Finding::Kind::kFix, c.fix)) << text(findings);
  }
}

TEST_F(DoctorTest, UploadDirectories) {
  // The missing directory under tmp/c is reported by its DOS name. The path outside every drive is
  // reported as given.
  upload_dirs = {tmp / "c/NOUP", "/nonexistent/upsift/up"};
  std::vector<Finding> findings = check();
  EXPECT_EQ(check_exit_code(findings), 1);
  EXPECT_TRUE(says(findings, Finding::Kind::kFix, "upload directory C:\\NOUP")) << text(findings);
  EXPECT_TRUE(says(findings, Finding::Kind::kFix,
                   "upload directory /nonexistent/upsift/up lies "
                   "on no drive"))
      << text(findings);
}

TEST_F(DoctorTest, UnwritableJunkDirectory) {
  // Root ignores the permission bits, so the junk directory would still be writable.
  if (geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
  // Read and search rights without write. They are restored right after check(), before any
  // expectation, so the temporary directory can still be removed.
  std::filesystem::permissions(
      tmp / "c/JUNK", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  std::vector<Finding> findings = check();
  std::filesystem::permissions(tmp / "c/JUNK", std::filesystem::perms::owner_all);
  EXPECT_TRUE(says(findings, Finding::Kind::kFix, "junk directory C:\\JUNK")) << text(findings);
  EXPECT_TRUE(says(findings, Finding::Kind::kFix, "is not writable for this user"))
      << text(findings);
}

}  // namespace
}  // namespace upsift
