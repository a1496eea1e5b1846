// The checks' own command lines for each archive format, run through upsift-cmd with the
// real tools: create an archive from a directory, test it, extract pictures into the work
// directory, find and delete advertisements by list file, take the description files. The
// prefixes, list-file markers and description names come from the checks' format table.
#include <gtest/gtest.h>

#include <strings.h>

#include <cstdlib>
#include <filesystem>

#include "base/temp_dir_for_test.h"
#include "checker/tool_commands.h"
#include "platform/host/process.h"

namespace upsift {
namespace {

// Looks up the format table's command prefix for this operation and extension. When tool_prefix
// yields none, the result is an empty string, so the command line then holds only the arguments.
std::string prefix(ArchiveOp op, std::string_view ext) {
  return tool_prefix(op, ext, false).value_or("");
}

class StandInCommandLines : public ::testing::TestWithParam<std::string_view> {
 protected:
  // Lays out drive C under the temporary directory: an empty work directory, a source directory
  // with a picture, a description, an advert and a readme, and the advert list file. The TOML maps
  // drive C there, and UPSIFT_CONFIG points every upsift-cmd child at it.
  void SetUp() override {
    tmp.mkdir("c/WORK");
    tmp.mkdir("c/UPSIFT");
    tmp.write("c/SRC/PIC.GIF", "GIF89a picture");
    tmp.write("c/SRC/FILE_ID.DIZ", "A description");
    tmp.write("c/SRC/BBSAD.TXT", "Call our board!");
    tmp.write("c/SRC/README.TXT", "Read me");
    // The list names BBSAD.TXT, which the source holds, and OTHERAD.TXT, which it does not; its
    // lines end in CR LF.
    tmp.write("c/UPSIFT/BBSADS", "BBSAD.TXT\r\nOTHERAD.TXT\r\n");
    tmp.write("upsift.toml", "[drives]\nC = \"" + (tmp / "c") + "\"\n[tools]\ntime_limit = 30\n");
    ::setenv("UPSIFT_CONFIG", (tmp / "upsift.toml").c_str(), 1);
  }
  // Unsets the variable so it does not outlive this test's configuration file.
  void TearDown() override { ::unsetenv("UPSIFT_CONFIG"); }

  // Runs one command line through upsift-cmd with the given DOS directory as current and returns
  // its exit code. The runner's 60-second limit is above the 30 seconds the configuration gives
  // the tools.
  int cmd(const std::string& dir, const std::string& line) {
    ProcessOptions options;
    options.time_limit = 60;
    ProcessResult r = PosixProcessRunner().run(
        {std::string(UPSIFT_BINARY_DIR) + "/upsift-cmd", "--dir", dir, line}, options);
    return r.exit_code;
  }
  bool in_work(const std::string& name) {
    // Only the top level of C:\WORK is searched. Names are compared without case, so PIC.GIF also
    // matches pic.gif.
    for (const auto& entry : std::filesystem::directory_iterator(tmp / "c/WORK")) {
      if (strcasecmp(entry.path().filename().c_str(), name.c_str()) == 0) return true;
    }
    return false;
  }

  TempDirForTest tmp;
};

TEST_P(StandInCommandLines, RunTheChecksCommandLines) {
  const ArchiveFormat& format = *archive_format(GetParam());
  const std::string ext(format.name);
  const std::string test = prefix(ArchiveOp::Test, ext);
  const std::string extract = prefix(ArchiveOp::Extract, ext);
  const std::string remove = prefix(ArchiveOp::Delete, ext);
  const std::string upload = "C:\\SRC\\NEW." + ext;
  // Creation is asserted because every later step works on C:\SRC\NEW.<ext>.
  ASSERT_EQ(cmd("C:\\SRC", prefix(ArchiveOp::Create, ext) + "NEW." + ext + " >NUL"), 0);
  EXPECT_EQ(cmd("C:\\WORK", test + upload + " >NUL"), 0);
  EXPECT_EQ(cmd("C:\\WORK", extract + upload + " *.GIF C:\\WORK\\ >NUL"), 0);
  EXPECT_TRUE(in_work("PIC.GIF"));
  // The sources hold no file with the archive's own extension, so extracting over with that mask
  // must fail.
  EXPECT_NE(cmd("C:\\WORK", prefix(ArchiveOp::ExtractOver, ext) + upload + " *." + ext + " >NUL"),
            0);
  // The exit code is ignored here; only the presence of FILE_ID.DIZ afterwards counts. The
  // format's description names are appended directly after the archive path.
  cmd("C:\\WORK", extract + upload + std::string(format.diz_names) + " >NUL");
  EXPECT_TRUE(in_work("FILE_ID.DIZ"));
  // With advert support, listing against BBSADS succeeds while BBSAD.TXT is inside, and must fail
  // once the delete has taken it out. Other formats delete PIC.GIF by name, and extracting *.GIF
  // must then fail.
  if (format.adverts) {
    const std::string list = prefix(ArchiveOp::List, ext);
    std::string tail = upload + std::string(format.list_marker) + "C:\\UPSIFT\\BBSADS >NUL";
    EXPECT_EQ(cmd("C:\\WORK", list + tail), 0);
    cmd("C:\\WORK", remove + tail);
    EXPECT_NE(cmd("C:\\WORK", list + tail), 0);
  } else {
    cmd("C:\\WORK", remove + upload + " PIC.GIF >NUL");
    EXPECT_NE(cmd("C:\\WORK", extract + upload + " *.GIF C:\\WORK\\ >NUL"), 0);
  }
  // The archive must still test sound after the deletion.
  EXPECT_EQ(cmd("C:\\WORK", test + upload + " >NUL"), 0);
}

// Gives one test instance per entry of archive_formats(), named after the format.
std::vector<std::string_view> format_names() {
  std::vector<std::string_view> names;
  for (const ArchiveFormat& format : archive_formats()) names.push_back(format.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, StandInCommandLines, ::testing::ValuesIn(format_names()),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace upsift
