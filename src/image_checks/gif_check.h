// Checks a GIF picture by decoding all of it with giflib: header and version, logical
// screen, colour tables, every extension, every image to the last pixel of its last row,
// and the trailer.
//
// Besides any giflib error, these are faults: no image, an image of zero width or height,
// an image outside the logical screen, an image without a colour table, a pixel index
// beyond its colour table, and a file that ends without a trailer. Images are decoded one
// row at a time into a single row buffer, so memory stays bounded (about 64 KB of rows
// plus giflib's own tables) whatever sizes the file claims. Time is bounded by the pixels:
// a picture whose images hold more than `max_pixels` in all is bad before the image that
// passes the bound is decoded.
#pragma once

#include <cstdint>
#include <string>

#include "image_checks/byte_source.h"

namespace upsift {

struct GifSummary {
  int width = 0;  // logical screen
  int height = 0;
  int colours = 0;  // global colour table, or the first image's own when there is none
  int images = 0;
  /// An application extension identified as "GIFLITE    " was seen.
  bool giflite = false;
};

struct GifResult {
  /// Empty when the picture is sound; otherwise one line saying why it is not.
  std::string fault;
  GifSummary summary;
  bool sound() const { return fault.empty(); }
};

/// The default bound on the pixels of all of a picture's images: 64 Mpixel.
constexpr int64_t kDefaultGifMaxPixels = int64_t{64} * 1024 * 1024;

/// Checks the picture `input` delivers from its first byte (0 = no bound on the pixels).
/// Never throws for bad input.
GifResult check_gif(ByteSource& input, int64_t max_pixels = kDefaultGifMaxPixels);

/// The picture's resolution as WIDTHxHEIGHTxCOLOURS, e.g. "640x480x256".
std::string gif_resolution(const GifSummary& summary);

}  // namespace upsift
