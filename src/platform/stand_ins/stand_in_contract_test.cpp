// What every archiver stand-in promises the checks, over a table of the formats: a test
// answers 0 only for a sound archive, extraction picks members by DOS patterns without case
// and writes plain files into the target only, with the members' stored dates; listing and
// deletion take list files; creation packs the plain files of the current directory; an
// extraction past the size limit keeps nothing.
// What one format's tool does in its own way is tested in that format's file.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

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

// One archive format as its stand-ins are driven.
struct Format {
  const char* ext;
  StandInFn tool;           // the program that tests and extracts
  const char* test_switch;  // before the archive, to test it
  /// Before the archive, to extract (into the current directory or a named one).
  const char* extract_switch;
  /// Before the archive, to extract over existing files.
  const char* extract_over_switch;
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
  StandInFn lister;  // the program that lists against a list file
  const char* list_switch;
  char list_marker;  // before a list file's name
  StandInFn packer;  // the program that deletes and creates
  const char* delete_switch;
  const char* create_switch;
  /// The second form the checker uses to delete and to create (ZIP's "-!" forms).
  const char* other_delete_switch;
  const char* other_create_switch;
  /// Reads the member names back, as the checks do.
  const StandInFormat& (*reader)();
  /// The archive of these members.
  std::string (*make)(const std::vector<TestMember>&);
  /// The host tool that tests an archive (to check what the stand-in wrote).
  std::vector<std::string> host_test;
  /// The sample's two pictures as stored: the one in lower case where the format keeps
  /// case, and the one with a directory where the format stores directories.
  const char* pic;
  const char* other;
  /// How "longfilename.txt" is stored when packed.
  const char* long_name;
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
  int run_with(StandInFn program, const std::string& switches, const std::string& rest) {
    return run(program, switches + " " + rest);
  }
  /// The member names of an archive, sorted, as the checks read them.
  std::vector<std::string> members(const std::string& relative) {
    StandInContext context{*files_, config_, runner_, nullptr};
    auto names = GetParam()->reader().members(context, host(relative));
    if (!names) return {"unreadable"};
    std::sort(names->begin(), names->end());
    return *names;
  }
  /// The host tool's own verdict on an archive.
  int host_test(const std::string& relative) {
    std::vector<std::string> argv = GetParam()->host_test;
    argv.push_back(host(relative));
    return tool(argv).exit_code;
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

// LZH members as this program's writer stores them.
std::string make_lzh(const std::vector<TestMember>& members) {
  std::string bytes;
  for (const TestMember& m : members) bytes += lzh_member(m.name, m.data, 700000000);
  return bytes + std::string(1, '\0');
}

const Format kZip = {
    "ZIP",
    pkunzip_stand_in,
    "-t",
    "",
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
    pkzip_stand_in,
    "-v",
    '@',
    pkzip_stand_in,
    "-d",
    "-a",
    "-! -d",
    "-!",
    zip_format,
    test_zip,
    {"unzip", "-tqq"},
    "pic.gif",
    "sub/OTHER.GIF",
    "longfilename.txt",
};

const Format kArj = {
    "ARJ",
    arj_stand_in,
    "t -y",
    "e -y",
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
    arj_stand_in,
    "l -y",
    '!',
    arj_stand_in,
    "d -y",
    "a -y",
    "d -y",
    "a -y",
    arj_format,
    [](const std::vector<TestMember>& members) { return test_arj(members, 2); },
    {"arj", "t", "-y"},
    "pic.gif",
    "sub/OTHER.GIF",
    "longfilename.txt",
};

const Format kLzh = {
    "LZH",
    lha_stand_in,
    "t",
    "x",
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
    lha_stand_in,
    "l",
    '@',
    lha_stand_in,
    "d",
    "a",
    "d",
    "a",
    lzh_format,
    make_lzh,
    {"lha", "t"},
    "pic.gif",
    "OTHER.GIF",
    "longfilename.txt",
};

const Format kArc = {
    "ARC",
    pkunpak_stand_in,
    "-t",
    "",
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
    pkunpak_stand_in,
    "-v",
    '@',
    pkpak_stand_in,
    "-d",
    "-A",
    "-d",
    "-A",
    arc_format,
    test_arc,
    {"nomarch", "-t"},
    "PIC.GIF",
    "OTHER.GIF",
    "longfile.txt",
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
  ASSERT_EQ(run_format(GetParam()->extract_over_switch, archive("D") + " *.TXT"), 0);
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

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

std::string swap_case(std::string text) {
  for (char& c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    c = static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
  }
  return text;
}

std::string lower_case(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The name without its directory.
std::string base_name(const std::string& name) {
  return name.substr(name.find_last_of('/') + 1);
}

// The sample is one the real tool takes for sound, so the cases here test the stand-in.
TEST_P(StandInContract, TheSampleIsSoundToTheHostTool) {
  GetParam()->write_sample(*this, "WORK/" + archive("A"));
  EXPECT_EQ(host_test("WORK/" + archive("A")), 0);
}

TEST_P(StandInContract, TestOfAWildcardFailsWhenAnyMatchFailsOrNothingMatches) {
  const Format& f = *GetParam();
  EXPECT_NE(run_format(f.test_switch, archive("*")), 0) << "no match";
  f.write_sample(*this, "WORK/" + archive("ONE"));
  f.write_sample(*this, "WORK/" + lower_case(archive("two")));
  EXPECT_EQ(run_format(f.test_switch, archive("*")), 0) << "the lower-case name matches too";
  write("WORK/" + archive("THREE"), "garbage");
  EXPECT_NE(run_format(f.test_switch, archive("*")), 0);
}

TEST_P(StandInContract, ArchiveNamesAreNeverWildcardsToTheTool) {
  // unzip and arj would open X1.ZIP for "X[1].ZIP" when both exist.
  const Format& f = *GetParam();
  f.write_sample(*this, "WORK/" + archive("X1"));
  write("WORK/" + archive("X[1]"), "not an archive");
  const std::string sound = read("WORK/" + archive("X1"));
  EXPECT_NE(run_format(f.test_switch, archive("X[1]")), 0);
  EXPECT_NE(run_format(f.extract_over_switch, archive("X[1]") + " *.*"), 0);
  EXPECT_NE(run_with(f.packer, f.delete_switch, archive("X[1]") + " NOTE.TXT"), 0);
  EXPECT_EQ(names_in("WORK"), sorted({archive("X1"), archive("X[1]")})) << "nothing extracted";
  EXPECT_EQ(read("WORK/" + archive("X1")), sound) << "nothing deleted";
}

// Patterns match in either case, directories are dropped, and an existing file of the
// member's name (in any case) is replaced and keeps its own name.
TEST_P(StandInContract, ExtractMatchesDosWildcardsWithoutCaseDropsPathsAndReplaces) {
  const Format& f = *GetParam();
  f.write_sample(*this, "WORK/" + archive("A"));
  for (const char* pattern : {"*.GIF", "*.gif"}) {
    SCOPED_TRACE(pattern);
    remove_tree(host("WORK/OTHER.GIF"));
    write("WORK/PIC.GIF", "old contents");
    EXPECT_EQ(run_format(f.extract_over_switch, "C:\\WORK\\" + archive("A") + " " + pattern), 0)
        << shown;
    EXPECT_EQ(names_in("WORK"), (std::vector<std::string>{archive("A"), "OTHER.GIF", "PIC.GIF"}));
    EXPECT_EQ(read("WORK/PIC.GIF"), "GIF89a one") << "an existing file is replaced";
    EXPECT_EQ(read("WORK/OTHER.GIF"), "GIF89a two");
  }
  EXPECT_NE(run_format(f.extract_over_switch, "C:\\WORK\\" + archive("A") + " *.ZIP"), 0)
      << "no member matches";
  EXPECT_EQ(names_in("WORK"), (std::vector<std::string>{archive("A"), "OTHER.GIF", "PIC.GIF"}));
}

TEST_P(StandInContract, ExtractIntoANamedDirectoryAndByNames) {
  const Format& f = *GetParam();
  f.write_sample(*this, "WORK/" + archive("A"));
  mkdir(host("OUT").c_str(), 0755);
  EXPECT_EQ(run_format(f.extract_switch, archive("A") + " *.GIF C:\\OUT"), 0) << shown;
  EXPECT_EQ(names_in("OUT"), sorted({base_name(f.other), f.pic}));
  mkdir(host("DIZ").c_str(), 0755);
  EXPECT_EQ(run_format(f.extract_switch, archive("A") + " FILE_ID.DIZ  DESC.SDI C:\\DIZ\\"), 0)
      << shown;
  EXPECT_EQ(names_in("DIZ"), std::vector<std::string>{"FILE_ID.DIZ"});
  EXPECT_NE(run_format(f.extract_switch, archive("A") + " *.GIF C:\\NOSUCH\\DIR"), 0);
  EXPECT_EQ(names_in("WORK"), std::vector<std::string>{archive("A")});
  EXPECT_EQ(run_format(f.extract_switch, archive("A") + " FILE_ID.DIZ  DESC.SDI"), 0) << shown;
  EXPECT_EQ(read("WORK/FILE_ID.DIZ"), "A sample");
  EXPECT_EQ(run_format(f.extract_over_switch, archive("A") + " *.*"), 0) << shown;
  EXPECT_EQ(names_in("WORK"),
            sorted({archive("A"), "FILE_ID.DIZ", "NOTE.TXT", "OTHER.GIF", f.pic}));
}

TEST_P(StandInContract, ListAgainstACrLfListFileOrNames) {
  const Format& f = *GetParam();
  f.write_sample(*this, "WORK/" + archive("A"));
  write("ADS", "bbsad.txt\r\nnote.txt\r\n");
  write("NOADS", "BBSAD.TXT\r\n");
  const std::string marker(1, f.list_marker);
  struct Case {
    std::string names;
    bool listed;
  } cases[] = {
      {marker + "C:\\ADS", true}, {marker + "C:\\NOADS", false}, {marker + "C:\\MISSING", false},
      {"note.txt", true},         {"NOTHERE.TXT", false},
  };
  for (const Case& c : cases) {
    int code = run_with(f.lister, f.list_switch, "C:\\WORK\\" + archive("A") + " " + c.names);
    EXPECT_EQ(code == 0, c.listed) << c.names << " gave " << code;
  }
}

// A delete by list file or by a name in another case takes exactly those members; the
// archive stays sound and keeps its mode.
TEST_P(StandInContract, DeleteByListFileAndByName) {
  const Format& f = *GetParam();
  const std::string a = "WORK/" + archive("A");
  const std::string whole = "C:\\WORK\\" + archive("A");
  f.write_sample(*this, a);
  chmod(host(a).c_str(), 0644);
  write("ADS", "bbsad.txt\r\nnote.txt\r\n*.DIZ\r\n");
  EXPECT_EQ(run_with(f.packer, f.delete_switch, whole + " " + f.list_marker + "C:\\ADS"), 0)
      << shown;
  EXPECT_EQ(members(a), sorted({f.pic, f.other}));
  EXPECT_EQ(run_with(f.packer, f.other_delete_switch, whole + " " + swap_case(f.pic)), 0) << shown;
  EXPECT_EQ(members(a), std::vector<std::string>{f.other});
  EXPECT_NE(run_with(f.packer, f.delete_switch, whole + " NOTHERE.GIF"), 0) << "arj itself says 0";
  EXPECT_EQ(members(a), std::vector<std::string>{f.other});
  struct stat info;
  ASSERT_EQ(stat(host(a).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u) << "arc leaves 0600";
  EXPECT_EQ(run_format(f.test_switch, archive("A")), 0);
  EXPECT_EQ(host_test(a), 0);
}

// Only plain files are packed: no hidden file, no link (whose target lies outside), no
// directory; names that look like switches are names; nothing in the directory changes.
TEST_P(StandInContract, CreatePacksThePlainFilesOfTheCurrentDirectory) {
  const Format& f = *GetParam();
  config_.time_limit = 10;  // arc would ask forever whether to truncate the long name
  write("WORK/ONE.TXT", std::string(20000, 'x'));
  write("WORK/longfilename.txt", squeezable_text(3000));
  write("WORK/-R.GIF", "dash");
  write("WORK/.hidden", "hidden");
  write("SECRET", "outside");
  symlink(host("SECRET").c_str(), host("WORK/LINK.TXT").c_str());
  mkdir(host("WORK/SUB").c_str(), 0755);
  write("WORK/SUB/DEEP.TXT", "deep");
  EXPECT_EQ(run_with(f.packer, f.create_switch, archive("NEW")), 0) << shown;
  EXPECT_EQ(run_format(f.test_switch, archive("NEW")), 0);
  EXPECT_EQ(host_test("WORK/" + archive("NEW")), 0);
  EXPECT_EQ(members("WORK/" + archive("NEW")), sorted({"-R.GIF", "ONE.TXT", f.long_name}));
  EXPECT_EQ(names_in("WORK"), sorted({"-R.GIF", ".hidden", "LINK.TXT", archive("NEW"), "ONE.TXT",
                                      "SUB", "longfilename.txt"}));

  mkdir(host("EMPTY").c_str(), 0755);
  files_->change_dir("\\EMPTY");
  EXPECT_NE(run_with(f.packer, f.other_create_switch, archive("EMPTY")), 0);
  EXPECT_FALSE(exists("EMPTY/" + archive("EMPTY")));
}

TEST_P(StandInContract, ExtractionOverTheLimitKeepsNothing) {
  const Format& f = *GetParam();
  config_.extract_limit_mb = 1;
  std::string big(700 * 1024, 'A');
  write("WORK/" + archive("BIG"), f.make({{"ONE.DAT", big}, {"TWO.DAT", big}}));
  write("WORK/" + archive("FITS"), f.make({{"ONE.DAT", big}}));
  // One member past the limit is stopped while the tool writes it.
  write("WORK/" + archive("HUGE"), f.make({{"HUGE.DAT", std::string(1536 * 1024, 'B')}}));
  EXPECT_NE(run_format(f.extract_over_switch, archive("BIG") + " *.*"), 0);
  EXPECT_NE(run_format(f.extract_over_switch, archive("HUGE") + " *.*"), 0);
  EXPECT_EQ(names_in("WORK"), sorted({archive("BIG"), archive("FITS"), archive("HUGE")}));
  EXPECT_EQ(run_format(f.extract_over_switch, archive("FITS") + " *.*"), 0) << shown;
  EXPECT_EQ(names_in("WORK"),
            sorted({archive("BIG"), archive("FITS"), archive("HUGE"), "ONE.DAT"}));
}

// The members are chosen from the archive's own directory, so an extraction with patterns
// writes only the matching members, none at all when nothing matches, and a member's
// stored name is a name, never a wildcard.
TEST_P(StandInContract, PatternsWriteOnlyTheMatchingMembers) {
  // 2 MiB of text beside a small picture, with a cap of 1 MB: extracting the whole archive
  // to pick the picture would pass the cap.
  const Format& f = *GetParam();
  config_.extract_limit_mb = 1;
  write("WORK/" + archive("A"),
        f.make({{"BIG.TXT", std::string(2 << 20, 'x')}, {"PIC.GIF", "GIF89a one"}}));
  mkdir(host("OUT").c_str(), 0755);
  EXPECT_EQ(run_format(f.extract_over_switch, archive("A") + " *.GIF C:\\OUT\\"), 0) << shown;
  EXPECT_EQ(names_in("OUT"), std::vector<std::string>{"PIC.GIF"});
}

TEST_P(StandInContract, NoToolRunsWhenNoMemberMatches) {
  const Format& f = *GetParam();
  write("WORK/" + archive("A"), f.make({{"PIC.GIF", "GIF89a one"}}));
  // Without a PATH any tool started would be a run-time error.
  std::string path = getenv("PATH");
  setenv("PATH", "/nonexistent", 1);
  int code = -1;
  EXPECT_NO_THROW(code = run_format(f.extract_over_switch, archive("A") + " *.ZIP"));
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(code, kNoMatch);
  EXPECT_EQ(names_in("WORK"), std::vector<std::string>{archive("A")});
}

TEST_P(StandInContract, AStoredNameIsANameNeverAWildcard) {
  const Format& f = *GetParam();
  struct Case {
    const char* odd;  // a member whose name holds wildcard characters
    std::vector<std::string> others;
  } cases[] = {
      {"P?C2.GIF", {"NOTE.TXT", "PIC2.GIF", "PXC2.GIF"}},
      {"*.GIF", {"NOTE.TXT", "PIC2.GIF"}},
      {"*.TXT", {"NOTE.TXT", "PIC2.GIF"}},
  };
  const std::string list = std::string(1, f.list_marker) + "NAMES.LST";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.odd);
    std::vector<TestMember> stored{{c.odd, "odd"}};
    for (const std::string& other : c.others) stored.push_back({other, "other " + other});
    write("WORK/" + archive("A"), f.make(stored));
    // Extracted by its name: that member only.
    mkdir(host("OUT").c_str(), 0755);
    write("WORK/NAMES.LST", std::string(c.odd) + "\r\n");
    EXPECT_EQ(run_format(f.extract_over_switch, archive("A") + " " + list + " C:\\OUT\\"), 0)
        << shown;
    EXPECT_EQ(names_in("OUT"), std::vector<std::string>{c.odd});
    EXPECT_EQ(read("OUT/" + std::string(c.odd)), "odd");
    remove_tree(host("OUT"));
    // Deleted through a list file, as the picture check deletes a bad picture: it goes alone.
    EXPECT_EQ(run_with(f.packer, f.delete_switch, archive("A") + " " + list), 0) << shown;
    EXPECT_EQ(members("WORK/" + archive("A")), c.others) << shown;
    shown.clear();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, StandInContract,
                         ::testing::Values(&kZip, &kArj, &kLzh, &kArc),
                         [](const auto& info) { return std::string(info.param->ext); });

}  // namespace
}  // namespace upsift::testing
