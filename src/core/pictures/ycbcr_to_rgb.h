#pragma once

#include <cstdint>

namespace vandrel {

// How a YCbCr picture turns into RGB: its nclx matrix and primaries, and
// whether its samples use the full range of 8 bits.
struct YcbcrColours {
  int matrix = 2;
  int primaries = 2;
  bool full_range = false;
};

// An 8-bit plane to read or write.
template <typename Byte>
struct Plane8 {
  Byte* data = nullptr;
  int stride = 0;
};

// Whether ycbcr_to_rgb takes these colours: every matrix but the identity,
// YCgCo and those derived from the primaries (libheif turns those itself).
bool ycbcr_to_rgb_takes(const YcbcrColours& colours);

// Turns 8-bit Y, Cb and Cr planes (chroma halved across for 4:2:0 and
// 4:2:2, down for 4:2:0; `chroma` as libheif's heif_chroma: 1 4:2:0, 2
// 4:2:2, 3 4:4:4) into R, G and B planes of `width` x `height`, on every
// core. The arithmetic is libheif's own (1.15), float for float, so the
// pixels are those libheif's conversion gives, to the bit.
void ycbcr_to_rgb(int width, int height, int chroma, const YcbcrColours& colours,
                  Plane8<const uint8_t> y, Plane8<const uint8_t> cb, Plane8<const uint8_t> cr,
                  Plane8<uint8_t> r, Plane8<uint8_t> g, Plane8<uint8_t> b);

}  // namespace vandrel
