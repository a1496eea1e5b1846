/*
 * Tests the host configuration loader through its three entry points: parse_host_config for
 * defaults, every key and the one-line error messages; load_host_config_from for picking the file
 * named by the environment value, else the system file, else the defaults; and
 * load_host_config_file for refusing anything but a regular file. Drive values must name real
 * absolute directories, so tests that set drives build them in a TempDirForTest.
 */
#include "platform/host/host_config.h"

#include <gtest/gtest.h>

#include "base/temp_dir_for_test.h"

namespace upsift {
namespace {

// Empty text leaves every field at its initializer, but source still takes the name passed in;
// source is "" only when no file is read at all.
TEST(HostConfigTest, EmptyFileGivesTheDefaults) {
  const HostConfig c = parse_host_config("", "upsift.toml");
  EXPECT_EQ(c.drives, (std::map<char, std::string>{{'C', "/"}}));
  EXPECT_TRUE(c.tool_search.empty());
  EXPECT_EQ(c.time_limit, 900);
  EXPECT_EQ(c.extract_limit_mb, 2048);
  EXPECT_EQ(c.work_dir_wait, 30);
  EXPECT_EQ(c.com[0], "/dev/ttyS0");
  EXPECT_EQ(c.com[3], "/dev/ttyS3");
  EXPECT_EQ(c.fossil, "stdio");
  EXPECT_EQ(c.charset, "cp437");
  EXPECT_EQ(c.mirror, "auto");
  EXPECT_EQ(c.dump, "");
  EXPECT_EQ(c.keyboard, "auto");
  EXPECT_EQ(c.pause_scale, 1.0);
  EXPECT_FALSE(c.telnet);
  EXPECT_EQ(c.startup_failure_exit, 0);
  EXPECT_TRUE(c.syslog);
  EXPECT_EQ(c.source, "upsift.toml");
}

// One text sets every key away from its default, so a key that is read but not stored fails here.
TEST(HostConfigTest, ReadsEveryKey) {
  TempDirForTest tmp;
  tmp.mkdir("bbs");
  tmp.mkdir("work");
  // The lower-case key c lands on drive 'C', and D's trailing slash is kept as written.
  const std::string text = "[drives]\nc = \"" + (tmp / "bbs") + "\"\nD = \"" + (tmp / "work") +
                           "/\"\n"
                           "[tools]\nsearch = [\"/opt/dos\", \"/srv/bin\"]\ntime_limit = 0\n"
                           "extract_limit_mb = 10\nwork_dir_wait = 5\n"
                           "[tools.programs]\nscan = \"/opt/scan\"\n"
                           "[tools.host]\nclamscan = \"clamdscan --fdpass\"\n"
                           "[serial]\ncom2 = \"/dev/ttyUSB0\"\nfossil = \"fd:5\"\n"
                           "charset = \"utf-8\"\ntelnet = true\n"
                           "[screen]\nmirror = \"off\"\ndump = \"/tmp/screen.txt\"\n"
                           "[keyboard]\nsource = \"none\"\n"
                           "[timing]\npause_scale = 0\n"
                           "[door]\nstartup_failure_exit = 1\n"
                           "[log]\nsyslog = false\n";
  // Beyond the plain values, this checks three mappings: programs keys go to upper case ("scan"
  // becomes "SCAN") while host_tools keys keep theirs; com2 fills com[1], leaving com[0] at its
  // default; and the integer pause_scale = 0 is accepted as the double 0.0.
  const HostConfig c = parse_host_config(text, "f.toml");
  EXPECT_EQ(c.drives, (std::map<char, std::string>{{'C', tmp / "bbs"}, {'D', tmp / "work/"}}));
  EXPECT_EQ(c.tool_search, (std::vector<std::string>{"/opt/dos", "/srv/bin"}));
  EXPECT_EQ(c.time_limit, 0);
  EXPECT_EQ(c.extract_limit_mb, 10);
  EXPECT_EQ(c.work_dir_wait, 5);
  EXPECT_EQ(c.programs, (std::map<std::string, std::string>{{"SCAN", "/opt/scan"}}));
  EXPECT_EQ(c.host_tools, (std::map<std::string, std::string>{{"clamscan", "clamdscan --fdpass"}}));
  EXPECT_EQ(c.com[0], "/dev/ttyS0");
  EXPECT_EQ(c.com[1], "/dev/ttyUSB0");
  EXPECT_EQ(c.fossil, "fd:5");
  EXPECT_EQ(c.charset, "utf-8");
  EXPECT_EQ(c.mirror, "off");
  EXPECT_EQ(c.dump, "/tmp/screen.txt");
  EXPECT_EQ(c.keyboard, "none");
  EXPECT_EQ(c.pause_scale, 0.0);
  EXPECT_TRUE(c.telnet);
  EXPECT_EQ(c.startup_failure_exit, 1);
  EXPECT_FALSE(c.syslog);
}

TEST(HostConfigTest, MistakesAreOneLineNamingFileLineAndKey) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"[tools]\ntime_limit = \"9\"\n", "f.toml:2: tools.time_limit: expected a whole number"},
      {"[tools]\n\ntimelimit = 9\n", "f.toml:3: tools.timelimit: unknown key"},
      {"[tools]\ntime_limit = -1\n", "f.toml:2: tools.time_limit: must be from 0 to 604800"},
      {"[tools]\nsearch = \"/x\"\n", "f.toml:2: tools.search: expected a list of strings"},
      {"[tools]\nsearch = [1]\n", "f.toml:2: tools.search: expected a string"},
      {"[tools.programs]\nSCAN = 1\n", "f.toml:2: tools.programs.SCAN: expected a string"},
      {"[colour]\n", "f.toml:1: colour: unknown key"},
      {"drives = 1\n", "f.toml:1: drives: expected a table"},
      {"[drives]\nC = \"/nonexistent/upsift\"\n",
       "f.toml:2: drives.C: directory \"/nonexistent/upsift\" does not exist"},
      {"[drives]\nC = \"srv/bbs\"\n", "f.toml:2: drives.C: must be an absolute host directory"},
      {"[drives]\nCD = \"/\"\n", "f.toml:2: drives.CD: a drive is one letter A to Z"},
      {"[drives]\nC = \"/\"\nc = \"/\"\n", "f.toml:3: drives.c: drive given twice"},
      {"[serial]\ncom5 = \"/dev/ttyS4\"\n", "f.toml:2: serial.com5: unknown key"},
      {"[serial]\nfossil = \"fd:x\"\n", "f.toml:2: serial.fossil: must be \"stdio\" or \"fd:N\""},
      {"[serial]\ncharset = \"latin1\"\n",
       "f.toml:2: serial.charset: must be \"cp437\" or \"utf-8\""},
      {"[screen]\nmirror = \"on\"\n", "f.toml:2: screen.mirror: must be \"auto\" or \"off\""},
      {"[keyboard]\nsource = 1\n", "f.toml:2: keyboard.source: expected a string"},
      {"[timing]\npause_scale = \"fast\"\n", "f.toml:2: timing.pause_scale: expected a number"},
      {"[serial]\ntelnet = \"yes\"\n", "f.toml:2: serial.telnet: expected true or false"},
      {"[door]\nstartup_failure_exit = 256\n",
       "f.toml:2: door.startup_failure_exit: must be from 0 to 255"},
      {"[door]\nstartup_exit = 1\n", "f.toml:2: door.startup_exit: unknown key"},
      {"[log]\nsyslog = \"off\"\n", "f.toml:2: log.syslog: expected true or false"},
      {"[log]\njournal = true\n", "f.toml:2: log.journal: unknown key"},
  };
  // A case that parses counts as a failure, and only ConfigError is caught, so any other exception
  // type ends the test.
  for (const Case& c : cases) {
    try {
      parse_host_config(c.text, "f.toml");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ConfigError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// Only the prefix is compared, since the parser's own wording follows "(syntax): "; the message
// must still be a single line.
TEST(HostConfigTest, SyntaxErrorIsOneLineWithItsLine) {
  try {
    parse_host_config("[screen]\nmirror = \"auto\"\n[tools\n", "f.toml");
    FAIL();
  } catch (const ConfigError& e) {
    const std::string m = e.what();
    EXPECT_EQ(m.rfind("f.toml:3: (syntax): ", 0), 0u) << m;
    EXPECT_EQ(m.find('\n'), std::string::npos) << m;
  }
}

// The environment-named file wins over the system file (0.5, not 2). An empty or null value falls
// back to the system file, and a missing system file gives the defaults.
TEST(HostConfigTest, FindsTheFile) {
  TempDirForTest tmp;
  tmp.write("env.toml", "[timing]\npause_scale = 0.5\n");
  tmp.write("system.toml", "[timing]\npause_scale = 2\n");
  EXPECT_EQ(load_host_config_from((tmp / "env.toml").c_str(), tmp / "system.toml").pause_scale,
            0.5);
  EXPECT_EQ(load_host_config_from("", tmp / "system.toml").pause_scale, 2.0);
  EXPECT_EQ(load_host_config_from(nullptr, tmp / "system.toml").source, tmp / "system.toml");
  EXPECT_EQ(load_host_config_from(nullptr, tmp / "none.toml").source, "");
  // A named but missing file is an error, not a fallback to the defaults. Its message has no line
  // number, just the path, "cannot be read" and the system error text.
  try {
    load_host_config_from((tmp / "missing.toml").c_str(), tmp / "system.toml");
    FAIL();
  } catch (const ConfigError& e) {
    EXPECT_EQ(std::string(e.what()),
              tmp / "missing.toml" + ": cannot be read: No such file or directory");
  }
}

// The default is 64 × 1024 × 1024 = 67,108,864 pixels, and 0 is outside the accepted range.
TEST(HostConfigTest, GifMaxPixelsHasASoundDefaultAndARange) {
  EXPECT_EQ(parse_host_config("", "f.toml").gif_max_pixels, int64_t{64} * 1024 * 1024);
  EXPECT_EQ(parse_host_config("[tools]\ngif_max_pixels = 1000\n", "f.toml").gif_max_pixels, 1000);
  EXPECT_THROW(parse_host_config("[tools]\ngif_max_pixels = 0\n", "f.toml"), ConfigError);
}

// Writing dir/keep creates the directory. Both it and the character device /dev/zero are refused
// with the same message before any parsing.
TEST(HostConfigTest, OnlyARegularFileIsRead) {
  TempDirForTest tmp;
  tmp.write("dir/keep", "");
  for (const std::string& path : {tmp / "dir", std::string("/dev/zero")}) {
    try {
      load_host_config_file(path);
      FAIL() << path;
    } catch (const ConfigError& e) {
      EXPECT_EQ(std::string(e.what()), path + ": cannot be read: not a regular file");
    }
  }
}

}  // namespace
}  // namespace upsift
