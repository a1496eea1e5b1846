// The LZH writer reads and compresses a file in bounded pieces: what it writes is the same,
// byte for byte, as the archive the whole-file writer made for the same input (the digests
// below were taken from it), whatever the size, including sizes around the window, the
// lookahead, the read piece and block boundaries, and lhasa tests and extracts the result.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "codecs/lh5_encoder.h"
#include "codecs/lzh_archive.h"
#include "platform/stand_ins/stand_in_test_support.h"

namespace upsift::testing {
namespace {

class LzhStreamTest : public StandInTest {};

// Deterministic inputs: words of text (compresses, many blocks), noise (stored as -lh0-
// since compression does not pay), both in turn, and a run of one byte.
std::string input(char kind, size_t size) {
  std::string out;
  out.reserve(size);
  uint32_t state = 12345u + static_cast<uint32_t>(size);
  auto next = [&state] { return state = state * 1103515245u + 12345u; };
  static const char* const kWords[] = {"upload ", "checker ", "BBS ",  "node ",  "caller ",
                                       "ZIP ",    "\r\n",     "door ", "sysop ", "junk "};
  while (out.size() < size) {
    bool noise = kind == 'r' || (kind == 'm' && (out.size() / 5000) % 2 == 1);
    if (kind == 'z') {
      out += '\0';
    } else if (noise) {
      out += static_cast<char>(next() >> 16);
    } else {
      out += kWords[(next() >> 16) % 10];
    }
  }
  out.resize(size);
  return out;
}

std::string digest(const std::string& bytes) {
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  char text[40];
  std::snprintf(text, sizeof text, "%zu:%016llx", bytes.size(),
                static_cast<unsigned long long>(hash));
  return text;
}

TEST_F(LzhStreamTest, WritesTheSameBytesAsTheWholeFileWriter) {
  struct Case {
    char kind;
    size_t size;
    const char* expected;  // size and FNV-1a digest of the archive
  } cases[] = {
      {'t', 0, "43:b5092fe03860f410"},          {'t', 1, "44:58fd4c17558411d0"},
      {'t', 3, "46:b086f52cde87b8ef"},          {'t', 257, "154:9a43cb8495c3a160"},
      {'t', 8191, "1409:9ccbca0f5ba0487a"},     {'t', 8448, "1453:c93dba20f802eb21"},
      {'t', 65535, "9457:8e9392e7048ecbc3"},    {'t', 65536, "9474:5c7d90eb4956384c"},
      {'t', 73729, "10568:dde22ff649e92115"},   {'t', 300000, "41935:7b1f1b1ce23d3390"},
      {'m', 200001, "120653:49540ad28a29ce9b"}, {'r', 100000, "100043:7a844a44cb9ef542"},
      {'z', 1048576, "565:aa26d92e8a8ed9fc"},   {'m', 3000017, "1806735:06737d725eaa0b18"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind) + " " + std::to_string(c.size));
    mkdir(host("IN").c_str(), 0755);
    write("IN/DATA.BIN", input(c.kind, c.size));
    const timespec when[2] = {{946684798, 0}, {946684798, 0}};  // the same in every zone
    utimensat(AT_FDCWD, host("IN/DATA.BIN").c_str(), when, 0);
    ASSERT_TRUE(write_lzh_archive(host("WORK/A.LZH"), host("IN"), {"DATA.BIN"}));
    const std::string archive = read("WORK/A.LZH");
    EXPECT_EQ(digest(archive), c.expected);
    EXPECT_EQ(tool({"lhasa", "t", "A.LZH"}, "WORK").exit_code, 0);
    mkdir(host("OUT").c_str(), 0755);
    EXPECT_EQ(tool({"lhasa", "xq", "../WORK/A.LZH"}, "OUT").exit_code, 0);
    std::vector<std::string> out = names_in("OUT");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(read("OUT/" + out[0]) == read("IN/DATA.BIN"));
    remove_tree(host("OUT"));
    remove_tree(host("IN"));
    remove_tree(host("WORK/A.LZH"));
  }
}

TEST_F(LzhStreamTest, PiecesOfAnySizeCompressAsTheWhole) {
  const std::string data = input('m', 150001) + input('t', 70000);
  const std::string whole = lh5_compress(data);
  for (size_t piece :
       {size_t{1}, size_t{7}, size_t{258}, size_t{259}, size_t{4096}, size_t{65537}}) {
    SCOPED_TRACE(piece);
    Lh5Encoder encoder;
    std::string out;
    for (size_t at = 0; at < data.size(); at += piece) {
      encoder.add(std::string_view(data).substr(at, piece));
      out += encoder.take_output();
    }
    out += encoder.finish();
    EXPECT_TRUE(out == whole);
  }
}

// Adding to an archive and deleting from it copy the other members as they stand.
TEST_F(LzhStreamTest, KeptMembersAreCopiedByteForByte) {
  mkdir(host("IN").c_str(), 0755);
  write("IN/BIG.BIN", input('m', 3000017));
  write("IN/NOTE.TXT", input('t', 1000));
  const std::string archive = host("WORK/A.LZH");
  ASSERT_TRUE(write_lzh_archive(archive, host("IN"), {"BIG.BIN"}));
  const std::string alone = read("WORK/A.LZH");
  ASSERT_TRUE(write_lzh_archive(archive, host("IN"), {"NOTE.TXT"}));
  EXPECT_EQ(read("WORK/A.LZH").substr(0, alone.size() - 1), alone.substr(0, alone.size() - 1));
  EXPECT_EQ(tool({"lhasa", "t", "A.LZH"}, "WORK").exit_code, 0);
  ASSERT_TRUE(delete_lzh_members(archive, {"NOTE.TXT"}));
  EXPECT_TRUE(read("WORK/A.LZH") == alone);
}

}  // namespace
}  // namespace upsift::testing
