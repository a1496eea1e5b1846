// Whole runs on uploads whose members are named like patterns ("P?C2.GIF", "*.GIF",
// "*.TXT", "[B].DOC"): a bad picture among them is deleted alone, and a conversion stores
// each such file once under its own name, in every format.
#include <gtest/gtest.h>

#include <algorithm>

#include "board.h"
#include "codecs/lzh_archive.h"
#include "codecs/zip_directory.h"
#include "content_fixtures.h"
#include "platform/stand_ins/member_lists.h"
#include "platform/stand_ins/test_archive_writers.h"

namespace upsift::whole_run {
namespace {

using upsift::testing::TestMember;

// Each test below runs once per format, in this order.
const char* const kFormats[] = {"ZIP", "ARJ", "LZH", "ARC"};

RunOptions upload(const std::string& file) {
  return RunOptions{CallerLine::Pty, {"NODE=1", "FILE=" + file}, ""};
}

// Archives written byte by byte: the real archivers would read the names as patterns.
std::string archive_of(const std::string& ext, const std::vector<TestMember>& members) {
  // The test writers store each name byte for byte, with nothing expanded.
  if (ext == "ZIP") return upsift::testing::test_zip(members);
  if (ext == "ARJ") return upsift::testing::test_arj(members);
  if (ext == "ARC") return upsift::testing::test_arc(members);
  std::string bytes;
  // Every LZH member gets the same fixed time value, and a zero byte after the last member ends
  // the archive.
  for (const TestMember& m : members) bytes += lzh_member(m.name, m.data, 760000000);
  return bytes + '\0';
}

// The stored names, sorted, duplicates kept; {"unreadable"} when the archive does not read.
std::vector<std::string> members_of(const std::string& ext, const std::string& host_path) {
  std::optional<std::vector<std::string>> names;
  if (ext == "ZIP") names = read_zip_member_names(host_path);
  if (ext == "ARJ") names = read_arj_member_names(host_path);
  if (ext == "ARC") names = read_arc_member_names(host_path);
  if (ext == "LZH") {
    if (auto members = read_lzh_members(host_path)) {
      names.emplace();
      for (const LzhMember& m : *members) names->push_back(m.name);
    }
  }
  // An unknown extension or a reader that fails leaves names empty, and the result becomes the
  // single name "unreadable", which no expected list holds.
  if (!names) return {"unreadable"};
  std::sort(names->begin(), names->end());
  return *names;
}

// Each bad name would match sound members if read as a pattern: "P?C2.GIF" matches PIC2.GIF and
// PXC2.GIF, and "*.GIF" matches every picture. Only the bad member may go.
TEST(LiteralMemberNames, ABadPictureNamedLikeAPatternIsDeletedAlone) {
  struct Case {
    const char* bad;
    std::vector<std::string> good;
  } cases[] = {
      {"P?C2.GIF", {"*.GIF", "PIC2.GIF", "PXC2.GIF", "README.TXT"}},
      {"*.GIF", {"P?C2.GIF", "PIC2.GIF", "README.TXT"}},
  };
  for (const char* ext : kFormats) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(ext) + " " + c.bad);
      Board board;
      // The damaged picture comes first, ahead of the sound ones.
      std::vector<TestMember> members{{c.bad, gif_picture(false, true)}};
      for (const std::string& name : c.good) {
        members.push_back({name, name == "README.TXT" ? "pictures\r\n" : gif_picture()});
      }
      const std::string rel = std::string("c/UP/GAMES.") + ext;
      board.write(rel, archive_of(ext, members));
      RunResult r = board.run(upload(std::string("C:\\UP\\GAMES.") + ext));
      ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
      // c.good is already in byte order ('*' and '?' sort before letters), so it can be compared
      // directly with the sorted names.
      EXPECT_EQ(members_of(ext, board.host(rel)), c.good) << diagnostics(r);
    }
  }
}

TEST(LiteralMemberNames, AConversionStoresPatternNamedFilesAsThemselves) {
  const std::vector<std::string> names{"*.TXT", "NOTE.TXT", "[B].DOC", "B.DOC"};
  std::vector<TestMember> members;
  for (const std::string& name : names) members.push_back({name, "bytes of " + name + "\r\n"});
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end());
  for (const char* to : kFormats) {
    // The source is ARJ when the target is ZIP and ZIP otherwise, so no run converts an archive to
    // its own format.
    const std::string from = std::string(to) == "ZIP" ? "ARJ" : "ZIP";
    SCOPED_TRACE(from + " to " + to);
    Board board;
    board.ini.push_back("VIRUS TESTER=TRUE");
    board.ini.push_back("CHECK DATE=NO");
    board.ini.push_back(std::string("CONVERT ARCHIVE TO=") + to);
    board.write("c/UP/GAMES." + from, archive_of(from, members));
    RunResult r = board.run(upload("C:\\UP\\GAMES." + from));
    ASSERT_EQ(r.exit_code, 0) << diagnostics(r);
    // Expected is the sorted list "*.TXT", "B.DOC", "NOTE.TXT", "[B].DOC" ('[' sorts after
    // letters). A pattern read of "*.TXT" or "[B].DOC" would pick up NOTE.TXT or B.DOC again.
    EXPECT_EQ(members_of(to, board.host(std::string("c/UP/GAMES.") + to)), expected)
        << diagnostics(r);
  }
}

}  // namespace
}  // namespace upsift::whole_run
