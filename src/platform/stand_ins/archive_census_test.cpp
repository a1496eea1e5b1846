// The census with the real archivers: member files counted, directories not, and nothing
// for what is not an archive of the format.
#include "platform/archive_census.h"

#include <gtest/gtest.h>

#include "base/temp_dir_for_test.h"
#include "platform/dos/dos_files.h"
#include "platform/host/host_config.h"
#include "platform/host/process.h"

namespace upsift {
namespace {

// Builds ZIP, ARJ and ARC archives from the same staged files with the real zip, arj and arc
// tools, maps drive C to their directory, and checks that the census counts member files and gives
// no count for a wrong format, a non-archive, a missing file, an unknown format name or an
// unmapped drive; the second test checks the ZIP comment reader in the same way.
TEST(ArchiveCensus, CountsMemberFiles) {
  TempDirForTest dir;
  dir.write("c/stage/A.TXT", "a");
  dir.write("c/stage/B.TXT", "b");
  dir.write("c/stage/SUB/C.TXT", "c");
  PosixProcessRunner runner;
  ProcessOptions in_stage;
  // Running the tools inside the staging directory stores members under bare names such as A.TXT
  // rather than under host paths.
  in_stage.cwd = dir / "c/stage";
  ASSERT_EQ(runner.run({"zip", "-q", "-r", dir / "c/GAMES.ZIP", "A.TXT", "B.TXT", "SUB"}, in_stage)
                .exit_code,
            0);
  ASSERT_EQ(
      runner.run({"arj", "a", "-y", dir / "c/GAMES.ARJ", "A.TXT", "B.TXT"}, in_stage).exit_code, 0);
  ASSERT_EQ(runner.run({"arc", "a", dir / "c/GAMES.ARC", "A.TXT", "B.TXT"}, in_stage).exit_code, 0);
  dir.write("c/NOT.ZIP", "just text");

  HostConfig config;
  config.drives = {{'C', dir / "c"}};
  auto files = make_posix_dos_file_system(config.drives);
  auto census = make_archive_census(*files, config, runner);
  EXPECT_EQ(census->member_count("C:\\GAMES.ZIP", "ZIP"), 3u);  // SUB/ itself is no file
  EXPECT_EQ(census->member_count("C:\\GAMES.ARJ", "ARJ"), 2u);
  EXPECT_EQ(census->member_count("C:\\GAMES.ARC", "ARC"), 2u);
  // An ARJ file read as LZH must fail the LZH reader, not yield a count.
  EXPECT_EQ(census->member_count("C:\\GAMES.ARJ", "LZH"), std::nullopt);
  EXPECT_EQ(census->member_count("C:\\NOT.ZIP", "ZIP"), std::nullopt);
  EXPECT_EQ(census->member_count("C:\\MISSING.ZIP", "ZIP"), std::nullopt);
  // RAR has no reader in the census table, so the format lookup returns null.
  EXPECT_EQ(census->member_count("C:\\GAMES.ZIP", "RAR"), std::nullopt);
  EXPECT_EQ(census->member_count("Q:\\GAMES.ZIP", "ZIP"), std::nullopt);
}

TEST(ArchiveCensus, ReadsTheZipComment) {
  TempDirForTest dir;
  dir.write("c/stage/A.TXT", "a");
  dir.write("comment.txt", "Visit the Other Board!\n");
  PosixProcessRunner runner;
  ProcessOptions in_stage;
  in_stage.cwd = dir / "c/stage";
  for (const char* name : {"PLAIN.ZIP", "NOTED.ZIP"}) {
    ASSERT_EQ(
        runner.run({"zip", "-q", dir / (std::string("c/") + name), "A.TXT"}, in_stage).exit_code,
        0);
  }
  ProcessOptions comment_in;
  comment_in.stdin_path = dir / "comment.txt";
  // With -z, zip reads the new comment from standard input, here fed from comment.txt.
  ASSERT_EQ(runner.run({"zip", "-q", "-z", dir / "c/NOTED.ZIP"}, comment_in).exit_code, 0);
  dir.write("c/NOT.ZIP", "just text");

  HostConfig config;
  config.drives = {{'C', dir / "c"}};
  auto files = make_posix_dos_file_system(config.drives);
  auto census = make_archive_census(*files, config, runner);
  // An archive without a comment gives an empty string, which is distinct from the nullopt given
  // for a file that is not a readable ZIP.
  EXPECT_EQ(census->zip_comment("C:\\PLAIN.ZIP"), "");
  EXPECT_EQ(census->zip_comment("C:\\NOTED.ZIP"), "Visit the Other Board!");  // zip drops the end
  EXPECT_EQ(census->zip_comment("C:\\NOT.ZIP"), std::nullopt);
  EXPECT_EQ(census->zip_comment("C:\\MISSING.ZIP"), std::nullopt);
  EXPECT_EQ(census->zip_comment("Q:\\PLAIN.ZIP"), std::nullopt);
}

}  // namespace
}  // namespace upsift
