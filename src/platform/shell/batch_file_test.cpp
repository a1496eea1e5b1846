// Batch files run through the real interpreter: control flow, parameters, built-ins, the
// exit code the command reports, and batch files that are host scripts.
#include "platform/shell/batch_file.h"

#include <gtest/gtest.h>

#include "platform/shell/interpreter_for_test.h"

namespace upsift {
namespace {

namespace fs = std::filesystem;

// The fixture's current directory is C:\WORK, so relative names in these batch files resolve
// there.
class BatchTest : public InterpreterTest {
 protected:
  // Writes C:\K\T.BAT (lines joined with CR LF, as DOS editors write them).
  void batch(const std::vector<std::string>& lines, const std::string& name = "c/K/T.BAT") {
    // CR LF after each line, the last one included, so the loader's line splitting is tested on
    // DOS text.
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    tmp.write(name, text);
  }

  // The host path of a file below the temporary directory, to compare with what host programs
  // print.
  std::string host(const std::string& rel) { return (tmp / rel); }
};

// Each case calls the batch with a code that CODE turns into the exit code. "GOTO one" finds ":ONE
// extra words" because labels match in any case and end at the first blank. With 200, only "two"
// shows: "IF ERRORLEVEL n" holds for any code of n or more, so "NOT ERRORLEVEL 3" fails.
TEST_F(BatchTest, ErrorlevelAndGoto) {
  batch({"@ECHO OFF", "CODE %1", "IF ERRORLEVEL 2 GOTO TWO", "IF ERRORLEVEL 1 GOTO one",
         "ECHO zero", "GOTO END", ":TWO", "ECHO two", "GOTO END", ":ONE extra words", "ECHO one",
         ":END", "IF NOT ERRORLEVEL 3 ECHO below three"});
  const std::pair<int, std::string> cases[] = {
      {0, "zero\r\nbelow three\r\n"},
      {1, "one\r\nbelow three\r\n"},
      {2, "two\r\nbelow three\r\n"},
      {200, "two\r\n"},
  };
  for (const auto& [code, output] : cases) {
    shown.clear();
    // The result is the code of the first program that ended, which here is the only CODE call.
    EXPECT_EQ(run("CALL C:\\K\\T.BAT " + std::to_string(code)), code);
    EXPECT_EQ(shown, output) << code;
  }
}

TEST_F(BatchTest, ParametersWithDosPathsReachHostProgramsAsHostPaths) {
  tmp.write("d/UP/A.ZIP", "x");
  // ARGS prints one argument per line with LF. Because %0 and %1 are DOS paths, they arrive as
  // host paths. "100%%" becomes "100%", and after SHIFT there is no %1, so "[]" is shown.
  batch({"@echo off", "IF \"%1\"==\"\" GOTO NONE", "ARGS %1 %0 100%%", "SHIFT", "ECHO [%1]",
         "GOTO END", ":NONE", "ECHO no upload", ":END"});
  shown.clear();
  EXPECT_EQ(run("CALL C:\\K\\T.BAT D:\\UP\\A.ZIP"), 0);
  EXPECT_EQ(shown, host("d/UP/A.ZIP") + "\n" + host("c/K/T.BAT") + "\n100%\n[]\r\n");
  shown.clear();
  // Without a parameter, "IF \"\"==\"\"" jumps to NONE before any program runs, so there is no
  // code.
  EXPECT_EQ(run("CALL C:\\K\\T.BAT"), std::nullopt);
  EXPECT_EQ(shown, "no upload\r\n");
}

TEST_F(BatchTest, ConditionsAndFileCommands) {
  tmp.write("c/WORK/A.TMP");
  tmp.write("c/WORK/B.TMP");
  tmp.write("c/WORK/KEEP.TXT", "keep");
  tmp.mkdir("c/WORK/SUB");
  // The comparison keeps case, so only "case kept" shows. The blanks around == are allowed. "CD
  // .." at the root stays at C:\. GOTO to a missing label shows "Label not found" and ends the
  // batch.
  batch({"@ECHO OFF", "IF EXIST *.TMP ECHO tmp files", "IF NOT EXIST NONE.TXT ECHO no none",
         "IF abc==ABC ECHO case blind", "IF NOT abc==ABC ECHO case kept", "IF %1 == x ECHO spaced",
         "DEL *.TMP", "IF NOT EXIST A.TMP ECHO deleted", "DEL NONE.TXT", "CD SUB",
         "COPY C:\\WORK\\KEEP.TXT >NUL", "CD", "CD ..", "CD ..", "CD", "CD \\WORK\\SUB", "CD",
         "GOTO NOWHERE", "ECHO not reached"});
  shown.clear();
  // No result: CD, DEL, COPY and ECHO are built-ins, and none of them sets a code.
  EXPECT_EQ(run("CALL C:\\K\\T.BAT x"), std::nullopt);
  EXPECT_EQ(shown,
            "tmp files\r\nno none\r\ncase kept\r\nspaced\r\ndeleted\r\nFile not found\r\n"
            "C:\\WORK\\SUB\r\nC:\\\r\nC:\\WORK\\SUB\r\nLabel not found\r\n");
  EXPECT_FALSE(tmp.exists("c/WORK/A.TMP"));
  EXPECT_FALSE(tmp.exists("c/WORK/B.TMP"));
  EXPECT_EQ(tmp.read("c/WORK/SUB/KEEP.TXT"), "keep");
}

TEST_F(BatchTest, EchoShowsThePromptAndRedirectionWorksInside) {
  // Echo is on, so each line is shown after the prompt unless it starts with @. A redirected ECHO
  // still shows its line on the screen; only its text goes to the file. "ECHO OFF" is shown
  // because echo is still on when it is read. The final line is hidden.
  batch({"CODE 0", "@ECHO hidden line", "ECHO. spaced", "ECHO saved >OUT.TXT",
         "ECHO more >>OUT.TXT", "ECHO OFF", "ECHO", "CODE 0 >NUL"});
  shown.clear();
  EXPECT_EQ(run("CALL C:\\K\\T.BAT"), 0);
  EXPECT_EQ(shown,
            "C:\\WORK>CODE 0\r\nhidden line\r\nC:\\WORK>ECHO. spaced\r\n spaced\r\n"
            "C:\\WORK>ECHO saved >OUT.TXT\r\nC:\\WORK>ECHO more >>OUT.TXT\r\n"
            "C:\\WORK>ECHO OFF\r\nECHO is off\r\n");
  EXPECT_EQ(tmp.read("c/WORK/OUT.TXT"), "saved\r\nmore\r\n");
  shown.clear();
  // Run without CALL and with >NUL: every line inherits the discarded target, the echoed lines
  // included.
  EXPECT_EQ(run("C:\\K\\T.BAT >NUL"), 0);  // the whole batch file's output discarded
  EXPECT_EQ(shown, "");
}

TEST_F(BatchTest, CallReturnsChainingDoesNotAndExitEndsAll) {
  batch({"@ECHO OFF", "ECHO inner %1", "CODE 5"}, "tools/INNER.BAT");
  batch({"@ECHO OFF", "ECHO last words", "EXIT", "ECHO after exit"}, "tools/LEAVE.BAT");
  // INNER is found in the tools directory. CALL returns to T.BAT, but the plain "INNER three"
  // chains and never returns. %ERRORLEVEL% is not replaced, since only %0-%9 and %% are.
  batch({"@ECHO OFF", "CALL INNER one", "CALL INNER.BAT two", "ECHO back %ERRORLEVEL%",
         "INNER three", "ECHO not back"});
  shown.clear();
  // 5 is the code of the first INNER call's CODE 5, the first program that ended.
  EXPECT_EQ(run("CALL C:\\K\\T.BAT"), 5);
  EXPECT_EQ(shown, "inner one\r\ninner two\r\nback %ERRORLEVEL%\r\ninner three\r\n");

  batch({"@ECHO OFF", "CALL LEAVE", "ECHO not reached"});
  shown.clear();
  // EXIT in LEAVE also ends T.BAT, which called it. No program ran, so there is no result.
  EXPECT_EQ(run("CALL C:\\K\\T.BAT"), std::nullopt);
  EXPECT_EQ(shown, "last words\r\n");
  EXPECT_EQ(run("CODE 2"), 2);  // EXIT ended that command line only
}

TEST_F(BatchTest, BatchCallingItselfStopsAtTheNestingLimit) {
  // CALL %0 calls itself until the depth limit. The message shows once, and each level then ends
  // at its last line.
  batch({"@ECHO OFF", "CALL %0"});
  shown.clear();
  EXPECT_EQ(run("CALL C:\\K\\T.BAT"), std::nullopt);
  EXPECT_EQ(shown, "Batch files nested too deeply\r\n");
}

TEST_F(BatchTest, MissingProgramInsideABatchRaises53) {
  batch({"@ECHO OFF", "NOSUCHTOOL %1", "ECHO not reached"});
  shown.clear();
  // The error leaves every level of batch, so the ECHO after it never runs.
  EXPECT_EQ(error_of("CALL C:\\K\\T.BAT"), 53);
  EXPECT_EQ(shown, "Bad command or file name\r\n");
}

TEST_F(BatchTest, BatchFileBeginningWithHashBangRunsAsAHostScript) {
  // Not executable, written on DOS: the first line's CR is no part of the interpreter.
  tmp.write("c/K/DUPE.BAT", "#!/bin/sh -u\r\necho \"script $1\"; exit 4\n");
  tmp.write("tools/SEARCH.BAT", "#!/bin/sh\necho \"search $*\"\n");
  shown.clear();
  EXPECT_EQ(run("CALL C:\\K\\DUPE.BAT D:\\UP\\A.ZIP"), 4);
  EXPECT_EQ(shown, "script " + host("d/UP/A.ZIP") + "\n");
  shown.clear();
  EXPECT_EQ(run("SEARCH a b"), 0);
  EXPECT_EQ(shown, "search a b\n");
}

TEST(BatchFileText, ParametersAndLabels) {
  // Three parameters: %0 is "T.BAT", %1 "A" and %2 "B".
  BatchFile b({"ONE", ":Start", "  :LONGLABEL1 comment", "TWO"}, {"T.BAT", "A", "B"});
  // %3 has no parameter and becomes empty. %x and a trailing % stay as written.
  EXPECT_EQ(b.expand("%0 %1 %2 %3 %% %x 50%"), "T.BAT A B  % %x 50%");
  b.shift();
  // After one shift, %0 is "A", %1 is "B" and %2 is empty.
  EXPECT_EQ(b.expand("%0 %1 %2"), "A B ");
  EXPECT_TRUE(b.go_to("start"));
  EXPECT_EQ(b.next_line(), "  :LONGLABEL1 comment");
  // A leading colon is accepted, and "LONGLABE" matches "LONGLABEL1" because only eight characters
  // are compared.
  EXPECT_TRUE(b.go_to(":LONGLABE"));  // eight characters count
  EXPECT_EQ(b.next_line(), "TWO");
  EXPECT_TRUE(b.at_end());
  EXPECT_FALSE(b.go_to("MISSING"));
}

}  // namespace
}  // namespace upsift
