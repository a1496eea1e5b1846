// The real interpreter over temporary directories mapped as drives, with small sh scripts
// as the host programs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>

#include "platform/shell/interpreter_for_test.h"

namespace upsift {
namespace {

namespace fs = std::filesystem;

// OUT.TXT is not reset between cases, so each expected file includes the earlier writes. Standard
// error goes to the same target as standard output.
TEST_F(InterpreterTest, RedirectionForms) {
  tool("SAY", "echo \"$@\"; echo err >&2");
  tmp.write("c/WORK/IN.TXT", "typed\n");
  struct Case {
    std::string line;
    std::string shown;
    std::string file;  // contents of C:\WORK\OUT.TXT afterwards ("-" = no such file)
  } cases[] = {
      {"SAY a b", "a b\nerr\n", "-"},
      {"SAY a >NUL", "", "-"},
      {"SAY a >nul:", "", "-"},
      {"SAY a >OUT.TXT", "", "a\nerr\n"},
      {"SAY a > OUT.TXT", "", "a\nerr\n"},
      {"SAY b >>OUT.TXT", "", "a\nerr\nb\nerr\n"},
      {"SAY A>B.ZIP", "A>B.ZIP\nerr\n", "a\nerr\nb\nerr\n"},  // no redirection inside a word
      {"cat <IN.TXT", "typed\n", "a\nerr\nb\nerr\n"},
      {"cat", "", "a\nerr\nb\nerr\n"},  // standard input is the null device
      {"SAY c >C:\\WORK\\OUT.TXT", "", "c\nerr\n"},
  };
  for (const Case& c : cases) {
    shown.clear();
    EXPECT_EQ(run(c.line), 0) << c.line;
    EXPECT_EQ(shown, c.shown) << c.line;
    EXPECT_EQ(tmp.exists("c/WORK/OUT.TXT") ? tmp.read("c/WORK/OUT.TXT") : "-", c.file) << c.line;
  }
  // A>B.ZIP stayed one word, so no file was created.
  EXPECT_FALSE(tmp.exists("c/WORK/B.ZIP"));
  // ">" with no file after it is a syntax error, code 5.
  EXPECT_EQ(error_of("SAY a >"), 5);
  // A missing input file raises 53 before the program starts.
  EXPECT_EQ(error_of("cat <MISSING.TXT"), 53);
}

TEST_F(InterpreterTest, ResolutionOrder) {
  // bin is put first on the host PATH, which is restored before the end of the test.
  const std::string bin = tmp / "bin";
  tool("pkunzip", "echo host-path", "bin");
  tool("Pkunzip.Exe", "echo search-dir");
  tool("override", "echo override \"$@\"", "bin");
  const char* old_path = std::getenv("PATH");
  const std::string saved = old_path ? old_path : "";
  ::setenv("PATH", (bin + ":" + saved).c_str(), 1);

  // An override wins over the search directory and the PATH, and its fixed words come before the
  // command's arguments.
  config.programs["PKUNZIP"] = bin + "/override --fixed";
  shown.clear();
  EXPECT_EQ(run("PKUNZIP -t A.ZIP"), 0);
  EXPECT_EQ(shown, "override --fixed -t A.ZIP\n");

  config.programs.clear();
  shown.clear();
  EXPECT_EQ(run("pkunzip.exe"), 0);  // any case, with or without the extension
  EXPECT_EQ(shown, "search-dir\n");

  fs::remove(tmp / "tools/Pkunzip.Exe");
  shown.clear();
  EXPECT_EQ(run("PKUNZIP -t D:\\UP\\A.ZIP"), 7);
  EXPECT_EQ(shown, "stand-in\r\n");
  EXPECT_EQ(stand_in_args, (std::vector<std::string>{"-t", "D:\\UP\\A.ZIP"}));  // DOS words

  tool("unzipper", "echo host-path", "bin");
  shown.clear();
  EXPECT_EQ(run("UNZIPPER"), 0);
  EXPECT_EQ(shown, "host-path\n");

  // An override that names nothing runnable replaces the stand-in all the same.
  config.programs["SCAN"] = "/no/such/scanner";
  // The code is kept first so that PATH is restored right after the run.
  const int broken_override = error_of("SCAN *.*");
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(broken_override, 53);
}

TEST_F(InterpreterTest, MissingProgramShowsBadCommandAndRaises53) {
  // Never from the current directory: it holds the upload's files.
  tool("EVIL", "touch " + (tmp / "ran"), "c/WORK");
  // The four lines cover an unknown name, a file in the current directory, a DOS path to nothing,
  // and an unmapped drive.
  for (const char* line : {"NOSUCHTOOL -t A.ZIP", "EVIL", "C:\\NOWHERE\\X.EXE", "Q:\\X.EXE"}) {
    shown.clear();
    EXPECT_EQ(error_of(line), 53) << line;
    EXPECT_EQ(shown, "Bad command or file name\r\n") << line;
  }
  EXPECT_FALSE(tmp.exists("ran"));
  // A DOS path names a program only there.
  EXPECT_EQ(run("C:\\WORK\\EVIL"), 0);
  EXPECT_TRUE(tmp.exists("ran"));
}

TEST_F(InterpreterTest, HostProgramsGetHostPathsAndExpandedWildcards) {
  for (const char* name : {"b.gif", "A.GIF", "-rf.gif", "c.txt", ".hidden.gif"})
    tmp.write(std::string("c/WORK/") + name);
  tmp.write("d/UP/X.GIF");
  shown.clear();
  // A DOS path is translated alone or after @, ! or /F:, while /B:2 is left as it is. *.GIF
  // matches in any case, skips the hidden file, and lists the matches in the order shown.
  // "-rf.gif" gets "./" so it cannot be taken as an option. A pattern with no match and a path on
  // an unmapped drive are left as written.
  run("ARGS -t C:\\WORK\\C.TXT @D:\\UP\\LIST !D:\\UP\\LIST /F:C:\\DESC.TXT /B:2 *.GIF "
      "D:\\UP\\*.GIF "
      "NOMATCH*.Q Q:\\X");
  const std::string c = fs::path(tmp / "c").string(), d = fs::path(tmp / "d").string();
  EXPECT_EQ(shown, "-t\n" + c + "/WORK/c.txt\n@" + d + "/UP/LIST\n!" + d + "/UP/LIST\n/F:" + c +
                       "/DESC.TXT\n/B:2\n./-rf.gif\nA.GIF\nb.gif\n" + d +
                       "/UP/X.GIF\nNOMATCH*.Q\nQ:\\X\n");
}

TEST_F(InterpreterTest, CaughtCodeIsTheFirstProgramsAndBuiltInsSetNone) {
  // FIRST.BAT exits 3 and then 0. "wrong" never shows because ERRORLEVEL is 0 by then, yet the
  // command still reports 3.
  tmp.write("tools/FIRST.BAT", "@ECHO OFF\r\nCODE 3\r\nCODE 0\r\nIF ERRORLEVEL 1 ECHO wrong\r\n");
  tmp.write("c/WORK/A.TXT", "a");
  EXPECT_EQ(run("CODE 9"), 9);
  EXPECT_EQ(run("CODE 0"), 0);
  EXPECT_EQ(run("COPY A.TXT B.TXT >NUL"), std::nullopt);
  EXPECT_EQ(run("D:"), std::nullopt);
  EXPECT_EQ(run("C:"), std::nullopt);
  EXPECT_EQ(run(""), std::nullopt);
  shown.clear();
  // Chained and called, FIRST gives the same code.
  EXPECT_EQ(run("FIRST"), 3);
  EXPECT_EQ(shown, "");
  EXPECT_EQ(run("CALL FIRST.BAT"), 3);
}

TEST_F(InterpreterTest, TimeLimitKillsASleepingProgram) {
  config.time_limit = 1;
  tool("SLEEPY", "sleep 30");
  const auto start = std::chrono::steady_clock::now();
  // A program killed at the time limit reports 255, well before its 30 s sleep ends.
  EXPECT_EQ(run("SLEEPY"), 255);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST_F(InterpreterTest, HostileUploadNamesRunOnlyTheIntendedTool) {
  const std::string log = tmp / "outside/log";
  // The tool logs each argument it receives, one per line, outside the mapped drives.
  tool("PKUNZIP", "for a in \"$@\"; do echo \"$a\" >> " + log + "; done; exit 3");
  const std::string names[] = {"A;TOUCH X.ZIP", "$(ID).ZIP", "A|B.ZIP",
                               "A>B.ZIP",       "`ID`.ZIP",  "A&&ID.ZIP"};
  for (const std::string& name : names) tmp.write("d/UP/" + name, "not a zip");
  const std::set<std::string> before = tree();
  std::string expected;
  for (const std::string& name : names) {
    const std::string line = "PKUNZIP -t D:\\UP\\" + name + " >NUL";
    // Each name reaches the tool as data in an argument vector; no host shell reads it.
    EXPECT_EQ(run(line), 3) << line;
    expected += "-t\n";
    if (name == "A;TOUCH X.ZIP")
      expected += tmp / "d/UP/A;TOUCH\nX.ZIP\n";  // two words, as DOS splits it
    else
      expected += tmp / ("d/UP/" + name + "\n");
  }
  EXPECT_EQ(tmp.read("outside/log"), expected);
  std::set<std::string> after = tree();
  after.erase("outside/log");
  // The only change to the tree is the log.
  EXPECT_EQ(after, before);
}

TEST_F(InterpreterTest, CopyForms) {
  tmp.write("d/UP/A.ZIP", "upload");
  tmp.write("d/UP/B.ZIP", "second");
  tmp.mkdir("c/JUNK");
  tmp.write("c/JUNK/old.zip", "old");
  struct Case {
    std::string line;
    std::string target;  // below the temporary directory
    std::string contents;
  } cases[] = {
      {"COPY D:\\UP\\A.ZIP", "c/WORK/A.ZIP", "upload"},             // into the current directory
      {"COPY D:\\UP\\A.ZIP C:\\JUNK", "c/JUNK/A.ZIP", "upload"},    // a directory keeps the name
      {"COPY D:\\UP\\A.ZIP C:\\JUNK\\", "c/JUNK/A.ZIP", "upload"},  // also with a backslash
      {"COPY D:\\UP\\A.ZIP C:\\JUNK\\OLD.ZIP", "c/JUNK/old.zip", "upload"},  // replaced
      {"copy d:\\up\\b.zip c:\\junk\\NEW.ZIP /Y", "c/JUNK/NEW.ZIP", "second"},
  };
  for (const Case& c : cases) {
    shown.clear();
    EXPECT_EQ(run(c.line), std::nullopt) << c.line;
    EXPECT_EQ(tmp.read(c.target), c.contents) << c.line;
    EXPECT_EQ(shown, "        1 file(s) copied\r\n") << c.line;
  }
  fs::remove_all(tmp / "c/JUNK");
  tmp.mkdir("c/JUNK");
  // A wildcard into a directory keeps each name.
  EXPECT_EQ(run("COPY D:\\UP\\*.ZIP C:\\JUNK >NUL"), std::nullopt);
  EXPECT_EQ(tmp.read("c/JUNK/A.ZIP"), "upload");
  EXPECT_EQ(tmp.read("c/JUNK/B.ZIP"), "second");

  // Failures are messages, never run-time errors, and lose nothing.
  const std::pair<std::string, std::string> failures[] = {
      {"COPY D:\\UP\\NONE.ZIP C:\\JUNK", "File not found - D:\\UP\\NONE.ZIP\r\n"},
      {"COPY D:\\UP\\A.ZIP D:\\UP", "File cannot be copied onto itself\r\n"},
      {"COPY D:\\UP\\A.ZIP Q:\\JUNK", "Invalid drive\r\n"},
      {"COPY", "Required parameter missing\r\n"},
  };
  for (const auto& [line, message] : failures) {
    shown.clear();
    EXPECT_EQ(run(line), std::nullopt) << line;
    // Only the start is compared, because the summary line follows the message.
    EXPECT_EQ(shown.substr(0, message.size()), message) << line;
  }
  // None of the failed copies changed the source.
  EXPECT_EQ(tmp.read("d/UP/A.ZIP"), "upload");
}

TEST_F(InterpreterTest, DriveChange) {
  tool("WHERE", "pwd");
  EXPECT_EQ(run("D:"), std::nullopt);
  EXPECT_EQ(files->current_drive(), 'D');
  shown.clear();
  run("WHERE");
  // The host program runs in the host directory of D:'s current directory.
  EXPECT_EQ(shown, fs::canonical(tmp / "d").string() + "\n");
  shown.clear();
  EXPECT_EQ(run("q:"), std::nullopt);
  EXPECT_EQ(shown, "Invalid drive\r\n");
  // An unmapped drive leaves the current drive as it was.
  EXPECT_EQ(files->current_drive(), 'D');
  run("c:");
  EXPECT_EQ(files->current_drive(), 'C');
  EXPECT_EQ(files->current_dir(), "\\WORK");  // each drive keeps its directory
}

}  // namespace
}  // namespace upsift
