// The extraction cap counts the whole extraction: a tool writing many members, each well
// under the cap, is stopped once their total passes it, not after the last member.
#include "platform/stand_ins/safe_extract.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "base/temp_dir_for_test.h"

namespace upsift {
namespace {

TEST(SafeExtractTest, TheCapStopsAnExtractionOnceItsTotalPassesIt) {
  TempDirForTest tmp;
  tmp.write("target/keep", "");
  ExtractRequest request;
  request.target_dir = tmp / "target";
  request.limit_bytes = 2 << 20;
  int written = 0;
  // Forty members of 1 MiB each, written one after the other as a tool would: creating a
  // file fails once the private directory has been taken away.
  ExtractResult result = safe_extract(request, [&](const std::string& dir) {
    const std::string block(1 << 20, 'z');
    for (int n = 0; n < 40; ++n) {
      std::ofstream out(dir + "/M" + std::to_string(n) + ".BIN", std::ios::binary);
      if (!out) continue;
      out << block;
      if (out.flush()) ++written;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return true;
  });
  EXPECT_TRUE(result.over_limit);
  EXPECT_EQ(result.exit_code(), 3);
  EXPECT_EQ(result.landed, 0u);
  EXPECT_LT(written, 20) << "the extraction went on after its total passed the cap";
  EXPECT_EQ(entries_in(tmp / "target"), std::vector<std::string>{"keep"});
}

}  // namespace
}  // namespace upsift
