// Member and file names that hold the tools' own pattern characters ("*", "?", "[", "]",
// a leading "-") reach every tool as literal names: deleting one takes that member alone,
// whatever else the archive holds, and packing one stores that file once, under its name,
// with its own bytes. Run against the real tools in all four formats.
#include <gtest/gtest.h>

#include "codecs/lzh_archive.h"
#include "platform/stand_ins/stand_in_programs.h"
#include "platform/stand_ins/stand_in_test_support.h"
#include "platform/stand_ins/test_archive_writers.h"

namespace upsift::testing {
namespace {

struct Format {
  const char* name;
  const char* archive;  // in WORK
  const StandInFormat& (*format)();
  StandInFn remove;
  const char* remove_command;  // before the archive
  char list_marker;
  std::string (*make)(const std::vector<TestMember>&);
};

std::string make_lzh(const std::vector<TestMember>& members) {
  std::string bytes;
  for (const TestMember& m : members) bytes += lzh_member(m.name, m.data, 700000000);
  return bytes + std::string(1, '\0');
}

const Format kFormats[] = {
    {"ZIP", "A.ZIP", zip_format, pkzip_stand_in, "-d ", '@', test_zip},
    {"ARJ", "A.ARJ", arj_format, arj_stand_in, "d -y ", '!',
     [](const std::vector<TestMember>& m) { return test_arj(m); }},
    {"LZH", "A.LZH", lzh_format, lha_stand_in, "d ", '@', make_lzh},
    {"ARC", "A.ARC", arc_format, pkpak_stand_in, "-d ", '@', test_arc},
};

class LiteralMemberNamesTest : public StandInTest {
 protected:
  std::optional<std::vector<std::string>> members_of(const Format& f) {
    StandInContext context{*files_, config_, runner_, nullptr};
    auto names = f.format().members(context, host(std::string("WORK/") + f.archive));
    if (names) std::sort(names->begin(), names->end());
    return names;
  }
};

std::string content_of(const std::string& name) {
  return "bytes of " + name;
}

TEST_F(LiteralMemberNamesTest, DeletingANamedMemberTakesThatMemberOnly) {
  struct Case {
    std::vector<std::string> members;
    std::vector<std::string> doomed;  // named in the list file
  } cases[] = {
      {{"P?C2.GIF", "PIC2.GIF", "PXC2.GIF", "NOTE.TXT"}, {"P?C2.GIF"}},
      {{"*.GIF", "P?C2.GIF", "PIC2.GIF", "NOTE.TXT"}, {"*.GIF"}},
      {{"*.GIF", "P?C2.GIF", "PIC2.GIF", "NOTE.TXT"}, {"P?C2.GIF"}},
      // Both kinds at once, while a wildcard-named member matching a doomed one stays.
      {{"*.GIF", "P?C2.GIF", "PIC2.GIF", "NOTE.TXT"}, {"*.GIF", "PIC2.GIF"}},
      {{"*.GIF", "P?C2.GIF", "PIC2.GIF", "NOTE.TXT"}, {"P?C2.GIF", "NOTE.TXT"}},
      {{"*.*", "A.GIF", "B.TXT"}, {"*.*"}},
      {{"?.GIF", "A.GIF", "*.GIF"}, {"?.GIF"}},
      {{"[A].GIF", "A.GIF", "A]B.GIF", "NOTE.TXT"}, {"[A].GIF"}},
      {{"[A].GIF", "A.GIF", "A]B.GIF", "NOTE.TXT"}, {"A]B.GIF"}},
      {{"-X.GIF", "X.GIF", "NOTE.TXT"}, {"-X.GIF"}},
  };
  for (const Format& f : kFormats) {
    for (const Case& c : cases) {
      std::string list;
      for (const std::string& name : c.doomed) list += name + "\r\n";
      SCOPED_TRACE(std::string(f.name) + " deleting " + list);
      std::vector<TestMember> members;
      for (const std::string& name : c.members) members.push_back({name, content_of(name)});
      write(std::string("WORK/") + f.archive, f.make(members));
      write("WORK/NAMES.LST", list);
      EXPECT_EQ(run(f.remove,
                    std::string(f.remove_command) + f.archive + " " + f.list_marker + "NAMES.LST"),
                0)
          << shown;
      std::vector<std::string> expected;
      for (const std::string& name : c.members) {
        if (std::find(c.doomed.begin(), c.doomed.end(), name) == c.doomed.end()) {
          expected.push_back(name);
        }
      }
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(members_of(f), expected) << shown;
      shown.clear();
      remove_tree(host(std::string("WORK/") + f.archive));
    }
  }
}

// Conversion and advert removal pack every file of a directory; a file named like a
// pattern is one file, stored once with its own bytes, and takes no other file along.
TEST_F(LiteralMemberNamesTest, PackingStoresAPatternNamedFileAsItself) {
  const std::vector<std::string> files{"*.TXT", "NOTE.TXT", "?.GIF", "A.GIF", "[B].DOC", "B.DOC"};
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    mkdir(host("PACK").c_str(), 0755);
    for (const std::string& name : files) write("PACK/" + name, content_of(name));
    StandInContext context{*files_, config_, runner_,
                           [this](std::string_view text) { shown += text; }};
    const std::string archive = host(std::string("WORK/") + f.archive);
    // Every file, and then a second archive of the pattern-named ones alone.
    for (bool subset : {false, true}) {
      std::vector<std::string> packed = subset ? std::vector<std::string>{"*.TXT", "?.GIF"} : files;
      EXPECT_EQ(f.format().create(context, archive, host("PACK"), packed), 0) << shown;
      std::sort(packed.begin(), packed.end());
      EXPECT_EQ(members_of(f), packed) << shown;
      // Each member holds its own file's bytes.
      mkdir(host("OUT").c_str(), 0755);
      EXPECT_TRUE(f.format().extract(context, archive, host("OUT"), {})) << shown;
      EXPECT_EQ(names_in("OUT"), packed);
      for (const std::string& name : packed) EXPECT_EQ(read("OUT/" + name), content_of(name));
      remove_tree(host("OUT"));
      remove_tree(archive);
      shown.clear();
    }
    remove_tree(host("PACK"));
  }
}

}  // namespace
}  // namespace upsift::testing
