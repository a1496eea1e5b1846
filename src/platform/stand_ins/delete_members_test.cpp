// A delete counts only when the archive, read again, no longer holds the members: a tool
// that answers 0 without deleting (arj d does for names it did not find; arc did nothing
// under a deep path) must not pass for one that did.
#include <gtest/gtest.h>

#include "platform/stand_ins/stand_in_programs.h"
#include "platform/stand_ins/stand_in_test_support.h"
#include "platform/stand_ins/test_archive_writers.h"

namespace upsift::testing {
namespace {

// The real runner, except that `tool` answers 0 at once without doing anything.
class IdleToolRunner : public ProcessRunner {
 public:
  explicit IdleToolRunner(std::string tool) : tool_(std::move(tool)) {}
  ProcessResult run(const std::vector<std::string>& argv, const ProcessOptions& options) override {
    if (!argv.empty() && argv.front() == tool_) return ProcessResult{true, 0, false, "", 0};
    return real_.run(argv, options);
  }

 private:
  std::string tool_;
  PosixProcessRunner real_;
};

class DeleteMembersTest : public StandInTest {
 protected:
  int run_with(ProcessRunner& runner, StandInFn stand_in, const std::vector<std::string>& args) {
    StandInContext context{*files_, config_, runner,
                           [this](std::string_view text) { shown += text; }};
    return stand_in(args, context);
  }
};

TEST_F(DeleteMembersTest, ADeleteThatChangedNothingFails) {
  const std::vector<TestMember> members = {{"BBSAD.TXT", "advert"}, {"README.TXT", "keep"}};
  struct Case {
    const char* tool;
    std::string archive;
    StandInFn stand_in;
    std::vector<std::string> args;
  } cases[] = {
      {"zip", test_zip(members), pkzip_stand_in, {"-d", "A.ZIP", "BBSAD.TXT"}},
      {"arj", test_arj(members), arj_stand_in, {"d", "-y", "A.ARJ", "BBSAD.TXT"}},
      {"arc", test_arc(members), pkpak_stand_in, {"-d", "A.ARC", "BBSAD.TXT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    const std::string name = c.args[c.args.size() - 2];
    write("WORK/" + name, c.archive);
    shown.clear();
    IdleToolRunner idle(c.tool);
    EXPECT_EQ(run_with(idle, c.stand_in, c.args), kNotChanged);
    EXPECT_NE(shown.find("BBSAD.TXT is still in the archive"), std::string::npos) << shown;
    EXPECT_EQ(read("WORK/" + name), c.archive);
    PosixProcessRunner real;
    EXPECT_EQ(run_with(real, c.stand_in, c.args), 0) << shown;
  }
}

TEST_F(DeleteMembersTest, DeletingEveryMemberMayRemoveTheArchive) {
  // arj deletes an archive it has emptied; that is the delete done, not a failure.
  write("WORK/A.ARJ", test_arj({{"BBSAD.TXT", "advert"}}));
  EXPECT_EQ(run(arj_stand_in, "d -y A.ARJ BBSAD.TXT"), 0) << shown;
  EXPECT_FALSE(exists("WORK/A.ARJ"));
}

}  // namespace
}  // namespace upsift::testing
