// The -lh5- compression of LZH archives: LZSS over an 8 KB window (matches of 3 to 256
// bytes), coded in blocks with static Huffman tables.
//
// Each block: the number of codes (16 bits); the code lengths of the 19 "t" codes (5-bit
// count, each length in 3 bits or as a unary run, with a 2-bit skip after the third);
// the lengths of the 510 "c" codes (literals 0-255 and lengths 256-509) as t codes with
// runs of zeros; the lengths of the 14 "p" codes (distance bit counts, 4-bit count); then
// the codes themselves, each match followed by its distance's low bits. A table that holds
// one symbol only is sent as a zero count and that symbol. Bits are written from the most
// significant end. Codes are canonical (shorter first, then by symbol), at most 16 bits.
#pragma once

#include <string>

namespace upsift {

/// The -lh5- stream for `data` (the original size is kept in the member header).
std::string lh5_compress(const std::string& data);

}  // namespace upsift
