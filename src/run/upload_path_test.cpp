// Finding the upload on the command line and taking its path apart.
#include "run/upload_path.h"

#include "base/ascii.h"

#include <gtest/gtest.h>

#include "door/door_options.h"
#include "platform/host/invocation.h"

namespace upsift {
namespace {

struct Split {
  std::string path, dir, name, ext;
};

Split from_command_line(const std::string& raw, const std::string& drive_prefix = "") {
  RunState s;
  s.UploadPath = upload_path_from(upper_case(Invocation(raw).file), drive_prefix);
  split_upload_path(s);
  return {s.UploadPath, s.UploadDir, s.UploadName, s.UploadExt};
}

TEST(UploadPath, FromTheCommandLine) {
  struct Case {
    std::string raw, prefix;
    Split expected;
  };
  const Case cases[] = {
      {"NODE=1 FILE=C:\\UP\\GAMES.ZIP", "", {"C:\\UP\\GAMES.ZIP", "C:\\UP", "GAMES.ZIP", "ZIP"}},
      {"FILE=C:\\UP\\GAMES.ZIP LOCAL", "", {"C:\\UP\\GAMES.ZIP", "C:\\UP", "GAMES.ZIP", "ZIP"}},
      {"  node=2 file=d:\\uploads\\games.zip local\r\n",
       "",
       {"D:\\UPLOADS\\GAMES.ZIP", "D:\\UPLOADS", "GAMES.ZIP", "ZIP"}},
      {"FILE=C:GAMES.ZIP", "", {"C:GAMES.ZIP", "C:", "GAMES.ZIP", "ZIP"}},
      {"FILE=C:\\UP\\README", "", {"C:\\UP\\README", "C:\\UP", "README", ""}},
      {"FILE=C:\\UP\\A.TAR.GZ", "", {"C:\\UP\\A.TAR.GZ", "C:\\UP", "A.TAR.GZ", "TAR.GZ"}},
      {"FILE=C:\\UP.D\\GAMES", "", {"C:\\UP.D\\GAMES", "C:\\UP.D", "GAMES", ""}},
      // PCBoard: the drop file's drive goes in front of a path without its own drive.
      {"FILE=\\UP\\A.ZIP UPDESC=X", "E:", {"E:\\UP\\A.ZIP", "E:\\UP", "A.ZIP", "ZIP"}},
      {"FILE=C:\\UP\\A.ZIP UPDESC=X", "E:", {"C:\\UP\\A.ZIP", "C:\\UP", "A.ZIP", "ZIP"}},
      // Without FILE= the fifth character on is taken; it fails later.
      {"NODE=1 LOCAL", "", {"=1", "=1", "", ""}},
      {"NODE", "", {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    Split got = from_command_line(c.raw, c.prefix);
    EXPECT_EQ(got.path, c.expected.path) << c.raw;
    EXPECT_EQ(got.dir, c.expected.dir) << c.raw;
    EXPECT_EQ(got.name, c.expected.name) << c.raw;
    EXPECT_EQ(got.ext, c.expected.ext) << c.raw;
  }
}

TEST(UploadPath, FullPathFromTheDriveAndDirectoryCurrentAtStart) {
  // Started in C:\BBS; drive D's current directory is \TEMP.
  auto current_dir = [](char drive) {
    return std::string(drive == 'C' || drive == 'c' ? "\\BBS" : "\\TEMP");
  };
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\UP\\GAMES.ZIP", "C:\\UP\\GAMES.ZIP"},
      {"\\UP\\games.zip", "C:\\UP\\games.zip"},  // names keep their spelling
      {"UP\\GAMES.ZIP", "C:\\BBS\\UP\\GAMES.ZIP"},
      {"GAMES.ZIP", "C:\\BBS\\GAMES.ZIP"},
      {"D:GAMES.ZIP", "D:\\TEMP\\GAMES.ZIP"},
      {"d:\\up\\Games.Zip", "d:\\up\\Games.Zip"},
      {"E:\\UP\\A.ZIP", "E:\\UP\\A.ZIP"},
  };
  for (const auto& [path, full] : cases) {
    EXPECT_EQ(full_upload_path(path, 'C', current_dir), full) << path;
  }
  auto root = [](char) { return std::string("\\"); };
  EXPECT_EQ(full_upload_path("GAMES.ZIP", 'D', root), "D:\\GAMES.ZIP");
}

}  // namespace
}  // namespace upsift
