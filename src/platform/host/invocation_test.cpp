// Reading the door's command line: words only as whole words, values as written, and
// nothing read out of the upload's names.
#include "platform/host/invocation.h"

#include <gtest/gtest.h>

namespace upsift {
namespace {

// The options a line turns on, as one text: "LOCAL COLOR_OFF ..." in a fixed order.
std::string words_of(const Invocation& inv) {
  std::string text;
  auto add = [&](bool on, const char* word) {
    if (on) text += (text.empty() ? "" : " ") + std::string(word);
  };
  add(inv.offline, "OFFLINE");
  add(inv.detect, "DETECT");
  add(inv.data_pcboard, "DATA=PCBOARD.SYS");
  add(inv.local, "LOCAL");
  add(inv.fossil, "FOSSIL");
  add(inv.color_off, "COLOR_OFF");
  add(inv.status, "STATUS");
  add(inv.diag, "DIAG");
  if (inv.ini_path) text += (text.empty() ? "INI=" : " INI=") + *inv.ini_path;
  return text;
}

TEST(Invocation, WordsAsBbsesPassThem) {
  struct Case {
    std::vector<std::string> arguments;
    std::string words;
  };
  const Case cases[] = {
      {{"NODE=1", "FILE=C:\\UP\\A.ZIP"}, ""},
      {{"node=1", "file=c:\\up\\a.zip", "local", "diag"}, "LOCAL DIAG"},
      {{"NODE=1", "COLOR", "OFF"}, "COLOR_OFF"},
      {{"NODE=1", "Color Off"}, "COLOR_OFF"},
      {{"NODE=1 FILE=C:\\A.ZIP COLOR OFF LOCAL"}, "LOCAL COLOR_OFF"},
      {{"COLOR", "FILE=C:\\A.ZIP", "OFF"}, ""},
      {{"OFF", "COLOR"}, ""},
      {{"LOCAL Color Off fossil DATA=pcboard.sys DETECT OFFLINE STATUS"},
       "OFFLINE DETECT DATA=PCBOARD.SYS LOCAL FOSSIL COLOR_OFF STATUS"},
      {{"INI=C:\\KORVANE\\KORVANE.INI", "ini=D:\\OTHER.INI"}, "INI=C:\\KORVANE\\KORVANE.INI"},
      // Only whole words count.
      {{"NODE=1", "NOLOCAL", "DIAGNOSE", "COLOROFF", "XINI=C:\\X.INI"}, ""},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.arguments) joined += "[" + a + "]";
    SCOPED_TRACE(joined);
    EXPECT_EQ(words_of(Invocation(c.arguments)), c.words);
  }
}

// The caller names the upload: a name that holds the door's words must change nothing but
// the name. The BBS passes FILE= and UPDESC= as one argument each, blanks and all.
TEST(Invocation, UploadNamesAreNeverReadAsWords) {
  const std::string names[] = {
      "/srv/bbs/up/LOCAL",
      "/srv/bbs/up/a LOCAL b.zip",
      "C:\\UP\\X INI=C:\\EVIL.INI",
      "/up/x OFFLINE DIAG COLOR OFF STATUS FOSSIL DETECT DATA=PCBOARD.SYS",
      "/up/x NODE=7 UPDESC=/up/other.txt",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Invocation inv(std::vector<std::string>{"NODE=2", "FILE=" + name, "UPDESC=" + name});
    EXPECT_EQ(words_of(inv), "");
    EXPECT_EQ(inv.node, 2);
    // A Linux path given as its own argument is the whole argument, blanks included; a DOS
    // path holds no blank and ends at the first one.
    const std::string value = name[0] == '/' ? name : name.substr(0, name.find(' '));
    EXPECT_EQ(inv.file, value);
    EXPECT_EQ(inv.updesc, value);
  }
  // Inside a line given as one argument, a value still ends at the blank.
  Invocation one(std::vector<std::string>{"NODE=1 FILE=/srv/my bbs/a.zip LOCAL"});
  EXPECT_EQ(one.file, "/srv/my");
  EXPECT_TRUE(one.local);
  // "COLOR" at the end of a name and "OFF" after it are not COLOR OFF either.
  EXPECT_FALSE(Invocation(std::vector<std::string>{"FILE=/up/a COLOR", "OFF"}).color_off);
}

TEST(Invocation, ValuesKeepTheCaseTheyWereWrittenIn) {
  Invocation inv(
      "  Node=3 File=/srv/Bbs/Up/a.zip UpDesc=/srv/Bbs/d.txt Ini=/srv/K.ini Local\rjunk");
  EXPECT_EQ(inv.line, "Node=3 File=/srv/Bbs/Up/a.zip UpDesc=/srv/Bbs/d.txt Ini=/srv/K.ini Local");
  EXPECT_EQ(inv.node, 3);
  EXPECT_EQ(inv.file, "/srv/Bbs/Up/a.zip");
  EXPECT_EQ(inv.updesc, "/srv/Bbs/d.txt");
  EXPECT_EQ(inv.ini_path, "/srv/K.ini");
  EXPECT_TRUE(inv.local);
  EXPECT_FALSE(Invocation("NODE=1").updesc);
  EXPECT_EQ(Invocation("FILE=C:\\A.ZIP FILE=C:\\B.ZIP").file, "C:\\A.ZIP");
  // A line in one argument still has its words, after FILE= too.
  Invocation one(std::vector<std::string>{"NODE=1 FILE=C:\\A.ZIP UPDESC=C:\\D.TXT LOCAL"});
  EXPECT_EQ(one.file, "C:\\A.ZIP");
  EXPECT_EQ(one.updesc, "C:\\D.TXT");
  EXPECT_TRUE(one.local);
}

TEST(Invocation, NodeNumbersAndTheFileStandIn) {
  EXPECT_EQ(Invocation("").node, 1);
  EXPECT_EQ(Invocation("NODE=X").node, 0);
  EXPECT_EQ(Invocation("NODE=99999").node, 32767);
  EXPECT_EQ(Invocation("NODE=-4").node, -4);
  // Without FILE= the line from its fifth character up to a blank stands in for it.
  EXPECT_EQ(Invocation("NODE=1 LOCAL").file, "=1");
  EXPECT_EQ(Invocation("ab").file, "");
}

}  // namespace
}  // namespace upsift
