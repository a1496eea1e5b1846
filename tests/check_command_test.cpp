// upsift --check, the built program, on the sample board of examples/ (its upsift.toml and
// KORVANE.INI as shipped, /srv/bbs moved to a temporary directory, a ClamAV database of one
// signature) and on that board broken the ways a new sysop breaks it.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/temp_dir_for_test.h"
#include "program_run.h"

namespace upsift::whole_run {
namespace {

// The sample board is read straight from the source tree's examples directory, so these tests
// follow whatever upsift.toml and KORVANE.INI ship there.
const std::string kExamples = std::string(UPSIFT_SOURCE_DIR) + "/examples";

// Returns the whole file as raw bytes. A file that cannot be opened yields an empty string, and
// replace_once then throws on it.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces only the first occurrence. Throwing when the text is absent makes a test fail loudly
// once the shipped sample changes, instead of quietly checking a configuration it never edited.
void replace_once(std::string& text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("the sample no longer holds " + from);
  text.replace(at, from.size(), to);
}

// Builds a temporary board that the sample's drive C maps onto. The junk directory is deliberately
// left out so each test decides whether it exists.
class CheckCommandTest : public ::testing::Test {
 protected:
  CheckCommandTest() {
    for (const char* dir : {"korvane", "uploads", "node1", "node2", "node3", "clamav", "empty"}) {
      tmp.mkdir(dir);
    }
    // A one-line hash database in clamscan's hash:size:name form, so the scanner finds exactly one
    // signature without a downloaded database.
    tmp.write("clamav/sample.hdb", "fe01ce2a7fbac8fafaed7c982a04e229:4:Sample.Signature\n");
    ini = read_file(kExamples + "/KORVANE.INI");
    toml = read_file(kExamples + "/upsift.toml");
    replace_once(toml, "C = \"/srv/bbs\"", "C = \"" + tmp.path() + "\"");
  }

  // Writes both files afresh on each call, so a test may edit ini or toml before calling. The
  // clamscan command goes directly under the [tools.host] header and names the given database
  // directory.
  ProgramRunResult check(const std::string& clamav_dir) {
    std::string config = toml;
    replace_once(config, "[tools.host]\n",
                 "[tools.host]\nclamscan = \"clamscan --database=" + clamav_dir + "\"\n");
    tmp.write("upsift.toml", config);
    tmp.write("korvane/KORVANE.INI", ini);
    ProgramRunOptions options;
    options.argv = {std::string(UPSIFT_BINARY_DIR) + "/upsift", "--check", tmp / "uploads"};
    // Only PATH is passed through from the test's environment, so unzip and clamscan are found.
    // The two variables point the program at the temporary configuration and INI.
    options.env = {"PATH=" + test_env("PATH"), "UPSIFT_CONFIG=" + (tmp / "upsift.toml"),
                   "KORVANE=" + (tmp / "korvane/KORVANE.INI")};
    options.cwd = tmp.path();
    options.time_limit = 60;
    return run_program(options);
  }

  // True when some line both begins with start and contains part; an empty part accepts any line
  // with that start. A last line without a newline is still checked: end is npos, substr takes the
  // rest, and the loop then stops.
  static bool has_line(const std::string& out, const std::string& start, const std::string& part) {
    size_t from = 0;
    while (from < out.size()) {
      size_t end = out.find('\n', from);
      std::string line = out.substr(from, end - from);
      if (line.rfind(start, 0) == 0 && line.find(part) != std::string::npos) return true;
      if (end == std::string::npos) break;
      from = end + 1;
    }
    return false;
  }

  TempDirForTest tmp;
  std::string ini, toml;
};

// The sample INI names C:\JUNK, so it must exist for the board to report nothing to fix.
TEST_F(CheckCommandTest, TheSampleBoardIsReady) {
  tmp.mkdir("junk");
  ProgramRunResult r = check(tmp / "clamav");
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  for (const char* part :
       {"KORVANE.INI C:\\korvane\\KORVANE.INI", "the board has 3 nodes",
        "node 1: drop file C:\\NODE1\\DOOR32.SYS", "node 3: drop file C:\\NODE3\\DOOR.SYS",
        "SKIP TEST LEVEL=65535", "junk directory C:\\JUNK", "upload directory C:\\uploads",
        "PKUNZIP runs unzip", "UnZip 6", "GIFTEST runs", "TDCHECK runs", "SCAN runs clamscan",
        "ClamAV signatures in"}) {
    // Status words are padded to six characters ("ok    ", "FIX   ", "note  "), so the prefix must
    // match exactly.
    EXPECT_TRUE(has_line(r.out, "ok    ", part)) << part << "\n" << r.out;
  }
  EXPECT_FALSE(has_line(r.out, "note  ", "unknown key")) << r.out;
  EXPECT_TRUE(has_line(r.out, "upsift --check: nothing to fix", "")) << r.out;
}

// The summary counts three things to fix. The misspelt key shows only as a note and does not add
// to that count.
TEST_F(CheckCommandTest, ABrokenBoardSaysWhatToFix) {
  // No junk directory, no skip level, a misspelt key, no signatures.
  replace_once(ini, "SKIP TEST LEVEL=65535", "REM no skip level");
  // Appends a key the program does not know, to see it reported as a note rather than ignored.
  ini += "VIRUS TESTR=SCAN\n";
  ProgramRunResult r = check(tmp / "empty");
  EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  EXPECT_TRUE(has_line(r.out, "FIX   ", "junk directory C:\\JUNK (" + tmp.path() + "/JUNK)"))
      << r.out;
  EXPECT_TRUE(has_line(r.out, "FIX   ", "does not exist: mkdir -p")) << r.out;
  EXPECT_TRUE(has_line(r.out, "FIX   ",
                       "SKIP TEST LEVEL= is missing: every remote caller is "
                       "skipped"))
      << r.out;
  EXPECT_TRUE(has_line(r.out, "note  ", "unknown key \"VIRUS TESTR=\"")) << r.out;
  EXPECT_TRUE(has_line(r.out, "FIX   ", "no ClamAV signatures in " + (tmp / "empty"))) << r.out;
  EXPECT_TRUE(has_line(r.out, "FIX   ", "run freshclam")) << r.out;
  EXPECT_TRUE(has_line(r.out, "upsift --check: 3 to fix", "")) << r.out;
}

// The junk directory exists here, so the only problem is the unknown [colour] table appended to
// the host configuration, reported on a single FIX line.
TEST_F(CheckCommandTest, AHostConfigurationThatDoesNotReadIsOneLineToFix) {
  tmp.mkdir("junk");
  toml += "[colour]\n";
  ProgramRunResult r = check(tmp / "clamav");
  EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  EXPECT_TRUE(has_line(r.out, "FIX   host configuration: ", "colour: unknown key")) << r.out;
}

}  // namespace
}  // namespace upsift::whole_run
