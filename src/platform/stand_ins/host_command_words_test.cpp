/*
 * Checks how a configured host command line becomes words. Blanks separate words and double quotes
 * group them. A blank or absent tool entry falls back to the tool's own name, and an archiver's
 * entry takes the place of its name ahead of the call's own arguments.
 */
#include <gtest/gtest.h>

#include "platform/stand_ins/stand_in_support.h"

namespace upsift {
namespace {

using Words = std::vector<std::string>;

TEST(HostCommandWords, BlanksSplitAndDoubleQuotesGroup) {
  struct Case {
    const char* command;
    Words words;
  } cases[] = {
      {"clamdscan --fdpass", {"clamdscan", "--fdpass"}},
      {"  clamscan \t --database=/srv/clamav  ", {"clamscan", "--database=/srv/clamav"}},
      {"clamscan --database=\"/srv/my bbs/clamav\"", {"clamscan", "--database=/srv/my bbs/clamav"}},
      {"\"/opt/my tools/giftest\" -q", {"/opt/my tools/giftest", "-q"}},
      {"scan \"\" x", {"scan", "", "x"}},
      {"scan \"open to the end", {"scan", "open to the end"}},
      {"", {}},
  };
  // Among the cases, an empty pair of quotes still yields a word, an unclosed quote runs to the
  // end of the command, and an empty command yields no words.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(host_command_words(c.command), c.words);
  }
}

TEST(HostCommandWords, AnEmptyEntryRunsTheToolItself) {
  HostConfig config;
  // An entry of only blanks counts as no entry.
  config.host_tools["clamscan"] = "   ";
  EXPECT_EQ(host_tool_command(config, "clamscan"), Words{"clamscan"});
  config.host_tools["clamscan"] = "clamscan --database=\"/a b\"";
  EXPECT_EQ(host_tool_command(config, "clamscan"), (Words{"clamscan", "--database=/a b"}));
  EXPECT_EQ(host_tool_command(config, "unzip"), Words{"unzip"});
}

TEST(HostCommandWords, AnArchiverIsReplacedAndKeepsItsArguments) {
  HostConfig config;
  config.host_tools["unzip"] = "/opt/unzip60/bin/unzip -X";
  config.host_tools["clamscan"] = "clamdscan";
  // The entry's words stand in for "unzip" and the original arguments follow; "zip" has no entry
  // and passes unchanged.
  EXPECT_EQ(with_host_archiver(config, {"unzip", "-tqq", "GAMES.ZIP"}),
            (Words{"/opt/unzip60/bin/unzip", "-X", "-tqq", "GAMES.ZIP"}));
  EXPECT_EQ(with_host_archiver(config, {"zip", "-d", "A.ZIP"}), (Words{"zip", "-d", "A.ZIP"}));
  // The scanner's entry is applied where its command line is made, never twice.
  EXPECT_EQ(with_host_archiver(config, {"clamscan", "x"}), (Words{"clamscan", "x"}));
}

}  // namespace
}  // namespace upsift
