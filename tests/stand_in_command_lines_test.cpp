// The checks' own command lines for each archive format, run through upsift-cmd with the
// real tools: create an archive from a directory, test it, extract pictures into the work
// directory, find and delete advertisements by list file, take the description files.
#include <gtest/gtest.h>

#include <strings.h>

#include <cstdlib>
#include <filesystem>

#include "platform/host/process.h"
#include "platform/temp_dir_for_test.h"

namespace upsift {
namespace {

struct Prefixes {
  const char* ext;
  const char* test;
  const char* list;  // "" when the format has no listing
  const char* extract;
  const char* extract_over;
  const char* remove;
  const char* create;
  const char* list_marker;
};

const Prefixes kFormats[] = {
    {"ZIP", "PKUNZIP -t ", "PKZIP -v ", "PKUNZIP ", "PKUNZIP -o ", "PKZIP -d ", "PKZIP -a ", " @"},
    {"ARJ", "ARJ t -y ", "ARJ l -y ", "ARJ e -y ", "ARJ e -y ", "ARJ d -y ", "ARJ a -y ", " !"},
    {"LZH", "LHA t ", "", "LHA x ", "LHA x ", "LHA d ", "LHA a ", ""},
    {"ARC", "PKUNPAK -t ", "PKUNPAK -v ", "PKUNPAK ", "PKUNPAK ", "PKPAK -d ", "PKPAK -A ", " @"},
};

class StandInCommandLines : public ::testing::TestWithParam<Prefixes> {
 protected:
  void SetUp() override {
    tmp.mkdir("c/WORK");
    tmp.mkdir("c/UPSIFT");
    tmp.write("c/SRC/PIC.GIF", "GIF89a picture");
    tmp.write("c/SRC/FILE_ID.DIZ", "A description");
    tmp.write("c/SRC/BBSAD.TXT", "Call our board!");
    tmp.write("c/SRC/README.TXT", "Read me");
    tmp.write("c/UPSIFT/BBSADS", "BBSAD.TXT\r\nOTHERAD.TXT\r\n");
    tmp.write("upsift.toml", "[drives]\nC = \"" + (tmp / "c") + "\"\n[tools]\ntime_limit = 30\n");
    ::setenv("UPSIFT_CONFIG", (tmp / "upsift.toml").c_str(), 1);
  }
  void TearDown() override { ::unsetenv("UPSIFT_CONFIG"); }

  int cmd(const std::string& dir, const std::string& line) {
    ProcessOptions options;
    options.time_limit = 60;
    ProcessResult r = PosixProcessRunner().run(
        {std::string(UPSIFT_BINARY_DIR) + "/upsift-cmd", "--dir", dir, line}, options);
    return r.exit_code;
  }
  bool in_work(const std::string& name) {
    for (const auto& entry : std::filesystem::directory_iterator(tmp / "c/WORK")) {
      if (strcasecmp(entry.path().filename().c_str(), name.c_str()) == 0) return true;
    }
    return false;
  }

  TempDirForTest tmp;
};

TEST_P(StandInCommandLines, RunTheChecksCommandLines) {
  const Prefixes& p = GetParam();
  const std::string upload = std::string("C:\\SRC\\NEW.") + p.ext;
  ASSERT_EQ(cmd("C:\\SRC", std::string(p.create) + "NEW." + p.ext + " >NUL"), 0);
  EXPECT_EQ(cmd("C:\\WORK", p.test + upload + " >NUL"), 0);
  EXPECT_EQ(cmd("C:\\WORK", p.extract + upload + " *.GIF C:\\WORK\\ >NUL"), 0);
  EXPECT_TRUE(in_work("PIC.GIF"));
  EXPECT_NE(cmd("C:\\WORK", p.extract_over + upload + " *." + p.ext + " >NUL"), 0);
  std::string description = p.ext == std::string("ARJ") || p.ext == std::string("LZH")
                                ? " FILE_ID.DIZ DESC.SDI"
                                : " FILE_ID.DIZ  DESC.SDI";
  cmd("C:\\WORK", p.extract + upload + description + " >NUL");
  EXPECT_TRUE(in_work("FILE_ID.DIZ"));
  if (*p.list != '\0') {
    std::string tail = upload + p.list_marker + "C:\\UPSIFT\\BBSADS >NUL";
    EXPECT_EQ(cmd("C:\\WORK", p.list + tail), 0);
    cmd("C:\\WORK", p.remove + tail);
    EXPECT_NE(cmd("C:\\WORK", p.list + tail), 0);
  } else {
    cmd("C:\\WORK", p.remove + upload + " PIC.GIF >NUL");
    EXPECT_NE(cmd("C:\\WORK", p.extract + upload + " *.GIF C:\\WORK\\ >NUL"), 0);
  }
  EXPECT_EQ(cmd("C:\\WORK", p.test + upload + " >NUL"), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, StandInCommandLines, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.ext); });

}  // namespace
}  // namespace upsift
