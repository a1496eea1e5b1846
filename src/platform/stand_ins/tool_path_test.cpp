// The short names tools get for files, seen from the directory they run in.
#include "platform/stand_ins/tool_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/temp_dir_for_test.h"

namespace upsift {
namespace {

// same_file compares inode and device numbers, so two different spellings that reach one file
// count as equal, such as a "../" path and a path through a private link. A failed stat on either
// path gives false.
bool same_file(const std::string& a, const std::string& b) {
  struct stat first, second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_ino == second.st_ino && first.st_dev == second.st_dev;
}

TEST(ToolPath, NamesAreShortAndLeadToTheFile) {
  TempDirForTest tmp;
  // Two 90-character components make the relative name from the extract directory very long, and
  // the case using it expects ToolPath to fall back to a private link.
  const std::string deep = "far/" + std::string(90, 'x') + "/" + std::string(90, 'y');
  for (const char* file : {"near/UP/GAMES.ZIP", "near/UP/-X.ZIP", "near/WORK/A.ZIP"}) {
    tmp.write(file, "archive");
  }
  tmp.write(deep + "/GAMES.ZIP", "far archive");
  tmp.mkdir("near/WORK/.upsift-extract-1");
  struct Case {
    std::string file, cwd, arg;  // arg "" : a private link
  } cases[] = {
      {"near/UP/GAMES.ZIP", "near/UP", "GAMES.ZIP"},
      {"near/UP/-X.ZIP", "near/UP", "./-X.ZIP"},
      {"near/WORK/A.ZIP", "near/WORK/.upsift-extract-1", "../A.ZIP"},
      {"near/UP/GAMES.ZIP", "near/WORK/.upsift-extract-1", "../../UP/GAMES.ZIP"},
      {deep + "/GAMES.ZIP", "near/WORK/.upsift-extract-1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " from " + c.cwd);
    std::string link;
    {
      // The ToolPath lives only in this block, so its destructor has run by the time the link is
      // checked below.
      ToolPath name(tmp / c.file, tmp / c.cwd);
      EXPECT_EQ(name.cwd(), tmp / c.cwd);
      EXPECT_LE(name.arg().size(), kShortArgument);
      if (!c.arg.empty()) {
        EXPECT_EQ(name.arg(), c.arg);
      } else {
        // rfind with position 0 is a starts-with test: the argument must begin with the private
        // link's prefix.
        EXPECT_EQ(name.arg().rfind(".upsift-link-", 0), 0u) << name.arg();
        // The link is the first path component of the argument, taken as an entry of the working
        // directory.
        link = tmp / (c.cwd + "/" + name.arg().substr(0, name.arg().find('/')));
      }
      // Whatever form the argument takes, resolving it against cwd() must reach the very file it
      // was made for.
      EXPECT_TRUE(same_file(tmp / c.cwd + "/" + name.arg(), tmp / c.file));
    }
    if (!link.empty()) {
      struct stat info;
      // After the ToolPath is destroyed, lstat must fail on the link, because the link has been
      // removed.
      EXPECT_NE(lstat(link.c_str(), &info), 0) << "the link stays behind";
    }
  }
  // With no directory given, cwd() is the file's own directory and arg() is its bare name.
  ToolPath own(tmp / "near/UP/GAMES.ZIP");
  EXPECT_EQ(own.cwd(), tmp / "near/UP");
  EXPECT_EQ(own.arg(), "GAMES.ZIP");
}

}  // namespace
}  // namespace upsift
