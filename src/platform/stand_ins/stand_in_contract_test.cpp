// What every archiver stand-in promises the checks, over a table of the formats: a test
// answers 0 only for a sound archive, extraction writes plain files into the target only,
// and extracted files carry the members' stored dates.
// What one format does in its own way is tested in that format's file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "codecs/lzh_archive.h"
#include "platform/stand_ins/stand_in_programs.h"
#include "platform/stand_ins/stand_in_test_support.h"
#include "platform/stand_ins/test_archive_writers.h"

namespace upsift::testing {
namespace {

class StandInContract;

// A member with its stored date and time.
struct DatedMember {
  const char* name;
  const char* data;
  int year, month, day, hour, minute, second;
};

// One archive format as its stand-in is driven.
struct Format {
  const char* ext;
  StandInFn tool;              // the program that tests and extracts
  const char* test_switch;     // before the archive, to test it
  const char* extract_switch;  // before the archive, to extract into the current directory
  /// Writes the four-member sample at a path relative to the drive's root.
  void (*write_sample)(StandInContract&, const std::string& relative);
  /// Writes an archive of dated members.
  void (*write_dated)(StandInContract&, const std::string& relative,
                      const std::vector<DatedMember>& members);
  /// Where a byte of the sample is flipped so that a member's data is damaged.
  size_t (*damage_at)(const std::string& sound);
  /// The sample cut short.
  std::string (*truncated)(const std::string& sound);
  /// Writes WORK/H.<ext>: members named to escape the target (a parent, an absolute path,
  /// a drive), links and device files where the format can store them, and SAFE.TXT.
  void (*write_hostile)(StandInContract&);
  /// The switches that extract every member.
  const char* extract_all_switch;
  /// The file the drive-named member lands as, where the format's tool keeps it; nullptr
  /// where that is not promised.
  const char* drive_member;
};

class StandInContract : public StandInTest, public ::testing::WithParamInterface<const Format*> {
 public:
  using StandInTest::host;
  using StandInTest::read;
  using StandInTest::set_date;
  using StandInTest::write;

  std::string archive(const std::string& base) const { return base + "." + GetParam()->ext; }
  int run_format(const std::string& switches, const std::string& rest) {
    return run(GetParam()->tool, switches + " " + rest);
  }
};

std::vector<TestMember> test_members(const std::vector<DatedMember>& members) {
  std::vector<TestMember> out;
  for (const DatedMember& m : members) {
    out.push_back({m.name, m.data, 0100644, test_dos_date(m.year, m.month, m.day),
                   test_dos_time(m.hour, m.minute, m.second)});
  }
  return out;
}

// ARC stores no Unix mode.
std::vector<TestMember> arc_members(const std::vector<DatedMember>& members) {
  std::vector<TestMember> out = test_members(members);
  for (TestMember& m : out) m.unix_mode = 0;
  return out;
}

// LZH archives are made by this program's writer from files with those dates.
void write_lzh_files(StandInContract& t, const std::string& relative,
                     const std::vector<DatedMember>& members) {
  mkdir(t.host("SRC").c_str(), 0755);
  std::vector<std::string> names;
  for (const DatedMember& m : members) {
    t.write("SRC/" + std::string(m.name), m.data);
    if (m.year != 0)
      t.set_date("SRC/" + std::string(m.name), m.year, m.month, m.day, m.hour, m.minute, m.second);
    names.push_back(m.name);
  }
  ASSERT_TRUE(write_lzh_archive(t.host(relative), t.host("SRC"), names));
  remove_tree(t.host("SRC"));
}

const Format kZip = {
    "ZIP",
    pkunzip_stand_in,
    "-t",
    "-o",
    [](StandInContract& t, const std::string& relative) {
      t.write(relative, test_zip({{"pic.gif", "GIF89a one"},
                                  {"sub/OTHER.GIF", "GIF89a two"},
                                  {"NOTE.TXT", "note"},
                                  {"FILE_ID.DIZ", "A sample"}}));
    },
    [](StandInContract& t, const std::string& relative, const std::vector<DatedMember>& members) {
      t.write(relative, test_zip(test_members(members)));
    },
    [](const std::string&) -> size_t { return 30 + 7; },  // inside the first member's data
    [](const std::string& sound) { return sound.substr(0, sound.size() / 2); },
    [](StandInContract& t) {
      std::string victim = t.host("OUTSIDE/VICTIM");
      t.write("WORK/H.ZIP", test_zip({{"../../ESCAPE1", "x"},
                                      {t.host("OUTSIDE/ABSOLUTE"), "x"},
                                      {"C:\\DRIVE.TXT", "drive"},
                                      {"LINK", victim, 0120777},
                                      {"LINK", "written through the link"},
                                      {"DEVICE", "", 0020666},
                                      {"FIFO", "", 0010666},
                                      {"SAFE.TXT", "safe"}}));
    },
    "-o",
    "DRIVE.TXT",
};

const Format kArj = {
    "ARJ",
    arj_stand_in,
    "t -y",
    "e -y",
    [](StandInContract& t, const std::string& relative) {
      t.write(relative, test_arj({{"pic.gif", "GIF89a one"},
                                  {"sub/OTHER.GIF", "GIF89a two"},
                                  {"NOTE.TXT", "note"},
                                  {"FILE_ID.DIZ", "A sample"}},
                                 2));
    },
    [](StandInContract& t, const std::string& relative, const std::vector<DatedMember>& members) {
      t.write(relative, test_arj(test_members(members)));
    },
    [](const std::string& sound) { return sound.find("GIF89a one") + 3; },
    [](const std::string& sound) { return sound.substr(0, sound.size() - 20); },
    [](StandInContract& t) {
      t.write("WORK/H.ARJ", test_arj({{"a/../../../ESCAPE1", "x"},
                                      {"../ESCAPE2", "x"},
                                      {t.host("OUTSIDE/ABSOLUTE"), "x"},
                                      {"C:\\DRIVE.TXT", "drive"},
                                      {"DEVICE", "", 0020666},
                                      {"FIFO", "", 0010666},
                                      {"SAFE.TXT", "safe"}},
                                     2));
    },
    "x -y",
    nullptr,
};

const Format kLzh = {
    "LZH",
    lha_stand_in,
    "t",
    "x",
    [](StandInContract& t, const std::string& relative) {
      write_lzh_files(t, relative,
                      {{"pic.gif", "GIF89a one", 0, 0, 0, 0, 0, 0},
                       {"OTHER.GIF", "GIF89a two", 0, 0, 0, 0, 0, 0},
                       {"NOTE.TXT", "note", 0, 0, 0, 0, 0, 0},
                       {"FILE_ID.DIZ", "A sample", 0, 0, 0, 0, 0, 0}});
    },
    write_lzh_files,
    [](const std::string& sound) { return sound.size() - 4; },  // inside the last member's data
    [](const std::string& sound) { return sound.substr(0, sound.size() - 6); },
    [](StandInContract& t) {
      std::string outside_dir = t.host("OUTSIDE");
      for (char& c : outside_dir) c = c == '/' ? '\xFF' : c;
      t.write(
          "WORK/H.LZH",
          raw_lzh_member("..\xFF..\xFF", "ESCAPE1", "x") +
              raw_lzh_member(outside_dir + "\xFF", "ABSOLUTE", "x") +
              raw_lzh_member("", "C:\\DRIVE.TXT", "drive") +
              raw_lzh_member("LINK|" + outside_dir + "\xFF", "VICTIM", "", 0120777, 'U', "-lhd-") +
              raw_lzh_member("", "LINK", "written through the link") +
              raw_lzh_member("", "DEVICE", "", 0020666) + raw_lzh_member("", "FIFO", "", 0010666) +
              raw_lzh_member("", "SAFE.TXT", "safe") + std::string(1, '\0'));
    },
    "x",
    nullptr,
};

const Format kArc = {
    "ARC",
    pkunpak_stand_in,
    "-t",
    "",
    [](StandInContract& t, const std::string& relative) {
      t.write(relative, test_arc({{"PIC.GIF", "GIF89a one"},
                                  {"OTHER.GIF", "GIF89a two"},
                                  {"NOTE.TXT", "note"},
                                  {"FILE_ID.DIZ", "A sample"}}));
    },
    [](StandInContract& t, const std::string& relative, const std::vector<DatedMember>& members) {
      t.write(relative, test_arc(arc_members(members)));
    },
    [](const std::string& sound) { return sound.find("GIF89a one") + 2; },
    [](const std::string& sound) { return sound.substr(0, sound.size() - 10); },
    [](StandInContract& t) {
      t.write("WORK/H.ARC", test_arc({{"../../ESC1", "x"},
                                      {"/tmp/ESC2", "x"},
                                      {"C:\\DRIVE.TX", "drive"},
                                      {"..\\..\\ESC3", "x"},
                                      {"SAFE.TXT", "safe"}}));
    },
    "",
    nullptr,
};

TEST_P(StandInContract, TestAnswersZeroOnlyForASoundArchive) {
  const Format& f = *GetParam();
  f.write_sample(*this, "WORK/" + archive("A"));
  std::string sound = read("WORK/" + archive("A"));
  std::string corrupt = sound;
  corrupt[f.damage_at(sound)] ^= 0x55;
  struct Case {
    const char* what;
    std::string bytes;
    bool sound;
  } cases[] = {
      {"sound", sound, true},
      {"damaged member", corrupt, false},
      {"truncated", f.truncated(sound), false},
      {"cut inside the first header", sound.substr(0, 12), false},
      {"not an archive", "This is plain text, not an archive.\r\n", false},
      {"empty file", "", false},
  };
  for (const Case& c : cases) {
    write("WORK/" + archive("T"), c.bytes);
    int code = run_format(f.test_switch, "C:\\WORK\\" + archive("T"));
    EXPECT_EQ(code == 0, c.sound) << c.what << " gave " << code;
  }
  EXPECT_NE(run_format(f.test_switch, archive("MISSING")), 0);
  // A wildcard fails when any match fails.
  EXPECT_NE(run_format(f.test_switch, archive("*")), 0) << "T is empty";
  write("WORK/" + archive("T"), "This is plain text, not an archive.\r\n");
  EXPECT_NE(run_format(f.test_switch, archive("*")), 0) << "T is no archive";
  write("WORK/" + archive("T"), sound);
  EXPECT_EQ(run_format(f.test_switch, archive("*")), 0);
}

TEST_P(StandInContract, ExtractedFilesCarryTheMembersDates) {
  GetParam()->write_dated(*this, "WORK/" + archive("D"),
                          {{"A92.TXT", "a", 1992, 3, 4, 5, 6, 8},
                           {"B99.TXT", "b", 1999, 12, 31, 23, 58, 0},
                           {"C24.TXT", "c", 2024, 2, 29, 12, 0, 2}});
  ASSERT_EQ(run_format(GetParam()->extract_switch, archive("D") + " *.TXT"), 0);
  EXPECT_EQ(date_of("WORK/A92.TXT"), "1992-03-04 05:06:08");
  EXPECT_EQ(date_of("WORK/B99.TXT"), "1999-12-31 23:58:00");
  EXPECT_EQ(date_of("WORK/C24.TXT"), "2024-02-29 12:00:02");
}

// Whatever the members are named or are, extraction writes plain files into the target
// only: nothing outside it, nothing through a link, no link, device or pipe.
TEST_P(StandInContract, HostileMembersWriteNothingOutsideTheTargetAndNoLinks) {
  const Format& f = *GetParam();
  mkdir(host("OUTSIDE").c_str(), 0755);
  write("OUTSIDE/VICTIM", "original");
  f.write_hostile(*this);
  run_format(f.extract_all_switch, archive("H") + " *.*");
  EXPECT_EQ(read("OUTSIDE/VICTIM"), "original");
  EXPECT_EQ(names_in("OUTSIDE"), std::vector<std::string>{"VICTIM"});
  EXPECT_EQ(names_in(""), (std::vector<std::string>{"OUTSIDE", "WORK"}));
  EXPECT_FALSE(exists("../ESC1"));
  for (const std::string& name : names_in("WORK")) {
    struct stat info;
    ASSERT_EQ(lstat(host("WORK/" + name).c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << name;
    EXPECT_EQ(info.st_nlink, 1u) << name;
  }
  EXPECT_EQ(read("WORK/SAFE.TXT"), "safe");
  if (f.drive_member != nullptr) {
    EXPECT_EQ(read(std::string("WORK/") + f.drive_member), "drive");
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, StandInContract,
                         ::testing::Values(&kZip, &kArj, &kLzh, &kArc),
                         [](const auto& info) { return std::string(info.param->ext); });

}  // namespace
}  // namespace upsift::testing
