// The GIF check: giflib's record-level API driven by hand, with the input supplied through
// giflib's read callback so that end of input and read errors are known exactly (giflib
// does not always set an error code when a read comes up short).
#include "image_checks/gif_check.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace upsift {
namespace {

// Carries the one-line reason from any step of the check. Only run() catches it, so it never
// reaches the caller of check_gif.
struct GifFault {
  std::string reason;
};

// Only the 11 bytes after the sub-block's length byte are compared; the terminating NUL is not.
constexpr char kGifliteId[] = "GIFLITE    ";  // 11-byte application identifier

// Turns a giflib decoder error code into a short reason. Codes not listed use giflib's own text in
// parentheses, or plain "bad data" when giflib gives none.
std::string giflib_reason(int code) {
  switch (code) {
    case D_GIF_ERR_NOT_GIF_FILE:
      return "not a GIF file";
    case D_GIF_ERR_WRONG_RECORD:
      return "unknown record type";
    case D_GIF_ERR_DATA_TOO_BIG:
      return "too much image data";
    case D_GIF_ERR_IMAGE_DEFECT:
      return "damaged image data";
    case D_GIF_ERR_EOF_TOO_SOON:
      return "image data ends too soon";
    case D_GIF_ERR_NOT_ENOUGH_MEM:
      return "not enough memory";
    default: {
      const char* text = GifErrorString(code);
      return text ? std::string("bad data (") + text + ")" : "bad data";
    }
  }
}

// One checker per picture. The giflib handle keeps `this` as UserData, so the object must stay
// where it is while the handle lives, which is why copying is deleted.
class GifChecker {
 public:
  GifChecker(ByteSource& input, int64_t max_pixels) : input_(input), max_pixels_(max_pixels) {}
  ~GifChecker() {
    if (gif_) DGifCloseFile(gif_, nullptr);
  }
  GifChecker(const GifChecker&) = delete;
  GifChecker& operator=(const GifChecker&) = delete;

  GifResult run();

 private:
  static int read_input(GifFileType* gif, GifByteType* out, int length);
  void open();
  void check_version() const;
  bool next_record();
  void check_extension();
  void check_image();
  const ColorMapObject& image_colours(int number) const;
  void decode_rows(int number, int colours);
  [[noreturn]] void fail(const std::string& where, int code) const;
  std::string after_image() const;

  ByteSource& input_;
  GifFileType* gif_ = nullptr;
  std::array<char, 6> signature_{};
  std::uint64_t bytes_read_ = 0;
  bool input_ended_ = false;
  std::string input_error_;
  std::vector<GifPixelType> row_;
  GifSummary summary_;
  int64_t max_pixels_;
  int64_t pixels_ = 0;  // decoded so far, over all images
};

// giflib's read callback. It returns the count the source really delivered, and a count below
// `length` sets input_ended_, which fail() later reports as truncation. Example: giflib asks for
// 13 bytes and the source has 9, so 9 is returned and input_ended_ is set. It also keeps the first
// six bytes, so open() can judge the signature even when DGifOpen fails.
int GifChecker::read_input(GifFileType* gif, GifByteType* out, int length) {
  auto* self = static_cast<GifChecker*>(gif->UserData);
  // A non-positive request returns 0 without marking the end of input.
  if (length <= 0) return 0;
  std::size_t n = 0;
  try {
    n = self->input_.read(std::span(out, static_cast<std::size_t>(length)));
  } catch (const SourceFault& fault) {
    // An exception must not unwind through giflib's C frames: report a short read.
    self->input_error_ = fault.reason;
  }
  // Copies only bytes whose offset in the file is below 6. Example: with bytes_read_ at 4 and n at
  // 10, only out[0] and out[1] land, in signature_[4] and signature_[5].
  for (std::size_t i = 0; i < n && self->bytes_read_ + i < self->signature_.size(); ++i) {
    self->signature_[self->bytes_read_ + i] = static_cast<char>(out[i]);
  }
  self->bytes_read_ += n;
  if (n < static_cast<std::size_t>(length)) self->input_ended_ = true;
  return static_cast<int>(n);
}

// Precedence: a read error wins over truncation, and truncation wins over giflib's code, which
// after a short read may not say what happened.
void GifChecker::fail(const std::string& where, int code) const {
  if (!input_error_.empty()) throw GifFault{input_error_ + " in " + where};
  if (input_ended_) throw GifFault{"truncated in " + where};
  throw GifFault{giflib_reason(code) + " in " + where};
}

std::string GifChecker::after_image() const {
  return summary_.images == 0 ? "before the first image"
                              : "after image " + std::to_string(summary_.images);
}

// DGifOpen reads the signature, the screen descriptor and any global colour table. On failure, the
// reason comes from what the callback saw.
void GifChecker::open() {
  int error = 0;
  gif_ = DGifOpen(this, &GifChecker::read_input, &error);
  if (gif_) return;
  // When the very first read fails, input_error_ is set, so the case goes on to fail() and reports
  // the read error rather than "empty file".
  if (bytes_read_ == 0 && input_error_.empty()) throw GifFault{"empty file"};
  if (bytes_read_ >= 3 && std::memcmp(signature_.data(), "GIF", 3) != 0) {
    throw GifFault{"not a GIF file"};
  }
  // Example: the two bytes "GI" are too few to compare, but the input has ended, so the file is
  // not a GIF.
  if (bytes_read_ < 3 && input_ended_ && input_error_.empty()) throw GifFault{"not a GIF file"};
  fail("the header", error);
}

// Runs only after open() succeeded, so all six signature bytes are present.
void GifChecker::check_version() const {
  std::string version(signature_.data() + 3, 3);
  if (version == "87a" || version == "89a") return;
  for (char& c : version) {
    // Non-printable bytes become '?' so that the reason stays one printable line.
    if (c < 0x20 || c > 0x7E) c = '?';
  }
  throw GifFault{"unknown GIF version \"" + version + "\""};
}

// Reads one record; false at the trailer.
bool GifChecker::next_record() {
  GifRecordType type;
  if (DGifGetRecordType(gif_, &type) == GIF_ERROR) {
    // Running out of input while looking for the next record, with no read error, means the file
    // stops between records: a missing trailer, not a cut record.
    if (input_ended_ && input_error_.empty()) {
      throw GifFault{"no trailer (file ends " + after_image() + ")"};
    }
    if (gif_->Error == D_GIF_ERR_WRONG_RECORD)
      throw GifFault{"unknown record type " + after_image()};
    fail("the record " + after_image(), gif_->Error);
  }
  switch (type) {
    case IMAGE_DESC_RECORD_TYPE:
      check_image();
      return true;
    case EXTENSION_RECORD_TYPE:
      check_extension();
      return true;
    case TERMINATE_RECORD_TYPE:
      return false;
    default:
      throw GifFault{"unknown record type " + after_image()};
  }
}

void GifChecker::check_extension() {
  std::string where = "an extension " + after_image();
  int code = 0;
  GifByteType* block = nullptr;
  // block[0] is the sub-block's length, so an identifier of any other length, such as "GIFLITE",
  // never sets the mark.
  if (DGifGetExtension(gif_, &code, &block) == GIF_ERROR) fail(where, gif_->Error);
  if (code == APPLICATION_EXT_FUNC_CODE && block && block[0] == 11 &&
      std::memcmp(block + 1, kGifliteId, 11) == 0) {
    summary_.giflite = true;
  }
  // Every remaining sub-block must be consumed so that the next record type is read from the right
  // place.
  while (block) {
    if (DGifGetExtensionNext(gif_, &block) == GIF_ERROR) fail(where, gif_->Error);
  }
}

const ColorMapObject& GifChecker::image_colours(int number) const {
  // An image's local table wins over the global one.
  const ColorMapObject* map = gif_->Image.ColorMap ? gif_->Image.ColorMap : gif_->SColorMap;
  if (!map) throw GifFault{"no colour table for image " + std::to_string(number)};
  return *map;
}

void GifChecker::check_image() {
  // summary_.images is raised only after the image has decoded fully, so after_image() in any
  // later fault names the last complete image.
  int number = summary_.images + 1;
  std::string where = "image " + std::to_string(number);
  if (DGifGetImageDesc(gif_) == GIF_ERROR) fail(where, gif_->Error);
  // giflib keeps a record of every image read so far; drop it, so a file of a million
  // tiny images needs no more memory than a file of one.
  GifFreeSavedImages(gif_);
  // Resetting the count keeps giflib from indexing the freed saved-image list on the next image.
  gif_->ImageCount = 0;
  const GifImageDesc& d = gif_->Image;
  if (d.Width <= 0 || d.Height <= 0) {
    throw GifFault{where + " has no pixels (" + std::to_string(d.Width) + "x" +
                   std::to_string(d.Height) + ")"};
  }
  // Example: on a 2x2 screen, an image at left 1 with width 2 ends at column 3, which is past 2.
  if (d.Left + d.Width > gif_->SWidth || d.Top + d.Height > gif_->SHeight) {
    throw GifFault{where + " lies outside the " + std::to_string(gif_->SWidth) + "x" +
                   std::to_string(gif_->SHeight) + " logical screen"};
  }
  // Decoding costs time in proportion to the pixels, so a picture claiming more than the
  // bound is bad without being decoded.
  pixels_ += int64_t{d.Width} * d.Height;
  // A bound of 0 or less disables the limit. The test is strictly greater-than, so a total equal
  // to the bound passes.
  if (max_pixels_ > 0 && pixels_ > max_pixels_) {
    throw GifFault{where + " (" + std::to_string(d.Width) + "x" + std::to_string(d.Height) +
                   ") brings the picture to " + std::to_string(pixels_) +
                   " pixels, over the limit of " + std::to_string(max_pixels_)};
  }
  const ColorMapObject& colours = image_colours(number);
  // Only the first table seen is recorded, whether global (set in run()) or the first image's own.
  if (summary_.colours == 0) summary_.colours = colours.ColorCount;
  decode_rows(number, colours.ColorCount);
  summary_.images = number;
}

// Reuses one row buffer for every row of every image, so memory follows the widest image, not its
// area.
void GifChecker::decode_rows(int number, int colours) {
  const int width = gif_->Image.Width;
  row_.resize(static_cast<std::size_t>(width));
  for (int y = 0; y < gif_->Image.Height; ++y) {
    if (DGifGetLine(gif_, row_.data(), width) == GIF_ERROR) {
      fail("image " + std::to_string(number), gif_->Error);
    }
    // A pixel index is a byte, so it cannot go past a table of 256 entries.
    if (colours >= 256) continue;
    // The row is never empty, since check_image() already refused a width of 0.
    GifPixelType highest = *std::max_element(row_.begin(), row_.end());
    if (highest >= colours) {
      throw GifFault{"pixel index " + std::to_string(highest) + " beyond the " +
                     std::to_string(colours) + "-colour table in image " + std::to_string(number)};
    }
  }
}

// Order matters: the version and screen fields exist only after open() has succeeded. On a fault,
// the summary still goes out with whatever was gathered before it.
GifResult GifChecker::run() {
  GifResult result;
  try {
    open();
    check_version();
    summary_.width = gif_->SWidth;
    summary_.height = gif_->SHeight;
    if (gif_->SColorMap) summary_.colours = gif_->SColorMap->ColorCount;
    while (next_record()) {
    }
    if (summary_.images == 0) throw GifFault{"no image"};
  } catch (const GifFault& fault) {
    result.fault = fault.reason;
  }
  result.summary = summary_;
  return result;
}

}  // namespace

// The checker is a temporary, so its destructor closes the giflib handle before the result is
// returned.
GifResult check_gif(ByteSource& input, int64_t max_pixels) {
  return GifChecker(input, max_pixels).run();
}

// Example: 640, 480 and 256 give "640x480x256".
std::string gif_resolution(const GifSummary& summary) {
  return std::to_string(summary.width) + "x" + std::to_string(summary.height) + "x" +
         std::to_string(summary.colours);
}

}  // namespace upsift
