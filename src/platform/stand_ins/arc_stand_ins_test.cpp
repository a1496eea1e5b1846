// PKUNPAK against the real arc, where arc itself goes wrong. What every format's stand-ins
// promise is tested in stand_in_contract_test.cpp.
#include <gtest/gtest.h>

#include "platform/stand_ins/stand_in_programs.h"
#include "platform/stand_ins/stand_in_test_support.h"
#include "platform/stand_ins/test_archive_writers.h"

namespace upsift::testing {
namespace {

class ArcStandInTest : public StandInTest {};

TEST_F(ArcStandInTest, SqueezedMembersTestAndExtractExactly) {
  mkdir(host("SRC").c_str(), 0755);
  std::string text = squeezable_text(5000);
  write("SRC/SQ.TXT", text);
  ASSERT_EQ(tool({"arc", "a", host("WORK/SQ.ARC"), "SQ.TXT"}, "SRC").exit_code, 0);
  EXPECT_EQ(run(pkunpak_stand_in, "-t SQ.ARC"), 0) << "arc t reports false CRC errors here";
  EXPECT_EQ(run(pkunpak_stand_in, "SQ.ARC *.TXT"), 0);
  EXPECT_TRUE(read("WORK/SQ.TXT") == text) << "arc x writes this one byte short";
}

}  // namespace
}  // namespace upsift::testing
