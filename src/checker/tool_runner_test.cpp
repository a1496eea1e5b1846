// dobat's exit code, clearwork, the work directory and CLEANUP.
#include "checker/tool_runner.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "checker/checker_rig.h"

namespace upsift {
namespace {

// The scripted code 3 comes back both as dobat's answer and as ExitLevel, and the routine name set
// before the call is back in place afterwards.
TEST(Dobat, TakesTheFirstProgramsExitCodeAndRestoresTheRoutine) {
  CheckerRig rig;
  rig.session.CurrentRoutine = "CRC";
  rig.interpreter.answer(3);
  EXPECT_EQ(dobat(rig.c, "PKUNZIP -t C:\\UP\\GAMES.ZIP >NUL"), 3);
  EXPECT_EQ(rig.state.ExitLevel, 3);
  EXPECT_EQ(rig.interpreter.lines.back(), "PKUNZIP -t C:\\UP\\GAMES.ZIP >NUL");
  EXPECT_EQ(rig.session.CurrentRoutine, "CRC");

  // A command that runs no program leaves the previous code.
  rig.interpreter.answer(FakeCommandInterpreter::Answer{std::nullopt});
  // ExitLevel is cleared first to show that, when no program ran, dobat answers with the code
  // caught on the earlier run (3) and not with whatever ExitLevel held.
  rig.state.ExitLevel = 0;
  EXPECT_EQ(dobat(rig.c, "D:"), 3);
  EXPECT_EQ(rig.state.ExitLevel, 3);
}

TEST(Dobat, AMissingProgramIsARunTimeError) {
  CheckerRig rig;
  rig.session.CurrentRoutine = "CRC";
  // This scripted answer makes the interpreter raise a run-time error instead of returning a code;
  // the test expects that error to carry code 53.
  rig.interpreter.answer(FakeCommandInterpreter::Answer{std::nullopt, nullptr, true});
  // The error leaves interpreter.run, so dobat never reaches the line that restores
  // CurrentRoutine.
  try {
    dobat(rig.c, "NOSUCH x");
    FAIL() << "no error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code(), 53);
  }
  EXPECT_EQ(rig.session.CurrentRoutine, "dobat");  // the log names the tool runner
}

// On an empty work directory the delete still finds the marker X123 that clearwork writes first,
// and the marker goes with it.
TEST(Clearwork, EmptiesTheWorkDirectoryEvenWhenEmpty) {
  CheckerRig rig;
  clearwork(rig.c);
  EXPECT_TRUE(rig.files->find("C:\\UPWORK1\\*.*").empty());
  rig.dir.write("c/UPWORK1/A.TXT", "a");
  rig.dir.write("c/UPWORK1/NOEXT", "b");
  rig.dir.write("c/UPWORK1/SUB/C.TXT", "c");
  // Files with and without an extension both match *.*, but only files are deleted, so SUB and the
  // file inside it survive.
  clearwork(rig.c);
  EXPECT_TRUE(rig.files->find("C:\\UPWORK1\\*.*").empty());
  EXPECT_TRUE(rig.host_exists("c/UPWORK1/SUB/C.TXT"));  // subdirectories stay
}

// The lower-case "d:" is upper-cased to 'D' before the drive is made current, and current_dir
// reports the directory without its drive.
TEST(WorkDirs, CreatedOneLevelAndEntered) {
  CheckerRig rig;
  rig.files->change_dir("C:\\");
  rig.state.WorkDrive = "d:";
  rig.state.WorkDir = "d:\\UPWORK2";
  rig.state.JunkDir = "C:\\JUNK";
  set_up_work_dirs(rig.c);
  EXPECT_TRUE(rig.host_exists("d/UPWORK2"));
  EXPECT_TRUE(rig.host_exists("c/JUNK"));
  EXPECT_EQ(rig.files->current_drive(), 'D');
  EXPECT_EQ(rig.files->current_dir(), "\\UPWORK2");

  rig.state.JunkDir = "C:\\NOT\\THERE";  // parents are not created
  // WorkDir is handled first and succeeds; the throw comes from JunkDir's make_dir, which the
  // catch rethrows because the directory is still absent afterwards.
  EXPECT_THROW(set_up_work_dirs(rig.c), RunTimeError);

  rig.state.WorkDrive = "Q:";  // a drive that is not mapped
  rig.state.WorkDir = "Q:\\UPWORK1";
  EXPECT_THROW(set_up_work_dirs(rig.c), RunTimeError);
}

// Another node makes the junk directory between this node's look and its own make_dir.
class JunkMadeMeanwhile : public ForwardingDosFileSystem {
 public:
  // For any path containing "JUNK", make_dir first creates the directory on the host and then
  // forwards the call, so the forwarded make_dir meets a directory that already exists.
  JunkMadeMeanwhile(DosFileSystem& target, std::filesystem::path host_junk)
      : ForwardingDosFileSystem(target), host_junk_(std::move(host_junk)) {}
  void make_dir(const std::string& path) override {
    if (path.find("JUNK") != std::string::npos) std::filesystem::create_directory(host_junk_);
    ForwardingDosFileSystem::make_dir(path);
  }

 private:
  std::filesystem::path host_junk_;
};

TEST(WorkDirs, AJunkDirectoryAnotherNodeMadeMeanwhileIsUsed) {
  CheckerRig rig;
  JunkMadeMeanwhile files(*rig.real_files, rig.host("c/JUNK"));
  // A Platform and Checker of its own are built around the wrapper, because rig.c works on the
  // rig's unwrapped file system.
  Platform platform{rig.config, files,      rig.interpreter,
                    rig.port,   rig.screen, rig.keyboard,
                    rig.clock,  "NODE=1",   [](const std::string&) { return std::string(); }};
  Terminal term{rig.session, platform};
  Checker c{rig.session, rig.state, term, platform};
  rig.state.JunkDir = "C:\\JUNK";
  ASSERT_FALSE(rig.host_exists("c/JUNK"));
  // The catch in set_up_work_dirs finds JunkDir present after the failed make_dir and goes on.
  EXPECT_NO_THROW(set_up_work_dirs(c));
  EXPECT_TRUE(rig.host_exists("c/JUNK"));

  // A make_dir that fails with nothing there stays an error.
  rig.files->fail_next("make_dir", "NEWJUNK", 75);
  rig.state.JunkDir = "C:\\NEWJUNK";
  // This call goes through rig.c, so the wrapper plays no part; with no directory there, the
  // failure is rethrown.
  EXPECT_THROW(set_up_work_dirs(rig.c), RunTimeError);
}

// empty_dir removes the leftover file and the hidden extraction directory, which clearwork alone
// would keep, and it leaves node 2's UPWORK2 untouched.
TEST(WorkDirs, WhatAnEarlierRunLeftIsRemovedFirst) {
  CheckerRig rig;
  rig.files->change_dir("C:\\");
  rig.dir.write("c/UPWORK1/TOOL.EXE", "the copy a killed conversion left");
  rig.dir.write("c/UPWORK1/.upsift-extract-Ab12Cd/GAMES/README.TXT", "half an extraction");
  rig.dir.write("c/UPWORK2/OTHER.TXT", "node 2 at work");
  set_up_work_dirs(rig.c);
  EXPECT_TRUE(std::filesystem::is_empty(rig.host("c/UPWORK1")));
  EXPECT_EQ(rig.files->current_dir(), "\\UPWORK1");
  EXPECT_EQ(rig.dir.read("c/UPWORK2/OTHER.TXT"), "node 2 at work");
}

// Afterwards SkipFailures stays true and CurrentRoutine stays "CLEANUP" for the rest of the run.
TEST(Cleanup, RemovesTheWorkDirectoryAndGoesBack) {
  CheckerRig rig;
  rig.dir.mkdir("c/BBS");
  rig.state.StartDir = "C:\\BBS";
  rig.dir.write("c/UPWORK1/MEMBER.TXT", "x");
  CLEANUP(rig.c);
  EXPECT_FALSE(rig.host_exists("c/UPWORK1"));
  EXPECT_EQ(rig.files->current_dir(), "\\BBS");
  EXPECT_TRUE(rig.state.SkipFailures);
  EXPECT_EQ(rig.session.CurrentRoutine, "CLEANUP");
}

TEST(Cleanup, SkipsWhatFails) {
  CheckerRig rig;
  rig.state.StartDir = "C:\\GONE";  // no longer there
  // What a killed tool left (a private extraction directory) goes with the rest.
  rig.dir.write("c/UPWORK1/.upsift-extract-Ab12Cd/SUB/LEFT.TXT", "x");
  // Changing to the missing StartDir fails and is skipped, so the current directory stays at the
  // root the earlier step changed to.
  EXPECT_NO_THROW(CLEANUP(rig.c));
  EXPECT_FALSE(rig.host_exists("c/UPWORK1"));
  EXPECT_EQ(rig.files->current_dir(), "\\");

  // Again, with the work directory already gone and its drive unmapped.
  rig.state.WorkDrive = "Q:";
  rig.state.WorkDir = "Q:\\UPWORK1";
  // Each failing step is swallowed by skip_failure, because SkipFailures is already set from the
  // first CLEANUP.
  EXPECT_NO_THROW(CLEANUP(rig.c));
}

// Only this rig's own UPWORK1 is emptied and removed; another node's directory beside it keeps its
// file.
TEST(Cleanup, TwoNodesKeepTheirOwnWorkDirectories) {
  CheckerRig node1;
  node1.dir.mkdir("c/UPWORK2");
  node1.dir.write("c/UPWORK2/OTHER.TXT", "node 2 at work");
  CLEANUP(node1.c);
  EXPECT_FALSE(node1.host_exists("c/UPWORK1"));
  EXPECT_EQ(node1.dir.read("c/UPWORK2/OTHER.TXT"), "node 2 at work");
}

}  // namespace
}  // namespace upsift
