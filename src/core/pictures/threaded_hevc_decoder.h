#pragma once

#include "core/pictures/ycbcr_to_rgb.h"

#include <optional>

namespace vandrel {

// libheif's own HEVC decoder runs libde265 on one worker thread, so a photo
// stored as one coded image decodes on one core. This registers, once for
// the process, a libde265 decoder of higher priority with as many worker
// threads as the machine has cores: a stream coded in wavefronts or tiles
// (as encoders write large pictures) decodes its rows side by side, and the
// deblocking and SAO filters run on every core either way. The picture
// decoded is the same to the bit. Safe to call from any thread.
void use_threaded_hevc_decoder();

// The worker threads each HEVC decode starts.
int hevc_decoder_threads();

// While one lives, the next HEVC picture this decoder gives on this thread
// comes as 8-bit R, G and B planes turned on every core (ycbcr_to_rgb.h),
// which libheif then keeps, where libheif would turn the YCbCr planes on
// one core: for a 48-megapixel photo the larger part of the time after
// the decode itself. The colours are the file's (`file`: its nclx, which
// libheif prefers) or else the stream's. A picture the conversion does not
// take comes as YCbCr, as always. Only around the decode of an image of
// one coded picture: its own picture comes first, and an alpha image
// decoded after it stays as it is.
class RgbFromNextHevcPicture {
 public:
  explicit RgbFromNextHevcPicture(std::optional<YcbcrColours> file);
  ~RgbFromNextHevcPicture();
  RgbFromNextHevcPicture(const RgbFromNextHevcPicture&) = delete;
  RgbFromNextHevcPicture& operator=(const RgbFromNextHevcPicture&) = delete;
};

}  // namespace vandrel
