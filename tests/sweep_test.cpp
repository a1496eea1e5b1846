// Whole runs of upsift-sweep on a small mixed file area of a real board: sound, damaged,
// infected and nested archives, GIF pictures and Teledisk images, names with blanks,
// commas and quotes, a symlink out of the tree; test-only and --apply, the CSV and JSON
// lines reports, --describe, Ctrl-C and --resume.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "base/temp_dir_for_test.h"
#include "board.h"
#include "content_fixtures.h"
#include "program_run.h"
#include "sweep/sweep_report.h"

namespace upsift::whole_run {
namespace {

namespace fs = std::filesystem;
using sweep::ReportRow;

// The board: KORVANE.INI and upsift.toml written here (the harness writes its own only when
// it runs the door), ClamAV with the test signature, and the area C:\FILES.
struct SweepBoard {
  Board board;
  // The [tools.host] line for ClamAV that write_setup puts into upsift.toml. A test may replace it
  // and must then call write_setup again.
  std::string clamscan;

  // The depth goes to Board; the deep-tree test passes 300. clamscan is set before write_setup
  // because the setup file embeds it.
  explicit SweepBoard(size_t depth = 0) : board(depth) {
    clamscan = clamscan_with_test_database(board);
    board.ini.push_back("VIRUS TESTER=SCAN");
    board.ini.push_back("TEST GIF=YES");
    board.ini.push_back("TEST TD0=YES");
    board.ini.push_back("NODES=2");
    write_setup();
  }

  // Writes KORVANE.INI and upsift.toml from the current state, ending each INI line with CR LF.
  // upsift-sweep reads only these files, so any later change to board.ini or clamscan needs
  // another call before sweep().
  void write_setup() {
    std::string ini;
    for (const std::string& line : board.ini) ini += line + "\r\n";
    board.write("c/KORVANE/KORVANE.INI", ini);
    board.write("upsift.toml", "[drives]\nC = \"" + board.host("c") + "\"\nD = \"" +
                                   board.host("d") + "\"\n\n[tools]\ntime_limit = 60\n\n" +
                                   "[tools.host]\n" + clamscan + "\n\n[timing]\npause_scale = 0\n");
  }

  // The mixed area; returns the files by their role.
  std::map<std::string, std::string> mixed_area() {
    std::map<std::string, std::string> rel;
    // The name has a blank, a comma and double quotes, which the CSV quoting check further down
    // relies on.
    rel["sound"] = "c/FILES/Sub Dir/Sound Game, \"v2\".zip";
    make_archive(board, rel["sound"],
                 {{"FILE_ID.DIZ", "Sound Game - a fine game\r\n"}, {"GAME.EXE", noise(3000, 1)}});
    rel["damaged"] = "c/FILES/damaged.arj";
    make_archive(board, rel["damaged"], {{"DATA.BIN", noise(6000, 2)}});
    // The archive is made sound first and then damaged in place.
    board.damage(rel["damaged"], 3000, 16);
    rel["infected"] = "c/FILES/infected.zip";
    make_archive(board, rel["infected"], {{"EICAR.COM", eicar()}, {"README.TXT", "x\r\n"}});
    // The inner ZIP's bytes are kept, and 16 bytes from its middle are flipped with XOR 0x55
    // before it goes into the outer ZIP. The outer archive stays sound, but its member does not,
    // which gives the "Imbedded zip" reason.
    std::string inner = make_archive(board, "stage/INNER.ZIP", {{"DATA.BIN", noise(4000, 3)}});
    for (size_t i = inner.size() / 2; i < inner.size() / 2 + 16; ++i) inner[i] ^= 0x55;
    rel["nested"] = "c/FILES/nested.zip";
    make_archive(board, rel["nested"], {{"INNER.ZIP", inner}, {"README.TXT", "outer\r\n"}});
    rel["gif"] = "c/FILES/picture.gif";
    board.write(rel["gif"], gif_picture());
    rel["badgif"] = "c/FILES/broken.gif";
    board.write(rel["badgif"], gif_picture(false, true));
    rel["td0"] = "c/FILES/disks.zip";
    make_archive(board, rel["td0"], {{"DISK1.TD0", td0_image(true)}, {"README.TXT", "d\r\n"}});
    // The staging directory is removed, so the area and the board hold only the files the tests
    // expect.
    fs::remove_all(board.host("stage"));
    // A link out of the tree: never followed, never checked.
    fs::create_symlink(board.host("c/KORVANE/KORVANE.INI"), board.host("c/FILES/link.zip"));
    return rel;
  }

  // Runs upsift-sweep with only this environment. TMPDIR at the board root lets the interrupt test
  // check that no temporary directory is left behind, and the 300-second limit covers whole-area
  // runs.
  ProgramRunResult sweep(std::vector<std::string> words) {
    ProgramRunOptions options;
    options.argv = {std::string(UPSIFT_BINARY_DIR) + "/upsift-sweep"};
    for (std::string& w : words) options.argv.push_back(std::move(w));
    options.env = {"PATH=" + test_env("PATH"), "UPSIFT_CONFIG=" + board.host("upsift.toml"),
                   "KORVANE=C:\\KORVANE\\KORVANE.INI", "TMPDIR=" + board.host("")};
    options.time_limit = 300;
    return run_program(options);
  }

  // Parses a report through sweep::Report. A read failure fails the test with the parser's error,
  // and an empty list is returned so callers can go on.
  std::vector<ReportRow> rows(const std::string& report) {
    sweep::Report r(report);
    std::string error;
    auto read = r.read_rows(error);
    EXPECT_TRUE(read.has_value()) << error;
    return read.value_or(std::vector<ReportRow>{});
  }

  // Every file of the area with its bytes.
  std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    // Maps host path to bytes. The symlink check skips link.zip, which is_regular_file alone would
    // accept by following the link.
    for (const auto& entry : fs::recursive_directory_iterator(board.host(dir))) {
      if (entry.is_regular_file() && !entry.is_symlink())
        files[entry.path().string()] =
            board.read(fs::relative(entry.path(), board.root()).string());
    }
    return files;
  }
};

// Returns the first row whose path equals the host path exactly, or nullptr.
const ReportRow* row_for(const std::vector<ReportRow>& rows, const std::string& path) {
  for (const ReportRow& row : rows) {
    if (row.path == path) return &row;
  }
  return nullptr;
}

// Builds the exit code and both output streams into one text for assertion messages.
std::string output(const ProgramRunResult& r) {
  return "exit " + std::to_string(r.exit_code) + "\nout:\n" + r.out + "\nerr:\n" + r.err;
}

TEST(Sweep, TestOnlyJudgesEveryFileAndChangesNothing) {
  SweepBoard b;
  auto rel = b.mixed_area();
  auto before = b.snapshot("c/FILES");
  const std::string report = b.board.host("sweep report.csv");
  // Runs two jobs, and the report name holds a blank.
  ProgramRunResult r = b.sweep({"--jobs", "2", "--report", report, b.board.host("c/FILES")});
  // Exit code 1 means at least one file failed; an area where every file passes exits 0.
  ASSERT_EQ(r.exit_code, 1) << output(r);
  // A test-only run leaves every byte of the area as it was and creates neither c/JUNK nor
  // d/UPWORK3.
  EXPECT_EQ(b.snapshot("c/FILES"), before);
  EXPECT_FALSE(b.board.exists("c/JUNK"));
  EXPECT_FALSE(b.board.exists("d/UPWORK3"));

  std::vector<ReportRow> rows = b.rows(report);
  // There are seven rows, one per role; the symlink gets none.
  ASSERT_EQ(rows.size(), 7u) << b.board.read("sweep report.csv");
  struct Expect {
    const char* role;
    const char* verdict;
    const char* reason_part;
    const char* format;
  };
  const Expect expects[] = {
      {"sound", "passed", "", "ZIP"},
      {"damaged", "failed", "Archive is Corrupt", "ARJ"},
      {"infected", "failed", "Virus", "ZIP"},
      {"nested", "failed", "Imbedded zip File Integrity is Bad.", "ZIP"},
      {"gif", "passed", "", "GIF"},
      {"badgif", "failed", "", "GIF"},
      {"td0", "failed", "", "ZIP"},
  };
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.role);
    // Rows are keyed by the host path of each role's file.
    const ReportRow* row = row_for(rows, b.board.host(rel[e.role]));
    ASSERT_NE(row, nullptr) << b.board.read("sweep report.csv");
    EXPECT_EQ(row->verdict, e.verdict) << row->reason;
    EXPECT_TRUE(has(row->reason, e.reason_part)) << row->reason;
    EXPECT_EQ(row->format, e.format);
    EXPECT_EQ(row->size, static_cast<long long>(fs::file_size(b.board.host(rel[e.role]))));
    if (std::string(e.verdict) == "failed") {
      EXPECT_FALSE(row->reason.empty());
      // A failure reason must not name the door's work directory.
      EXPECT_FALSE(has(row->reason, "UPWORK")) << row->reason;
    }
  }
  const ReportRow* sound = row_for(rows, b.board.host(rel["sound"]));
  // The sound ZIP's checks column lists both the CRC and the virus test, and its description
  // column says yes because it holds FILE_ID.DIZ.
  EXPECT_TRUE(has(sound->checks, "CRC")) << sound->checks;
  EXPECT_TRUE(has(sound->checks, "VIRUS")) << sound->checks;
  EXPECT_EQ(sound->description, "yes");
  EXPECT_EQ(row_for(rows, b.board.host("c/FILES/link.zip")), nullptr);

  // The summary: counts by verdict and by reason, after the rows.
  std::string text = b.board.read("sweep report.csv");
  // The counts add up to the seven rows: five failed and two passed.
  EXPECT_TRUE(has(text, "\n#verdict,failed,5\n")) << text;
  EXPECT_TRUE(has(text, "\n#verdict,passed,2\n")) << text;
  EXPECT_TRUE(has(text, "\n#reason,\"Imbedded zip File Integrity is Bad.\",1\n")) << text;
  // The path with a comma and quotes is written wrapped in double quotes, with each inner quote
  // doubled.
  EXPECT_TRUE(has(text, "\"" + b.board.host("c/FILES/Sub Dir/Sound Game, \"\"v2\"\".zip") + "\""))
      << text;
}

// A board deep in the host's tree, every directory on the way with blanks, an apostrophe
// and an accented letter, and the temporary directory there too.
TEST(Sweep, DeepBoardWithBlanksInEveryPath) {
  SweepBoard b(300);
  // [tools.host] splits its command at blanks, so ClamAV's database lies outside the board.
  TempDirForTest clamav;
  // The database is copied to a temporary directory outside the board, and the clamscan line is
  // rewritten before the setup is written again.
  fs::copy_file(b.board.host("clamav/test.ndb"), clamav.path() + "/test.ndb");
  b.clamscan = "clamscan = \"clamscan --database=" + clamav.path() + "\"";
  b.write_setup();
  auto rel = b.mixed_area();
  // The infected archive's bytes are kept to compare with the copy that --apply moves to c/JUNK.
  const std::string infected = b.board.read(rel["infected"]);
  const std::string report = b.board.host("a report, deep.jsonl");
  ProgramRunResult r = b.sweep({"--apply", "--report", report, b.board.host("c/FILES")});
  ASSERT_EQ(r.exit_code, 1) << output(r);
  std::vector<ReportRow> rows = b.rows(report);
  // Blanks, apostrophes and accents in every path still give all seven rows.
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(row_for(rows, b.board.host(rel["sound"]))->verdict, "passed")
      << row_for(rows, b.board.host(rel["sound"]))->reason;
  EXPECT_EQ(row_for(rows, b.board.host(rel["nested"]))->verdict, "failed");
  EXPECT_EQ(b.board.read("c/JUNK/infected.zip"), infected);
  EXPECT_FALSE(b.board.exists(rel["infected"]));
}

TEST(Sweep, JsonLinesReportAndAllPassedExitsZero) {
  SweepBoard b;
  make_archive(b.board, "c/FILES/one.zip", {{"A.TXT", "a\r\n"}});
  make_archive(b.board, "c/FILES/two.arj", {{"B.TXT", "b\r\n"}});
  const std::string report = b.board.host("report.jsonl");
  // This run uses the --report=path form, and the .jsonl name gives JSON lines.
  ProgramRunResult r = b.sweep({"--report=" + report, b.board.host("c/FILES")});
  ASSERT_EQ(r.exit_code, 0) << output(r);
  std::string text = b.board.read("report.jsonl");
  EXPECT_TRUE(has(text, "{\"path\":\"" + b.board.host("c/FILES/one.zip") + "\",")) << text;
  EXPECT_TRUE(has(text, "\"verdict\":\"passed\"")) << text;
  // The summary line comes last, with an empty reasons object when nothing failed.
  EXPECT_TRUE(has(text, "{\"summary\":{\"verdicts\":{\"passed\":2},\"reasons\":{}}}\n")) << text;
  EXPECT_EQ(b.rows(report).size(), 2u);
}

TEST(Sweep, ApplyMovesRejectedFilesToJunkAfterAVerifiedCopy) {
  SweepBoard b;
  auto rel = b.mixed_area();
  const std::string infected = b.board.read(rel["infected"]);
  // A file of the damaged one's name already in the junk directory stays as it is, and so
  // does the damaged file.
  b.board.write("c/JUNK/damaged.arj", "earlier junk");
  // With an existing c/JUNK/damaged.arj, the damaged file is neither moved nor allowed to
  // overwrite it. Its row's action says "not moved", while the infected archive moves with its
  // bytes unchanged.
  ProgramRunResult r =
      b.sweep({"--apply", "--report", b.board.host("r.csv"), b.board.host("c/FILES")});
  ASSERT_EQ(r.exit_code, 1) << output(r);
  EXPECT_FALSE(b.board.exists(rel["infected"]));
  EXPECT_EQ(b.board.read("c/JUNK/infected.zip"), infected);
  EXPECT_EQ(b.board.read("c/JUNK/damaged.arj"), "earlier junk");
  EXPECT_TRUE(b.board.exists(rel["damaged"]));
  EXPECT_TRUE(b.board.exists(rel["sound"]));
  EXPECT_TRUE(b.board.exists(rel["gif"]));
  std::string rpt = b.board.read("c/JUNK/ERRORS.RPT");
  EXPECT_TRUE(has(rpt, "Upload attempt for " + b.board.host(rel["infected"]))) << rpt;
  EXPECT_FALSE(has(rpt, "\\W1\\UP\\")) << rpt;
  std::vector<ReportRow> rows = b.rows(b.board.host("r.csv"));
  const ReportRow* damaged = row_for(rows, b.board.host(rel["damaged"]));
  ASSERT_NE(damaged, nullptr);
  EXPECT_TRUE(has(damaged->action, "not moved")) << damaged->action;
}

TEST(Sweep, ApplyPutsAConvertedArchiveInPlaceOfTheOriginal) {
  SweepBoard b;
  b.board.ini.push_back("CONVERT ARCHIVE TO=ZIP");
  b.write_setup();
  make_archive(b.board, "c/FILES/old game.arj", {{"GAME.EXE", noise(2000, 5)}});
  make_archive(b.board, "c/FILES/kept.arj", {{"KEPT.EXE", noise(2000, 6)}});
  // A sound archive of the converted name is never overwritten.
  make_archive(b.board, "c/FILES/kept.zip", {{"OTHER.TXT", "other\r\n"}});
  const std::string kept_zip = b.board.read("c/FILES/kept.zip");
  // Without --apply the original ARJ stays in place.
  ProgramRunResult test_only = b.sweep({b.board.host("c/FILES")});
  EXPECT_TRUE(b.board.exists("c/FILES/old game.arj")) << output(test_only);
  // --apply puts old game.zip, holding only GAME.EXE, in place of the ARJ.
  ProgramRunResult r = b.sweep({"--apply", b.board.host("c/FILES")});
  EXPECT_FALSE(b.board.exists("c/FILES/old game.arj")) << output(r);
  ASSERT_TRUE(b.board.exists("c/FILES/old game.zip")) << output(r);
  EXPECT_EQ(zip_member_names(b.board.host("c/FILES/old game.zip")),
            std::vector<std::string>{"GAME.EXE"});
  // kept.arj is not converted because kept.zip exists, and kept.zip keeps its bytes.
  EXPECT_TRUE(b.board.exists("c/FILES/kept.arj"));
  EXPECT_EQ(b.board.read("c/FILES/kept.zip"), kept_zip);
}

TEST(Sweep, ApplyPutsAnArchiveTheDoorChangedInPlaceUnderItsName) {
  SweepBoard b;
  // The door deletes a bad picture from an archive and lets the archive pass.
  make_archive(b.board, "c/FILES/pics.zip",
               {{"GOOD.GIF", gif_picture()}, {"BAD.GIF", gif_picture(false, true)}});
  const std::string before = b.board.read("c/FILES/pics.zip");
  // A test-only run passes the archive but leaves its bytes as they were.
  ProgramRunResult test_only = b.sweep({b.board.host("c/FILES")});
  ASSERT_EQ(test_only.exit_code, 0) << output(test_only);
  EXPECT_EQ(b.board.read("c/FILES/pics.zip"), before);
  // --apply writes the door's changed archive under the same name, without BAD.GIF, and records
  // the upload in ERRORS.RPT.
  ProgramRunResult r = b.sweep({"--apply", b.board.host("c/FILES")});
  ASSERT_EQ(r.exit_code, 0) << output(r);
  EXPECT_EQ(zip_member_names(b.board.host("c/FILES/pics.zip")),
            std::vector<std::string>{"GOOD.GIF"});
  EXPECT_TRUE(has(r.out, "changed by the door, replaced")) << r.out;
  EXPECT_TRUE(has(b.board.read("c/JUNK/ERRORS.RPT"),
                  "Upload attempt for " + b.board.host("c/FILES/pics.zip")));
}

TEST(Sweep, DescribeWritesTheDescriptionBesideTheArchive) {
  SweepBoard b;
  make_archive(b.board, "c/FILES/game.zip",
               {{"FILE_ID.DIZ", "The Game - shoot them all\r\nversion 2\r\n"}, {"G.EXE", "x"}});
  make_archive(b.board, "c/FILES/plain.zip", {{"P.EXE", "p"}});
  // Only an archive holding FILE_ID.DIZ gets a <name>.diz written beside it.
  ProgramRunResult r = b.sweep({"--describe", b.board.host("c/FILES")});
  ASSERT_EQ(r.exit_code, 0) << output(r);
  std::string diz = b.board.read("c/FILES/game.zip.diz");
  EXPECT_TRUE(has(diz, "The Game - shoot them all")) << diz;
  EXPECT_FALSE(b.board.exists("c/FILES/plain.zip.diz"));
}

TEST(Sweep, DupesRunsTheBoardsDuplicateCheck) {
  SweepBoard b;
  b.board.ini.push_back("DUPE CHECK BATCH FILE=DUPES");
  b.write_setup();
  // The board's node 1 batch: a Linux script that finds GAME.ZIP already on the board.
  b.board.write("c/KORVANE/UPSIFT/DUPES1.BAT",
                "#!/bin/sh\ncase \"$1\" in *game.zip) exit 1;; esac\nexit 0\n");
  make_archive(b.board, "c/FILES/game.zip", {{"G.EXE", "x"}});
  make_archive(b.board, "c/FILES/new.zip", {{"N.EXE", "n"}});
  const std::string report = b.board.host("r.csv");
  // Without --dupes the batch is not run, and both files pass.
  ProgramRunResult plain = b.sweep({b.board.host("c/FILES")});
  EXPECT_EQ(plain.exit_code, 0) << output(plain);
  ProgramRunResult r = b.sweep({"--dupes", "--report", report, b.board.host("c/FILES")});
  ASSERT_EQ(r.exit_code, 1) << output(r);
  std::vector<ReportRow> rows = b.rows(report);
  const ReportRow* game = row_for(rows, b.board.host("c/FILES/game.zip"));
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->verdict, "failed");
  EXPECT_FALSE(game->dupes.empty()) << game->reason;
  EXPECT_EQ(row_for(rows, b.board.host("c/FILES/new.zip"))->verdict, "passed");
}

TEST(Sweep, UsageAndSetUpErrorsExitTwo) {
  SweepBoard b;
  // Exit code 2 covers a missing directory argument, zero jobs, --resume without --report and a
  // directory that does not exist.
  EXPECT_EQ(b.sweep({}).exit_code, 2);
  EXPECT_EQ(b.sweep({"--jobs", "0", b.board.host("c")}).exit_code, 2);
  EXPECT_EQ(b.sweep({"--resume", b.board.host("c")}).exit_code, 2);
  EXPECT_EQ(b.sweep({b.board.host("no such dir")}).exit_code, 2);
  b.board.write("bad.csv", "not,a,report\n");
  // A file that is not a report is refused with 2 and never overwritten, with or without --resume.
  EXPECT_EQ(
      b.sweep({"--resume", "--report", b.board.host("bad.csv"), b.board.host("c/UP")}).exit_code,
      2);
  EXPECT_EQ(b.board.read("bad.csv"), "not,a,report\n");
  EXPECT_EQ(b.sweep({"--report", b.board.host("bad.csv"), b.board.host("c/UP")}).exit_code, 2);
  EXPECT_EQ(b.board.read("bad.csv"), "not,a,report\n");

  // A board the door cannot start on stops the sweep at the first file, with no verdicts.
  make_archive(b.board, "c/FILES/one.zip", {{"A.TXT", "a\r\n"}});
  make_archive(b.board, "c/FILES/two.zip", {{"B.TXT", "b\r\n"}});
  // NODES=0 and an empty BBS NAME make the door's start-up fail. The sweep then exits 2 with the
  // door's start-up line in its error, and the report it leaves holds no rows.
  b.board.ini.push_back("NODES=0");
  b.board.ini.push_back("BBS NAME=");
  b.write_setup();
  ProgramRunResult r =
      b.sweep({"--jobs", "1", "--report", b.board.host("r.csv"), b.board.host("c/FILES")});
  EXPECT_EQ(r.exit_code, 2) << output(r);
  EXPECT_TRUE(has(r.err, "the door cannot start on this board: upsift: start-up failed")) << r.err;
  EXPECT_TRUE(b.rows(b.board.host("r.csv")).empty());
}

// Ctrl-C stops after the files in hand; --resume checks the rest, each file once.
TEST(Sweep, InterruptStopsCleanlyAndResumeFinishes) {
  SweepBoard b;
  const int kFiles = 12;
  // Makes twelve archives, file10.zip through file21.zip, each with 20000 noise bytes from its own
  // seed, so the run lasts long enough to be interrupted.
  for (int i = 0; i < kFiles; ++i)
    make_archive(b.board, "c/FILES/file" + std::to_string(10 + i) + ".zip",
                 {{"DATA.BIN", noise(20000, static_cast<unsigned>(i))}});
  const std::string report = b.board.host("r.csv");
  const std::string out = b.board.host("sweep.out");
  // fork and execl are used instead of sweep() so the test can send SIGINT while the sweep runs.
  // The child's standard output and error go to sweep.out.
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    dup2(fd, 2);
    // The child sets these variables on top of the test's inherited environment; sweep() instead
    // passes only its own list.
    setenv("UPSIFT_CONFIG", b.board.host("upsift.toml").c_str(), 1);
    setenv("KORVANE", "C:\\KORVANE\\KORVANE.INI", 1);
    setenv("TMPDIR", b.board.root().c_str(), 1);
    const std::string program = std::string(UPSIFT_BINARY_DIR) + "/upsift-sweep";
    const std::string dir = b.board.host("c/FILES");
    execl(program.c_str(), program.c_str(), "--jobs", "1", "--report", report.c_str(), dir.c_str(),
          static_cast<char*>(nullptr));
    // _exit without cleanup runs only if execl fails.
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  // Interrupt once the first file is in the report.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  // Polls every 5 ms, for at most 120 seconds, until file10.zip appears in the report.
  while (std::chrono::steady_clock::now() < deadline && !has(b.board.read("r.csv"), "file10.zip")) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, SIGINT);
  int status = 0;
  waitpid(pid, &status, 0);
  const std::string said = b.board.read("sweep.out");
  ASSERT_TRUE(WIFEXITED(status)) << said;
  // Exit status 130 is expected after the interrupt, together with a hint naming the --resume
  // command.
  ASSERT_EQ(WEXITSTATUS(status), 130) << said;
  EXPECT_TRUE(has(said, "resume with: upsift-sweep --resume --report")) << said;
  std::vector<ReportRow> first = b.rows(report);
  ASSERT_GE(first.size(), 1u);
  // At least one row and fewer than twelve show that the interrupt came in the middle of the run.
  ASSERT_LT(first.size(), static_cast<size_t>(kFiles)) << said;
  for (const ReportRow& row : first) EXPECT_EQ(row.verdict, "passed") << row.reason;
  // Nothing of the interrupted run is left in the temporary directory.
  for (const auto& entry : fs::directory_iterator(b.board.root()))
    EXPECT_FALSE(has(entry.path().filename().string(), "upsift-sweep-")) << entry.path();

  // The resumed run reports how many files it skipped, equal to the rows already written. The
  // report then holds twelve rows, each path once, and a summary of 12 passed.
  ProgramRunResult r = b.sweep({"--resume", "--report", report, b.board.host("c/FILES")});
  ASSERT_EQ(r.exit_code, 0) << output(r);
  EXPECT_TRUE(has(r.out, "skipping " + std::to_string(first.size()) + " files")) << r.out;
  std::vector<ReportRow> all = b.rows(report);
  ASSERT_EQ(all.size(), static_cast<size_t>(kFiles)) << b.board.read("r.csv");
  std::map<std::string, int> seen;
  for (const ReportRow& row : all) ++seen[row.path];
  EXPECT_EQ(seen.size(), static_cast<size_t>(kFiles));
  EXPECT_TRUE(has(b.board.read("r.csv"), "\n#verdict,passed,12\n"));
}

}  // namespace
}  // namespace upsift::whole_run
