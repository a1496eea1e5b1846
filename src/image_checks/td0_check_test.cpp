// Tests of the Teledisk image check on images made by the test writer: sound images in
// every compression, one damaged copy per field and region, and a cross-check of the
// writer's normal images with Debian's libdsk tools.
#include "image_checks/td0_check.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "image_checks/td0_lzhuf.h"
#include "image_checks/td0_lzw.h"
#include "image_checks/test_support/td0_writer.h"

namespace upsift {
namespace {

using test_support::Encoding;
using test_support::sample_image;
using test_support::Td0File;
using test_support::write_td0;
using Bytes = std::vector<std::uint8_t>;

// Runs the check on bytes held in memory, read as the walker would read a file.
Td0Result check(const Bytes& bytes) {
  MemorySource source(bytes);
  return check_td0(source);
}

// advanced false must give kNone at both versions, while advanced true chooses by version: 21
// gives LZHUF, 11 block LZW; every sample holds 2 tracks and 10 sectors.
TEST(Td0CheckTest, SoundImages) {
  struct Case {
    bool advanced;
    std::uint8_t version;
    Td0Compression compression;
  } cases[] = {
      {false, 21, Td0Compression::kNone},
      {false, 11, Td0Compression::kNone},
      {true, 21, Td0Compression::kLzhuf},
      {true, 11, Td0Compression::kBlockLzw},
  };
  for (const Case& c : cases) {
    for (bool comment : {false, true}) {
      Td0Result r = check(write_td0(sample_image(c.advanced, c.version, comment)).bytes);
      ASSERT_TRUE(r.sound()) << describe_td0(r);
      EXPECT_EQ(r.summary.compression, c.compression);
      EXPECT_EQ(r.summary.has_comment, comment);
      EXPECT_EQ(r.summary.tracks, 2u);
      EXPECT_EQ(r.summary.sectors, 10u);
    }
  }
}

// layout.end_record is the offset of the end byte, so the first copy ends exactly with it; 100
// trailing junk bytes must then leave the result sound.
TEST(Td0CheckTest, AnythingAfterTheEndRecordIsIgnored) {
  Td0File file = write_td0(sample_image(false, 21, true));
  Bytes bytes(file.bytes.begin(), file.bytes.begin() + file.layout.end_record + 1);
  EXPECT_TRUE(check(bytes).sound());
  bytes.insert(bytes.end(), 100, 0xAA);
  EXPECT_TRUE(check(bytes).sound());
}

// True when `text` is `pattern` with each "..." standing for any run of characters.
bool like(std::string_view pattern, std::string_view text) {
  // After the literal prefix, rest is tried against every suffix from dots on, so "..." absorbs
  // zero or more characters: "a...c" against "abbc" tries "bbc", "bc" and "c", and "c" matches.
  std::size_t dots = pattern.find("...");
  if (dots == std::string_view::npos) return pattern == text;
  if (!text.starts_with(pattern.substr(0, dots))) return false;
  std::string_view rest = pattern.substr(dots + 3);
  for (std::size_t from = dots; from <= text.size(); ++from) {
    if (like(rest, text.substr(from))) return true;
  }
  return false;
}

// Re-stamps the header CRC after a deliberate header change, so the check gets past the CRC to the
// field under test.
Bytes fix_header_crc(Bytes b) {
  std::uint16_t crc = td0_crc(std::span(b).first(10));
  b[10] = static_cast<std::uint8_t>(crc);
  b[11] = static_cast<std::uint8_t>(crc >> 8);
  return b;
}

// One damaged copy of a normal image with a comment per case: `damage` changes the bytes,
// and the first fault must be `reason` (a prefix when it ends in "...") at `offset`.
TEST(Td0CheckTest, DamagedNormalImages) {
  const Td0File file = write_td0(sample_image(false, 21, true));
  const Bytes& good = file.bytes;
  const test_support::Td0Layout& at = file.layout;
  // Sector 1 raw, 2 pattern, 3 runs, 4 runs (128 bytes), 5 without data.
  const std::size_t raw = at.data_blocks[0], pattern = at.data_blocks[1], runs = at.data_blocks[2];
  auto cut = [&](std::size_t size) { return Bytes(good.begin(), good.begin() + size); };
  auto set = [&](std::size_t offset, std::uint8_t value) {
    Bytes b = good;
    b[offset] = value;
    return b;
  };
  // Flipping only the low bit leaves every other byte as written, so each case damages one field.
  auto flip = [&](std::size_t offset) { return set(offset, good[offset] ^ 0x01); };
  // Both length bytes cleared: length 0 cannot hold even the encoding byte.
  Bytes zero_length = set(raw, 0);
  zero_length[raw + 1] = 0;
  // One case per damage; as a worked example, "raw length" raises the length's low byte by one, so
  // the payload claims 513 bytes for a 512-byte sector.
  struct Case {
    const char* name;
    Bytes bytes;
    // A trailing "..." covers the CRC values or suffix that vary; a flipped track sector count is
    // caught by the track CRC, not by misread sectors.
    std::string reason;
    // Where the fault must be placed: for instance "comment length huge" puts 0xFF in the length's
    // high byte, so the text claims at least 65280 bytes and runs out at good.size().
    std::uint64_t offset;
  } cases[] = {
      {"empty", {}, "empty file", 0},
      {"signature", set(0, 'X'), "not a Teledisk image (no TD signature)", 0},
      {"header byte", flip(5), "image header CRC mismatch...", 10},
      {"header CRC", flip(11), "image header CRC mismatch...", 10},
      {"sequence", fix_header_crc(set(2, 1)),
       "volume 2 of a multi-volume set cannot be checked alone", 2},
      {"version", fix_header_crc(set(4, 9)), "unknown version 9", 4},
      {"comment CRC", flip(at.comment), "comment CRC mismatch...", at.comment},
      {"comment text", flip(at.comment + 12), "comment CRC mismatch...", at.comment},
      {"comment length", flip(at.comment + 2), "comment CRC mismatch...", at.comment},
      {"comment length huge", set(at.comment + 3, 0xFF), "truncated in the comment text",
       good.size()},
      {"track header CRC", flip(at.tracks[1] + 3), "track header CRC mismatch...", at.tracks[1]},
      {"track sector count", flip(at.tracks[1]), "track header CRC mismatch...", at.tracks[1]},
      {"sector data byte", flip(raw + 3 + 100),
       "data CRC mismatch... of sector 1 (cylinder 0, head 0)", at.sectors[0]},
      {"sector CRC byte", flip(at.sectors[2] + 5), "data CRC mismatch...", at.sectors[2]},
      {"raw length", set(raw, good[raw] + 1),
       "raw data block holds 513 bytes for a 512-byte sector in sector 1 (cylinder 0, head 0)",
       raw},
      {"pattern length", set(pattern, good[pattern] - 1),
       "pattern data block is not whole entries in sector 2 (cylinder 0, head 0)", pattern},
      {"pattern count", set(pattern + 3, good[pattern + 3] + 1),
       "pattern data overfills the sector...", pattern},
      {"runs length", set(runs, good[runs] - 1), "run data...", runs},
      {"length zero", zero_length, "data block of sector 1 (cylinder 0, head 0) has length 0", raw},
      {"encoding", set(raw + 2, 7), "unknown data block encoding 7...", raw},
      {"size code 7", set(at.sectors[0] + 3, 7),
       "size code 7 of sector 1 (cylinder 0, head 0) is not valid", at.sectors[0]},
      {"size code larger", set(at.sectors[0] + 3, 3),
       "raw data block holds 512 bytes for a 1024-byte sector...", raw},
      {"cut in the header", cut(6), "truncated in the image header", 6},
      {"cut in the comment header", cut(at.comment + 5), "truncated in the comment header",
       at.comment + 5},
      {"cut in the comment text", cut(at.comment + 13), "truncated in the comment text",
       at.comment + 13},
      {"cut in a track header", cut(at.tracks[1] + 2), "truncated in a track header",
       at.tracks[1] + 2},
      {"cut in a sector header", cut(at.sectors[1] + 4), "truncated in a sector header...",
       at.sectors[1] + 4},
      {"cut in a data block", cut(raw + 200), "truncated in the data block of sector 1...",
       raw + 200},
      {"cut in a data length", cut(raw + 1), "truncated in the data block of sector 1...", raw + 1},
      {"no end record", cut(at.end_record), "truncated before the end record", at.end_record},
  };
  for (const Case& c : cases) {
    Td0Result r = check(c.bytes);
    ASSERT_TRUE(r.fault) << c.name;
    EXPECT_TRUE(like(c.reason, r.fault->reason)) << c.name << ": " << r.fault->reason;
    EXPECT_EQ(r.fault->offset, c.offset) << c.name;
    // Normal images are never expanded, so no fault may be marked as lying in an expanded image.
    EXPECT_FALSE(r.fault->in_expanded_image) << c.name;
  }
}

// Whether the advanced image `bytes` still expands to `expanded` (header included).
bool expands_to(const Bytes& bytes, const Bytes& expanded, bool lzw) {
  // Decodes the part after the 12-byte header with the decoder the version selects; a decoder
  // fault, a short expansion or any differing byte counts as changed.
  MemorySource input(std::span<const std::uint8_t>(bytes).subspan(12));
  LzhufSource lzhuf(input);
  BlockLzwSource block_lzw(input);
  // Both decoders wrap the same input, but only the chosen one is read.
  ByteSource& source = lzw ? static_cast<ByteSource&>(block_lzw) : lzhuf;
  Bytes out(expanded.size() - 12);
  try {
    return source.read(out) == out.size() &&
           std::equal(out.begin(), out.end(), expanded.begin() + 12);
  } catch (const SourceFault&) {
    return false;
  }
}

// A flipped bit that changes an LZHUF stream's expansion garbles everything after it, so
// every one is found. (Some flips change nothing: a copy distance moved by a multiple of a
// repeating run's period.) In block LZW a flip changes one string and what is built on it:
// that is found unless it lands in sector data whose stored CRC, only 8 bits, happens to
// agree (about 1 in 256).
TEST(Td0CheckTest, DamagedAdvancedImages) {
  for (std::uint8_t version : {21, 11}) {
    const Td0File file = write_td0(sample_image(true, version, true));
    const Bytes& good = file.bytes;
    int changed = 0, found = 0;
    // Every seventh byte after the header up to 90% of the file, flipping bits 0 and 5 separately.
    for (std::size_t at = 12; at < good.size() * 9 / 10; at += 7) {
      for (int bit : {0, 5}) {
        Bytes bad = good;
        bad[at] ^= static_cast<std::uint8_t>(1 << bit);
        // Flips that leave the expansion identical are not damage and are skipped, so changed
        // counts only real changes.
        if (expands_to(bad, file.expanded, version < 20)) continue;
        ++changed;
        Td0Result r = check(bad);
        if (!r.fault) continue;
        ++found;
        EXPECT_TRUE(r.fault->in_expanded_image);
      }
    }
    // Exact for LZHUF; the 97% bound below leaves room for block LZW's undetected sector changes.
    if (version == 21) {
      EXPECT_EQ(found, changed);
    }
    EXPECT_GE(found * 100, changed * 97) << "version " << int(version);
    // Half an image must end in a truncation fault, whichever reader notices it.
    Bytes half(good.begin(), good.begin() + good.size() / 2);
    Td0Result r = check(half);
    ASSERT_TRUE(r.fault);
    EXPECT_TRUE(r.fault->reason.starts_with("truncated")) << r.fault->reason;
  }
}

TEST(Td0CheckTest, DescribesWhereInBothFileAndExpandedImage) {
  Bytes bad = write_td0(sample_image(true, 11, false)).bytes;
  bad[12] = 1;  // the first block's nibble count
  // Offset 12 is the first expanded byte, and file offset 14 is where the decoder stood after
  // reading the two bytes of the count.
  EXPECT_EQ(describe_td0(check(bad)),
            "LZW block length of " + std::to_string(bad[12] | bad[13] << 8) +
                " nibbles is not a whole number of codes at offset 12 of the expanded image "
                "(file offset 14)");
  EXPECT_EQ(describe_td0(check(write_td0(sample_image(false, 21, true)).bytes)),
            "sound (version 21, normal compression, 2 tracks, 10 sectors, with comment)");
}

// Random bodies behind a valid header, and lengths that claim far more than is there:
// every one ends in a result, quickly.
TEST(Td0CheckTest, RandomAndOverclaimingInput) {
  // x drives a linear congruential generator (x * 69069 + 1) whose top byte fills each body byte,
  // so the runs repeat exactly.
  std::uint32_t x = 99;
  for (int i = 0; i < 300; ++i) {
    // i % 3 cycles plain version 21, block LZW and LZHUF, and even i adds a comment; only the
    // header stays valid, so every random body is reached.
    Bytes b = write_td0(sample_image(i % 3 != 0, i % 3 == 1 ? 11 : 21, i % 2 == 0)).bytes;
    b.resize(12 + (i * 37) % 3000);
    for (std::size_t k = 12; k < b.size(); ++k)
      b[k] = static_cast<std::uint8_t>((x = x * 69069u + 1) >> 24);
    // Only returning matters: an exception escaping check_td0 would fail the test.
    check(b);
  }
  Td0File file = write_td0(sample_image(false, 21, false));
  Bytes claims = file.bytes;
  // The first data block claims 0xFFFF bytes but only 40 bytes follow its offset; the check must
  // report truncation instead of trusting the length.
  claims[file.layout.data_blocks[0]] = 0xFF;
  claims[file.layout.data_blocks[0] + 1] = 0xFF;
  claims.resize(file.layout.data_blocks[0] + 40);
  EXPECT_EQ(check(claims).fault->reason,
            "truncated in the data block of sector 1 (cylinder 0, head 0)");
}

// Runs a program with its output discarded; returns its exit code, or -1 when it cannot run.
int run_quietly(std::vector<std::string> args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // stdout is opened on /dev/null and stderr duplicated from it, so the child writes nothing to
  // the test log.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // A nonzero rc means the program could not start; a failed wait or a child ended by a signal
  // also gives -1.
  if (rc != 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void write_file(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A 3-cylinder, 2-head, 9-sector disk whose boot sector describes that geometry, so that
// libdsk needs no guessing. Pattern sectors hold one repeated pair, as Teledisk writes them.
test_support::Td0Image cross_check_image() {
  test_support::Td0Image disk;
  for (std::uint8_t cyl = 0; cyl < 3; ++cyl) {
    for (std::uint8_t head = 0; head < 2; ++head) {
      test_support::Td0Track track{cyl, head, {}};
      for (std::uint8_t n = 1; n <= 9; ++n) {
        // (n + cyl) % 3 gives each track encodings 0, 1 and 2 three times each, in an order that
        // shifts with the cylinder.
        auto encoding = static_cast<Encoding>((n + cyl) % 3);
        // Pattern sectors hold 0xE5 + n throughout, a different value per sector; the others get
        // sample data seeded by sector and cylinder.
        Bytes data = encoding == Encoding::kPattern
                         ? Bytes(512, static_cast<std::uint8_t>(0xE5 + n))
                         : test_support::sample_sector(512, n * 7u + cyl);
        track.sectors.push_back({cyl, head, n, 2, 0, encoding, data});
      }
      disk.tracks.push_back(track);
    }
  }
  const std::uint8_t boot[] = {0xEB, 0x3C, 0x90, 'U',  'P',  'S',  'I',  'F',  'T',  ' ',
                               ' ',  0x00, 0x02, 0x01, 0x01, 0x00, 0x02, 0x10, 0x00, 54,
                               0x00, 0xFD, 0x01, 0x00, 0x09, 0x00, 0x02, 0x00, 0x00, 0x00};
  test_support::Td0Sector& first = disk.tracks[0].sectors[0];
  // Forced raw so the boot bytes are stored byte for byte, whatever encoding the cycle gave this
  // sector.
  first.encoding = Encoding::kRaw;
  std::copy(std::begin(boot), std::end(boot), first.data.begin());
  // The standard boot-sector signature in the last two bytes.
  first.data[510] = 0x55;
  first.data[511] = 0xAA;
  return disk;
}

TEST(Td0CrossCheckTest, LibdskReadsTheSameSectors) {
  // dsktrans run without arguments only probes that it can start; any exit code, even an error,
  // means it is installed.
  if (run_quietly({"dsktrans"}) < 0) GTEST_SKIP() << "libdsk-utils is not installed";
  char dir_template[] = "/tmp/upsift-td0-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so dir_template then names the new directory.
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  std::filesystem::path dir = dir_template;
  test_support::Td0Image disk = cross_check_image();
  Bytes expected;
  // libdsk's raw output must be every sector in the order the image lists them: cylinder, then
  // head, then sector number.
  for (const auto& track : disk.tracks) {
    for (const auto& sector : track.sectors)
      expected.insert(expected.end(), sector.data.begin(), sector.data.end());
  }
  for (bool advanced : {false, true}) {
    disk.advanced = advanced;
    Bytes image = write_td0(disk).bytes;
    // The check must accept the image before libdsk is asked about it.
    ASSERT_TRUE(check(image).sound());
    write_file(dir / "disk.td0", image);
    // Removed first so that a file left by the previous pass cannot satisfy the comparison if
    // dsktrans writes nothing.
    std::filesystem::remove(dir / "disk.img");
    ASSERT_EQ(run_quietly({"dsktrans", "-itype", "tele", dir / "disk.td0", "-otype", "raw",
                           dir / "disk.img"}),
              0);
    std::ifstream in(dir / "disk.img", std::ios::binary);
    Bytes raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(raw, expected) << (advanced ? "advanced" : "normal");
  }
  disk.advanced = false;
  Bytes damaged = write_td0(disk).bytes;
  // Byte 9 lies under the header CRC, so both dskid and the check must reject the image.
  damaged[9] ^= 1;
  write_file(dir / "damaged.td0", damaged);
  EXPECT_NE(run_quietly({"dskid", "-type", "tele", dir / "damaged.td0"}), 0);
  EXPECT_FALSE(check(damaged).sound());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace upsift
