/*
 * Tests the sweep's command-line parsing and its name helpers: which option sets parse and which
 * are usage errors, how a file name is turned into a private name, and how a format is chosen from
 * the extension alone.
 */
#include "sweep/sweep.h"

#include <gtest/gtest.h>

namespace upsift::sweep {
namespace {

TEST(SweepArguments, OptionsAndDirectories) {
  std::string error;
  auto o = parse_sweep_arguments({"--jobs", "3", "--report=r.jsonl", "--apply", "--describe",
                                  "--dupes", "--node-base", "40", "/srv/files", "--", "-odd dir"},
                                 error);
  ASSERT_TRUE(o.has_value()) << error;
  EXPECT_EQ(o->jobs, 3);
  EXPECT_EQ(o->report, "r.jsonl");
  EXPECT_TRUE(o->apply && o->describe && o->dupes);
  EXPECT_EQ(o->node_base, 40);
  // Everything after "--" is taken as a directory, even a name that starts with a dash.
  EXPECT_EQ(o->dirs, (std::vector<std::string>{"/srv/files", "-odd dir"}));
}

TEST(SweepArguments, UsageErrors) {
  // Each must fail with a message: no arguments at all, a jobs count of zero or not a number, a
  // missing value, a node base of zero, and --resume with only a directory.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--jobs", "0", "d"},
      {"--jobs", "x", "d"},
      {"--jobs"},
      {"--node-base", "0", "d"},
      {"--resume", "d"},
      {"--frobnicate", "d"},
  };
  for (const auto& args : bad) {
    std::string error;
    EXPECT_FALSE(parse_sweep_arguments(args, error).has_value());
    EXPECT_FALSE(error.empty());
  }
}

TEST(SweepNames, PrivateNamesAreOnePlainWordAndFormatsGoByExtension) {
  EXPECT_EQ(private_name("games.zip"), "games.zip");
  // Each blank, comma and quote becomes an underscore, leaving one plain word.
  EXPECT_EQ(private_name("My Game, \"v2\".zip"), "My_Game___v2_.zip");
  // A leading dot or dash gets an "F" in front, and file_id.diz gets an "X".
  EXPECT_EQ(private_name(".hidden.zip"), "F.hidden.zip");
  EXPECT_EQ(private_name("-rf.zip"), "F-rf.zip");
  EXPECT_EQ(private_name("file_id.diz"), "Xfile_id.diz");
  EXPECT_EQ(format_of("/a/b/Games.Zip"), "ZIP");
  EXPECT_EQ(format_of("disk.td0"), "TD0");
  EXPECT_EQ(format_of("readme"), "OTHER");
  // Only the last extension counts, in any letter case.
  EXPECT_EQ(format_of("archive.zip.txt"), "OTHER");
}

}  // namespace
}  // namespace upsift::sweep
