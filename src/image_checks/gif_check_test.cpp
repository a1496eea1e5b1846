// Tests of the GIF check on pictures made by the test writer, sound and damaged.
#include "image_checks/gif_check.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>

#include "image_checks/test_support/gif_writer.h"

namespace upsift {
namespace {

using test_support::GifWriter;
using test_support::sample_pixels;
using Bytes = std::vector<std::uint8_t>;

// Checks under the default pixel bound.
GifResult check(const Bytes& bytes) {
  MemorySource source(bytes);
  return check_gif(source);
}

Bytes one_image(int width, int height, int colours) {
  GifWriter gif(width, height, colours);
  // Minimum code size 8 whenever there are more than four colours, otherwise 2.
  gif.image(0, 0, width, height, sample_pixels(width, height, colours), 0, colours > 4 ? 8 : 2);
  gif.trailer();
  return gif.bytes();
}

// Takes a copy, so each case cuts its own bytes and the source picture stays whole.
Bytes cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// The fixtures are only as good as the writer: giflib must read back the same pixels,
// including pictures large enough to fill the LZW table many times.
TEST(GifWriterTest, GiflibDecodesWhatItWrites) {
  struct Case {
    int width, height, colours, code_size;
  } cases[] = {{300, 200, 256, 8}, {97, 31, 4, 2}, {1, 1, 2, 2}, {640, 480, 16, 4}};
  // Reads the picture straight back through giflib with DGifSlurp, bypassing the checker, so that
  // a fault in the writer cannot hide behind one in the checker.
  for (const Case& c : cases) {
    Bytes pixels = sample_pixels(c.width, c.height, c.colours);
    GifWriter gif(c.width, c.height, c.colours);
    gif.image(0, 0, c.width, c.height, pixels, 0, c.code_size);
    gif.trailer();
    MemorySource source(gif.bytes());
    int error = 0;
    GifFileType* file = DGifOpen(
        &source,
        [](GifFileType* f, GifByteType* out, int n) {
          return static_cast<int>(static_cast<MemorySource*>(f->UserData)
                                      ->read(std::span(out, static_cast<std::size_t>(n))));
        },
        &error);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(DGifSlurp(file), GIF_OK) << c.width << "x" << c.height;
    ASSERT_EQ(file->ImageCount, 1);
    EXPECT_EQ(std::memcmp(file->SavedImages[0].RasterBits, pixels.data(), pixels.size()), 0);
    DGifCloseFile(file, &error);
  }
}

TEST(GifCheckTest, SoundPictures) {
  // A colour count of 0 leaves out the global table. The expected "64x48x16" therefore comes from
  // the first image's own table.
  GifWriter many(64, 48, 0, "87a");
  many.extension(0xFE, {"made by a test"});
  many.image(0, 0, 64, 48, sample_pixels(64, 48, 16), 16, 4);
  many.extension(0xF9, {std::string("\x04\x0A\x00\x00", 4)});
  many.extension(0xFF, {"NETSCAPE2.0", std::string("\x01\x00\x00", 3)});
  many.image(10, 8, 20, 30, sample_pixels(20, 30, 2), 2, 2, true);
  many.trailer();
  struct Case {
    const char* name;
    Bytes bytes;
    std::string resolution;
    int images;
  } cases[] = {
      {"one 256-colour image", one_image(320, 200, 256), "320x200x256", 1},
      {"one pixel", one_image(1, 1, 2), "1x1x2", 1},
      {"87a, local tables only, interlaced, extensions", many.bytes(), "64x48x16", 2},
  };
  for (const Case& c : cases) {
    GifResult r = check(c.bytes);
    EXPECT_EQ(r.fault, "") << c.name;
    EXPECT_EQ(gif_resolution(r.summary), c.resolution) << c.name;
    EXPECT_EQ(r.summary.images, c.images) << c.name;
    EXPECT_FALSE(r.summary.giflite) << c.name;
  }
}

TEST(GifCheckTest, GifliteMarkIsTheExactIdentifier) {
  struct Case {
    std::string id;
    bool mark;
  } cases[] = {{"GIFLITE    ", true}, {"GIFLITE1.0 ", false}, {"GIFLITE", false}};
  for (const Case& c : cases) {
    GifWriter gif(4, 4, 4);
    gif.image(0, 0, 4, 4, sample_pixels(4, 4, 4), 0, 2);
    gif.extension(0xFF, {c.id, "x"});  // after the image: anywhere in the file counts
    gif.trailer();
    GifResult r = check(gif.bytes());
    EXPECT_TRUE(r.sound()) << r.fault;
    EXPECT_EQ(r.summary.giflite, c.mark) << c.id;
  }
}

// Hand-made LZW for a 2x2 image with minimum code size 2 (clear 4, end 5, width 3).
Bytes codes(std::initializer_list<unsigned> list) {
  test_support::LsbBitWriter bits;
  // Each code goes out in 3 bits, least significant bit first.
  for (unsigned code : list) bits.put(code, 3);
  return bits.finish();
}

// The screen is always 2x2. `left` and `width` can shift or shrink the image to bring about the
// screen and zero-width faults.
Bytes two_by_two(const Bytes& lzw, int colours = 4, int left = 0, int width = 2) {
  GifWriter gif(2, 2, colours);
  gif.image_data(left, 0, width, 2, 0, 2, lzw);
  gif.trailer();
  return gif.bytes();
}

TEST(GifCheckTest, DamagedPictures) {
  Bytes good = one_image(40, 30, 256);
  GifWriter two(40, 30, 256);
  two.image(0, 0, 40, 30, sample_pixels(40, 30, 256));
  // The values returned here serve below as byte offsets for cutting inside the second image and
  // the extension.
  std::size_t second = two.image(0, 0, 40, 30, sample_pixels(40, 30, 256));
  std::size_t extension = two.extension(0xFE, {"a comment that is cut"});
  two.trailer();
  GifWriter no_table(8, 8, 0);
  no_table.image(0, 0, 8, 8, sample_pixels(8, 8, 4), 0, 2);
  no_table.trailer();
  GifWriter no_image(8, 8, 4);
  no_image.trailer();
  Bytes unknown_record = cut(good, good.size() - 1);
  // Replaces the last byte, the trailer, with 0x99, which starts no GIF record.
  unknown_record.push_back(0x99);
  Bytes version = good;
  // Overwrites the three version bytes that follow "GIF".
  std::memcpy(version.data() + 3, "90a", 3);

  struct Case {
    const char* name;
    Bytes bytes;
    std::string fault;
  } cases[] = {
      {"empty", {}, "empty file"},
      {"not a GIF", {'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "not a GIF file"},
      {"cut in the signature", {'G', 'I'}, "not a GIF file"},
      {"cut in the screen descriptor", cut(good, 9), "truncated in the header"},
      {"cut in the colour table", cut(good, 13 + 300), "truncated in the header"},
      {"unknown version", version, "unknown GIF version \"90a\""},
      {"no image", no_image.bytes(), "no image"},
      {"cut in image 2", cut(two.bytes(), second + 200), "truncated in image 2"},
      {"cut in image 2 descriptor", cut(two.bytes(), second + 5), "truncated in image 2"},
      {"cut in an extension", cut(two.bytes(), extension + 8),
       "truncated in an extension after image 2"},
      {"no trailer", cut(good, good.size() - 1), "no trailer (file ends after image 1)"},
      {"unknown record", unknown_record, "unknown record type after image 1"},
      {"zero width", two_by_two(codes({4, 5}), 4, 0, 0), "image 1 has no pixels (0x2)"},
      {"outside the screen", two_by_two(codes({4, 0, 0, 0, 0, 5}), 4, 1),
       "image 1 lies outside the 2x2 logical screen"},
      {"no colour table", no_table.bytes(), "no colour table for image 1"},
      {"index beyond the table", two_by_two(codes({4, 0, 3, 1, 0, 5}), 2),
       "pixel index 3 beyond the 2-colour table in image 1"},
      {"undefined LZW code after clear", two_by_two(codes({4, 7, 0, 0, 5})),
       "damaged image data in image 1"},
      {"end code too early", two_by_two(codes({4, 1, 2, 5})),
       "image data ends too soon in image 1"},
  };
  // The whole fault line must match, including where it says the fault lies.
  for (const Case& c : cases) EXPECT_EQ(check(c.bytes).fault, c.fault) << c.name;
}

// A header may claim 65535 x 65535 pixels; the check must fail on the missing data without
// needing memory for the picture.
TEST(GifCheckTest, HugeClaimsWithLittleData) {
  GifWriter gif(65535, 65535, 2);
  // Codes 4, 0, 0, 0 give a clear and three pixels, then the data stops with no end code. With the
  // bound off, decoding starts, and the single row buffer needs only 65535 pixels.
  gif.image_data(0, 0, 65535, 65535, 0, 2, codes({4, 0, 0, 0}));
  gif.trailer();
  MemorySource unbounded(gif.bytes());  // without the bound on the pixels
  EXPECT_EQ(check_gif(unbounded, 0).fault, "damaged image data in image 1");
}

TEST(GifCheckTest, ManyImagesAreAllDecoded) {
  GifWriter gif(2, 2, 4);
  Bytes lzw = codes({4, 0, 1, 2, 3, 5});
  // Five thousand sound 2x2 images come first; the last image's data yields three of its four
  // pixels. The fault naming image 5001 shows that every earlier image was decoded and counted,
  // with saved images dropped each time.
  for (int i = 0; i < 5000; ++i) gif.image_data(0, 0, 2, 2, 4, 2, lzw);
  gif.image_data(0, 0, 2, 2, 0, 2, codes({4, 0, 1, 2, 5}));
  gif.trailer();
  EXPECT_EQ(check(gif.bytes()).fault, "image data ends too soon in image 5001");
}

// Decoding time follows the pixels: a picture claiming 65535x65535 is bad at once under
// the default bound, without a row decoded, and the bound counts every image.
TEST(GifCheckTest, PixelsOverTheBoundMakeABadPicture) {
  GifWriter huge(65535, 65535, 2);
  // 65535 x 65535 = 4294836225, far over the default 67108864, so the fault comes from the
  // descriptor alone.
  huge.image(0, 0, 65535, 65535, sample_pixels(4, 1, 2), 0, 2);  // claims, holds four pixels
  huge.trailer();
  GifResult r = check(huge.bytes());
  EXPECT_NE(r.fault.find("65535x65535"), std::string::npos) << r.fault;
  EXPECT_NE(r.fault.find("over the limit of 67108864"), std::string::npos) << r.fault;

  GifWriter two(100, 100, 4);
  two.image(0, 0, 100, 100, sample_pixels(100, 100, 4), 0, 2);
  two.image(0, 0, 100, 100, sample_pixels(100, 100, 4), 0, 2);
  two.trailer();
  MemorySource within(two.bytes());
  // Two 100x100 images make exactly 20000, which equals the bound and so passes; 19999 fails at
  // image 2.
  EXPECT_TRUE(check_gif(within, 20000).sound());
  MemorySource over(two.bytes());
  EXPECT_NE(check_gif(over, 19999).fault.find("image 2 (100x100) brings the picture to 20000"),
            std::string::npos);
}

}  // namespace
}  // namespace upsift
