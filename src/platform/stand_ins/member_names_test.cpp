// Extraction and deletion by member names in all four formats, against the real tools: the
// members are chosen from the archive's own directory, so an extraction with patterns writes
// only the matching members, none at all when nothing matches, and a member's stored name is
// a name, never a wildcard.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "codecs/lzh_archive.h"
#include "platform/stand_ins/stand_in_programs.h"
#include "platform/stand_ins/stand_in_test_support.h"
#include "platform/stand_ins/test_archive_writers.h"

namespace upsift::testing {
namespace {

struct Format {
  const char* name;
  const char* archive;  // in WORK
  StandInFn extract;
  const char* extract_command;  // before the archive ("e -y "), then the archive and words
  StandInFn remove;
  const char* remove_command;
  char list_marker;
  std::string (*make)(const std::vector<TestMember>&);
};

std::string make_lzh(const std::vector<TestMember>& members) {
  std::string bytes;
  for (const TestMember& m : members) bytes += lzh_member(m.name, m.data, 700000000);
  return bytes + std::string(1, '\0');
}

const Format kFormats[] = {
    {"ZIP", "A.ZIP", pkunzip_stand_in, "-o ", pkzip_stand_in, "-d ", '@', test_zip},
    {"ARJ", "A.ARJ", arj_stand_in, "e -y ", arj_stand_in, "d -y ", '!',
     [](const std::vector<TestMember>& m) { return test_arj(m); }},
    {"LZH", "A.LZH", lha_stand_in, "e ", lha_stand_in, "d ", '@', make_lzh},
    {"ARC", "A.ARC", pkunpak_stand_in, "", pkpak_stand_in, "-d ", '@', test_arc},
};

class MemberNamesTest : public StandInTest {
 protected:
  std::vector<std::string> members_of(const Format& f) {
    StandInContext context{*files_, config_, runner_, nullptr};
    const StandInFormat& format = f.list_marker == '!'           ? arj_format()
                                  : std::string(f.name) == "ZIP" ? zip_format()
                                  : std::string(f.name) == "LZH" ? lzh_format()
                                                                 : arc_format();
    auto names = format.members(context, host(std::string("WORK/") + f.archive));
    if (!names) return {"unreadable"};
    std::sort(names->begin(), names->end());
    return *names;
  }
};

TEST_F(MemberNamesTest, PatternsWriteOnlyTheMatchingMembers) {
  // 2 MiB of text beside a small picture, with a cap of 1 MB: extracting the whole archive
  // to pick the picture would pass the cap.
  config_.extract_limit_mb = 1;
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    write(std::string("WORK/") + f.archive,
          f.make({{"BIG.TXT", std::string(2 << 20, 'x')}, {"PIC.GIF", "GIF89a one"}}));
    mkdir(host("OUT").c_str(), 0755);
    std::string tail = std::string(f.extract_command) + f.archive + " *.GIF C:\\OUT\\";
    EXPECT_EQ(run(f.extract, tail), 0) << shown;
    EXPECT_EQ(names_in("OUT"), std::vector<std::string>{"PIC.GIF"});
    remove_tree(host("OUT"));
  }
}

TEST_F(MemberNamesTest, NoToolRunsWhenNoMemberMatches) {
  std::string path = getenv("PATH");
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    write(std::string("WORK/") + f.archive, f.make({{"PIC.GIF", "GIF89a one"}}));
    // Without a PATH any tool started would be a run-time error.
    setenv("PATH", "/nonexistent", 1);
    int code = -1;
    EXPECT_NO_THROW(code = run(f.extract, std::string(f.extract_command) + f.archive + " *.ZIP"));
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(code, kNoMatch);
    EXPECT_EQ(names_in("WORK"), std::vector<std::string>{f.archive});
    remove_tree(host(std::string("WORK/") + f.archive));
  }
}

TEST_F(MemberNamesTest, AStoredNameIsANameNeverAWildcard) {
  struct Case {
    const char* odd;  // a member whose name holds wildcard characters
    std::vector<std::string> others;
  } cases[] = {
      {"P?C2.GIF", {"NOTE.TXT", "PIC2.GIF", "PXC2.GIF"}},
      {"*.GIF", {"NOTE.TXT", "PIC2.GIF"}},
      {"*.TXT", {"NOTE.TXT", "PIC2.GIF"}},
  };
  for (const Format& f : kFormats) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(f.name) + " " + c.odd);
      std::vector<TestMember> members{{c.odd, "odd"}};
      for (const std::string& other : c.others) members.push_back({other, "other " + other});
      const std::string archive = std::string("WORK/") + f.archive;
      write(archive, f.make(members));
      // Extracted by its name: that member only.
      mkdir(host("OUT").c_str(), 0755);
      write("WORK/NAMES.LST", std::string(c.odd) + "\r\n");
      EXPECT_EQ(run(f.extract, std::string(f.extract_command) + f.archive + " " + f.list_marker +
                                   "NAMES.LST C:\\OUT\\"),
                0)
          << shown;
      EXPECT_EQ(names_in("OUT"), std::vector<std::string>{c.odd});
      EXPECT_EQ(read("OUT/" + std::string(c.odd)), "odd");
      remove_tree(host("OUT"));
      // Deleted through a list file, as the picture check deletes a bad picture: it goes
      // alone.
      EXPECT_EQ(run(f.remove,
                    std::string(f.remove_command) + f.archive + " " + f.list_marker + "NAMES.LST"),
                0)
          << shown;
      EXPECT_EQ(members_of(f), c.others) << shown;
      shown.clear();
      remove_tree(host(archive));
    }
  }
}

}  // namespace
}  // namespace upsift::testing
