// Every archive stand-in operation for every format on boards that live deep in the host's
// tree: drive C over 200 characters deep with a blank and a non-ASCII letter in its path,
// and one near 1,000 characters deep; the work drive D on another branch, so no short
// relative path leads from the work directory to the uploads. arc refuses arguments over
// about 80 characters and arj crashes on a path of about 512, so each operation proves that
// the tools were handed short names.
#include <gtest/gtest.h>

#include <tuple>

#include "codecs/zip_directory.h"
#include "platform/stand_ins/stand_in_programs.h"
#include "platform/stand_ins/stand_in_test_support.h"

namespace upsift::testing {
namespace {

struct FormatLines {
  const char* ext;
  const StandInFormat& (*format)();
  StandInFn test;
  const char* test_tail;  // the words between the program and the archive
  StandInFn list;         // nullptr: the checks never list this format
  const char* list_tail;
  StandInFn extract;
  const char* extract_tail;
  StandInFn remove;
  const char* remove_tail;
  StandInFn create;
  const char* create_tail;
  const char* list_marker;
};

const FormatLines kFormats[] = {
    {"ZIP", zip_format, pkunzip_stand_in, "-t ", pkzip_stand_in, "-v ", pkunzip_stand_in, "-o ",
     pkzip_stand_in, "-d ", pkzip_stand_in, "-a ", " @"},
    {"ARJ", arj_format, arj_stand_in, "t -y ", arj_stand_in, "l -y ", arj_stand_in, "e -y ",
     arj_stand_in, "d -y ", arj_stand_in, "a -y ", " !"},
    {"LZH", lzh_format, lha_stand_in, "t ", nullptr, "", lha_stand_in, "x ", lha_stand_in, "d ",
     lha_stand_in, "a ", ""},
    {"ARC", arc_format, pkunpak_stand_in, "-t ", pkunpak_stand_in, "-v ", pkunpak_stand_in, "",
     pkpak_stand_in, "-d ", pkpak_stand_in, "-A ", " @"},
};

void PrintTo(const FormatLines& f, std::ostream* os) {
  *os << f.ext;
}

// Bytes that no archiver can shrink much, so they fill the middle of each archive.
std::string noise(size_t n) {
  std::string bytes(n, '\0');
  uint32_t state = 12345;
  for (char& c : bytes) c = static_cast<char>((state = state * 1103515245 + 12345) >> 16);
  return bytes;
}

// Directories below `parent` whose path reaches about `length` characters; each name holds
// a blank and a non-ASCII letter ("é", two bytes in UTF-8).
std::string deep_dir(const std::string& parent, size_t length, const std::string& tag) {
  std::string path = parent;
  for (int level = 0; path.size() < length; ++level) {
    std::string name = "Sysop's BBS " + tag + std::to_string(level) + " \xC3\xA9t\xC3\xA9 ";
    size_t want = std::min<size_t>(100, length - path.size() - 1);
    if (name.size() < want) name += std::string(want - name.size(), 'x');
    path += "/" + name;
    mkdir(path.c_str(), 0755);
  }
  return path;
}

class DeepBoardStandIns : public StandInTest,
                          public ::testing::WithParamInterface<std::tuple<size_t, FormatLines>> {
 protected:
  void SetUp() override {
    const size_t depth = std::get<0>(GetParam());
    c_ = deep_dir(root_, depth, "C");
    d_ = deep_dir(root_, depth, "D");
    for (const char* dir : {"/UP", "/SRC", "/KORVANE", "/KORVANE/UPSIFT"})
      mkdir((c_ + dir).c_str(), 0755);
    mkdir((d_ + "/WORK").c_str(), 0755);
    put(c_ + "/SRC/PIC.GIF", "GIF89a picture");
    put(c_ + "/SRC/FILE_ID.DIZ", "A description");
    put(c_ + "/SRC/BBSAD.TXT", "Call our board!");
    put(c_ + "/SRC/README.TXT", noise(3000));
    put(c_ + "/KORVANE/UPSIFT/BBSADS", "BBSAD.TXT\r\nOTHERAD.TXT\r\n");
    put(c_ + "/KORVANE/COMMENT", "Our board's comment\r\n");
    config_.drives = {{'C', c_}, {'D', d_}};
    files_ = make_posix_dos_file_system(config_.drives);
  }

  static void put(const std::string& host_path, const std::string& bytes) {
    std::ofstream(host_path, std::ios::binary) << bytes;
  }
  static std::string get(const std::string& host_path) {
    std::ifstream in(host_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  /// Runs a stand-in in a DOS directory; the tail as the checks send it.
  int run_in(const std::string& dos_dir, StandInFn stand_in, const std::string& tail) {
    files_->change_dir(dos_dir);
    files_->set_current_drive(dos_dir[0]);
    shown.clear();
    return run(stand_in, tail);
  }
  std::vector<std::string> members(const FormatLines& f, const std::string& host_path) {
    StandInContext context{*files_, config_, runner_, nullptr};
    return f.format().members(context, host_path).value_or(std::vector<std::string>{"?"});
  }
  static std::vector<std::string> sorted_upper(std::vector<std::string> names) {
    for (std::string& name : names) {
      for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  void empty_work() {
    for (const std::string& name : entries_in(d_ + "/WORK")) remove_tree(d_ + "/WORK/" + name);
  }

  std::string c_, d_;
};

TEST_P(DeepBoardStandIns, EveryOperationWorks) {
  const FormatLines& f = std::get<1>(GetParam());
  const std::string ext = f.ext;
  const std::string upload = "C:\\UP\\GAMES." + ext, up_host = c_ + "/UP/GAMES." + ext;
  const std::vector<std::string> all = {"BBSAD.TXT", "FILE_ID.DIZ", "PIC.GIF", "README.TXT"};
  ASSERT_GT(up_host.size(), std::get<0>(GetParam()));

  // Create in the current directory, as the conversion does; the upload is that archive.
  ASSERT_EQ(run_in("C:\\SRC", f.create, std::string(f.create_tail) + "NEW." + ext), 0) << shown;
  ASSERT_EQ(rename((c_ + "/SRC/NEW." + ext).c_str(), up_host.c_str()), 0);
  EXPECT_EQ(sorted_upper(members(f, up_host)), all);

  // Test: sound passes, damaged (inside README.TXT's data) fails.
  EXPECT_EQ(run_in("D:\\WORK", f.test, f.test_tail + upload), 0) << shown;
  std::string damaged = get(up_host);
  for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 8; ++i) damaged[i] ^= 0x5A;
  put(c_ + "/UP/BAD." + ext, damaged);
  EXPECT_NE(run_in("D:\\WORK", f.test, std::string(f.test_tail) + "C:\\UP\\BAD." + ext), 0)
      << shown;

  // List against the advert list file.
  const std::string ads = std::string(f.list_marker) + "C:\\KORVANE\\UPSIFT\\BBSADS";
  if (f.list != nullptr) {
    EXPECT_EQ(run_in("D:\\WORK", f.list, f.list_tail + upload + ads), 0) << shown;
  }

  // Extract with patterns: pictures into a named directory, the description files into the
  // current one; then everything, as the virus scan does.
  EXPECT_EQ(run_in("D:\\WORK", f.extract, f.extract_tail + upload + " *.GIF D:\\WORK\\"), 0)
      << shown;
  EXPECT_EQ(get(d_ + "/WORK/PIC.GIF"), "GIF89a picture");
  empty_work();
  EXPECT_EQ(run_in("D:\\WORK", f.extract, f.extract_tail + upload + " FILE_ID.DIZ DESC.SDI"), 0)
      << shown;
  EXPECT_EQ(sorted_upper(entries_in(d_ + "/WORK")), std::vector<std::string>{"FILE_ID.DIZ"});
  empty_work();
  EXPECT_EQ(run_in("D:\\WORK", f.extract, f.extract_tail + upload + " *.*"), 0) << shown;
  EXPECT_EQ(sorted_upper(entries_in(d_ + "/WORK")), all);
  EXPECT_EQ(get(d_ + "/WORK/README.TXT"), noise(3000));

  // Create from the work directory: an archive in another directory of another drive, then
  // one in the work directory itself (the conversion).
  EXPECT_EQ(run_in("D:\\WORK", f.create, std::string(f.create_tail) + "C:\\UP\\OTHER." + ext), 0)
      << shown;
  EXPECT_EQ(sorted_upper(members(f, c_ + "/UP/OTHER." + ext)), all);
  EXPECT_EQ(run_in("D:\\WORK", f.create, std::string(f.create_tail) + "CONV." + ext), 0) << shown;
  EXPECT_EQ(sorted_upper(members(f, d_ + "/WORK/CONV." + ext)), all);

  // Delete the adverts (LZH: a picture, as the GIF check does); the member is really gone.
  const std::string gone = f.list != nullptr ? "BBSAD.TXT" : "PIC.GIF";
  const std::string remove_tail = f.list != nullptr ? ads : " PIC.GIF";
  EXPECT_EQ(run_in("D:\\WORK", f.remove, f.remove_tail + upload + remove_tail), 0) << shown;
  std::vector<std::string> left = all;
  left.erase(std::find(left.begin(), left.end(), gone));
  EXPECT_EQ(sorted_upper(members(f, up_host)), left);
  if (f.list != nullptr) {
    EXPECT_NE(run_in("D:\\WORK", f.list, f.list_tail + upload + ads), 0) << shown;
  }
  EXPECT_EQ(run_in("D:\\WORK", f.test, f.test_tail + upload), 0) << shown;

  // The comment of a ZIP upload, set from a file and removed.
  if (ext == "ZIP") {
    EXPECT_EQ(run_in("D:\\WORK", recom_stand_in, "-s C:\\KORVANE\\COMMENT " + upload), 0) << shown;
    EXPECT_EQ(read_zip_comment(up_host), "Our board's comment\r\n");
    EXPECT_EQ(run_in("D:\\WORK", recom_stand_in, upload), 0) << shown;
    EXPECT_EQ(read_zip_comment(up_host), "");
    EXPECT_EQ(run_in("D:\\WORK", f.test, f.test_tail + upload), 0) << shown;
  }

  // No private link or directory is left anywhere.
  for (const std::string& dir : {c_ + "/UP", c_ + "/SRC", d_ + "/WORK"}) {
    for (const std::string& name : entries_in(dir)) EXPECT_NE(name[0], '.') << dir << ": " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, DeepBoardStandIns,
                         ::testing::Combine(::testing::Values(size_t{230}, size_t{990}),
                                            ::testing::ValuesIn(kFormats)),
                         [](const auto& info) {
                           return std::string(std::get<1>(info.param).ext) + "_" +
                                  std::to_string(std::get<0>(info.param)) + "Deep";
                         });

}  // namespace
}  // namespace upsift::testing
