// File operations that fail in the middle of a check (a full disk, a file another node
// holds): the real COPY built-in and CLEANUP on a file system that fails one operation.
// The run stays sound: the upload is never lost and the clean-up goes on with the rest.
#include <gtest/gtest.h>

#include <map>

#include "checker/checker_rig.h"
#include "checker/tool_runner.h"
#include "checks/checks.h"
#include "platform/shell/builtin_commands.h"
#include "platform/shell/command_words.h"

namespace upsift {
namespace {

class CountingCensus : public ArchiveCensus {
 public:
  std::optional<size_t> member_count(const std::string& dos_path, std::string_view) override {
    auto it = counts.find(dos_path);
    if (it == counts.end()) return std::nullopt;
    return it->second;
  }
  std::map<std::string, size_t> counts;
};

TEST(FileFailures, ACopyThatFailsInAConversionLeavesTheUploadInPlace) {
  CheckerRig rig;
  CountingCensus census;
  rig.platform.census = &census;
  rig.dir.mkdir("c/JUNK");
  rig.files->remove("C:\\UP\\GAMES.ZIP");
  rig.set_upload("C:\\UP\\GAMES.ARJ", "old upload bytes");
  rig.state.ConvertTo = "ZIP";
  rig.state.StatusLine = "x";
  for (const char* member : {"README.TXT", "GAME.EXE", "DATA.DAT"}) {
    rig.dir.write(std::string("c/UPWORK1/") + member, member);
  }
  census.counts = {{"C:\\UP\\GAMES.ARJ", 3}, {"C:\\UP\\GAMES.ZIP", 3}};
  // The archiver packs; then the real COPY built-in copies the new archive out, and the
  // disk of the upload directory fails under it.
  rig.interpreter.answer(0, [&] { rig.dir.write("c/UPWORK1/GAMES.ZIP", "new archive"); });
  std::string copy_output;
  rig.interpreter.answer(FakeCommandInterpreter::Answer{
      std::nullopt, [&] {
        rig.files->fail_next("copy", "GAMES.ZIP");
        copy_command(*rig.files, {"GAMES.ZIP", "C:\\UP"},
                     OutputTarget::shown([&](std::string_view text) { copy_output += text; }));
      }});

  do_convert(rig.c);

  ASSERT_EQ(rig.files->failed().size(), 1u);
  EXPECT_NE(copy_output.find("0 file(s) copied"), std::string::npos) << copy_output;
  EXPECT_EQ(rig.dir.read("c/UP/GAMES.ARJ"), "old upload bytes");
  EXPECT_FALSE(rig.host_exists("c/UP/GAMES.ZIP"));
  EXPECT_EQ(rig.state.UploadPath, "C:\\UP\\GAMES.ARJ");
  EXPECT_EQ(rig.state.UploadName, "GAMES.ARJ");
  EXPECT_NE(rig.port.sent.find("Not Verified. Could Not Make Archive."), std::string::npos);
}

TEST(FileFailures, ARemoveThatFailsInCleanupLeavesTheRestDone) {
  struct Case {
    const char* operation;
    const char* path_part;
  };
  const Case cases[] = {
      {"remove", "UPWORK1\\*.*"},  // emptying the work directory
      {"remove_dir", "UPWORK1"},   // removing it
      {"write_file", "X123"},      // the marker that makes an empty directory removable
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.operation);
    CheckerRig rig;
    rig.dir.mkdir("c/BBS");
    rig.state.StartDir = "C:\\BBS";
    rig.dir.write("c/UPWORK1/MEMBER.TXT", "x");
    rig.files->fail_next(k.operation, k.path_part);
    EXPECT_NO_THROW(CLEANUP(rig.c));
    EXPECT_EQ(rig.files->failed().size(), 1u);
    // Whatever failed, the checker is back where the BBS started it.
    EXPECT_EQ(rig.files->current_dir(), "\\BBS");
    EXPECT_TRUE(rig.state.SkipFailures);
  }
}

}  // namespace
}  // namespace upsift
