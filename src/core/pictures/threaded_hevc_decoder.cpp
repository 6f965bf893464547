/*
 * Adds to libheif an HEVC decoder plugin that runs libde265 with worker threads and outranks
 * libheif's own. libheif creates a decoder, pushes length-prefixed NAL units into it, then asks
 * for the image. decode_image decodes everything pushed and keeps the last picture. It hands that
 * picture to libheif either as YCbCr planes with the stream's colour description, or as 8-bit RGB.
 * It gives RGB when an RgbFromNextHevcPicture on the same thread has asked for it. That request
 * lives in a thread-local that each decode clears as it reads it, so only the first decode after
 * the request can see it.
 */
#include "core/pictures/threaded_hevc_decoder.h"

#include <QThread>

#include <libde265/de265.h>
#include <libheif/heif.h>
#include <libheif/heif_plugin.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

namespace vandrel {

namespace {

// Above libheif's own libde265 decoder (100), so libheif picks this one.
constexpr int kPriority = 110;
// libde265 takes at most 32 worker threads.
constexpr int kMaxWorkers = 32;

// What RgbFromNextHevcPicture asks of the next decode on its thread.
struct RgbWanted {
  bool wanted = false;
  std::optional<YcbcrColours> file;
};
// Thread-local, so that a request set on one thread is seen only by a decode running on that
// thread.
thread_local RgbWanted rgb_wanted;

// These are static arrays because a heif_error holds only a pointer to its message, and the caller
// reads that message after these functions have returned.
const char kOk[] = "Success";
const char kFailed[] = "The HEVC stream does not decode";

heif_error ok() { return {heif_error_Ok, heif_suberror_Unspecified, kOk}; }
heif_error failed(heif_suberror_code why = heif_suberror_Unspecified) {
  return {heif_error_Decoder_plugin_error, why, kFailed};
}

struct Decoder {
  de265_decoder_context* context = nullptr;
};

const char* plugin_name() { return "libde265 HEVC decoder on every core"; }

int supports(heif_compression_format format) {
  // A priority of 0 tells libheif that every other compression format is not handled here.
  return format == heif_compression_HEVC ? kPriority : 0;
}

heif_error new_decoder(void** out) {
  auto* decoder = new Decoder;
  decoder->context = de265_new_decoder();
  if (!decoder->context) {
    delete decoder;
    return failed();
  }
  de265_start_worker_threads(decoder->context, hevc_decoder_threads());
  *out = decoder;
  return ok();
}

void free_decoder(void* raw) {
  auto* decoder = static_cast<Decoder*>(raw);
  if (!decoder) return;
  de265_free_decoder(decoder->context);
  delete decoder;
}

// The strictness libheif asks for is accepted and ignored.
void set_strict_decoding(void*, int) {}

// libheif hands over the parameter sets and the picture as NAL units, each
// after a 4-byte big-endian length.
heif_error push_data(void* raw, const void* data, size_t size) {
  auto* decoder = static_cast<Decoder*>(raw);
  const auto* bytes = static_cast<const uint8_t*>(data);
  size_t at = 0;
  while (at < size) {
    if (size - at < 4) return failed(heif_suberror_End_of_data);
    // The 4 length bytes 00 00 01 2C, for example, announce a 300-byte NAL unit.
    const size_t nal = (size_t(bytes[at]) << 24) | (size_t(bytes[at + 1]) << 16) |
                       (size_t(bytes[at + 2]) << 8) | size_t(bytes[at + 3]);
    at += 4;
    // The length is compared with size - at rather than added to at, so the sum cannot overflow.
    // It is also held to INT32_MAX because de265_push_NAL takes its length as an int.
    if (nal > size - at || nal > size_t(INT32_MAX)) return failed(heif_suberror_End_of_data);
    if (de265_push_NAL(decoder->context, bytes + at, int(nal), 0, nullptr) != DE265_OK)
      return failed();
    at += nal;
  }
  return ok();
}

// Copies the decoded planes into a libheif image, with the colour
// description the stream carries.
heif_error to_heif_image(const de265_image* picture, heif_image** out) {
  const de265_chroma chroma = de265_get_chroma_format(picture);
  const bool mono = chroma == de265_chroma_mono;
  heif_image* image = nullptr;
  heif_error error =
      heif_image_create(de265_get_image_width(picture, 0), de265_get_image_height(picture, 0),
                        mono ? heif_colorspace_monochrome : heif_colorspace_YCbCr,
                        static_cast<heif_chroma>(chroma), &image);
  if (error.code != heif_error_Ok) return error;
  const heif_channel channels[3] = {heif_channel_Y, heif_channel_Cb, heif_channel_Cr};
  const int bits = de265_get_bits_per_pixel(picture, 0);
  for (int c = 0; c < (mono ? 1 : 3); ++c) {
    const int width = de265_get_image_width(picture, c);
    const int height = de265_get_image_height(picture, c);
    int from_stride = 0;
    const uint8_t* from = de265_get_image_plane(picture, c, &from_stride);
    // Every plane is added with the luma's depth and copied with a row size worked out from it, so
    // a plane of another depth is refused.
    if (!from || width <= 0 || height <= 0 || de265_get_bits_per_pixel(picture, c) != bits) {
      heif_image_release(image);
      return failed(heif_suberror_Invalid_image_size);
    }
    error = heif_image_add_plane(image, channels[c], width, height, bits);
    if (error.code != heif_error_Ok) {
      heif_image_release(image);
      return error;
    }
    int to_stride = 0;
    uint8_t* to = heif_image_get_plane(image, channels[c], &to_stride);
    // Samples of 9 to 16 bits take 2 bytes. A 10-bit plane 4000 samples wide therefore copies 8000
    // bytes a row.
    const size_t row = size_t(width) * size_t((bits + 7) / 8);
    for (int y = 0; y < height; ++y)
      std::memcpy(to + size_t(y) * size_t(to_stride), from + size_t(y) * size_t(from_stride), row);
  }
  heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
  // If the profile cannot be allocated, the image goes out without a colour description.
  if (nclx) {
    heif_nclx_color_profile_set_color_primaries(
        nclx, uint16_t(de265_get_image_colour_primaries(picture)));
    heif_nclx_color_profile_set_transfer_characteristics(
        nclx, uint16_t(de265_get_image_transfer_characteristics(picture)));
    heif_nclx_color_profile_set_matrix_coefficients(
        nclx, uint16_t(de265_get_image_matrix_coefficients(picture)));
    nclx->full_range_flag = uint8_t(de265_get_image_full_range_flag(picture) != 0);
    heif_image_set_nclx_color_profile(image, nclx);
    heif_nclx_color_profile_free(nclx);
  }
  *out = image;
  return ok();
}

// The picture as 8-bit R, G and B planes, turned by `colours`; false,
// nothing made, when it is not 8-bit colour or the colours are not taken.
bool to_rgb_heif_image(const de265_image* picture, const YcbcrColours& colours,
                       heif_image** out) {
  const de265_chroma chroma = de265_get_chroma_format(picture);
  // A false return lets decode_image fall back to the YCbCr planes.
  if (chroma == de265_chroma_mono || !ycbcr_to_rgb_takes(colours)) return false;
  Plane8<const uint8_t> in[3];
  for (int c = 0; c < 3; ++c) {
    if (de265_get_bits_per_pixel(picture, c) != 8) return false;
    in[c].data = de265_get_image_plane(picture, c, &in[c].stride);
    if (!in[c].data) return false;
  }
  const int width = de265_get_image_width(picture, 0);
  const int height = de265_get_image_height(picture, 0);
  // The shifts give the chroma plane sizes: 4:2:0 halves both sides, 4:2:2 only the width, and
  // 4:4:4 neither. With an odd width of 4001 in 4:2:0, the chroma planes must hold (4001 + 1) >> 1
  // = 2001 columns.
  const int across = chroma == de265_chroma_444 ? 0 : 1;
  const int down = chroma == de265_chroma_420 ? 1 : 0;
  if (width <= 0 || height <= 0 ||
      de265_get_image_width(picture, 1) < (width + across) >> across ||
      de265_get_image_width(picture, 2) < (width + across) >> across ||
      de265_get_image_height(picture, 1) < (height + down) >> down ||
      de265_get_image_height(picture, 2) < (height + down) >> down)
    return false;
  heif_image* image = nullptr;
  if (heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_444, &image).code !=
      heif_error_Ok)
    return false;
  const heif_channel channels[3] = {heif_channel_R, heif_channel_G, heif_channel_B};
  Plane8<uint8_t> rgb[3];
  for (int c = 0; c < 3; ++c) {
    if (heif_image_add_plane(image, channels[c], width, height, 8).code != heif_error_Ok ||
        !(rgb[c].data = heif_image_get_plane(image, channels[c], &rgb[c].stride))) {
      heif_image_release(image);
      return false;
    }
  }
  ycbcr_to_rgb(width, height, int(chroma), colours, in[0], in[1], in[2], rgb[0], rgb[1], rgb[2]);
  *out = image;
  return true;
}

YcbcrColours colours_of(const de265_image* picture) {
  return {de265_get_image_matrix_coefficients(picture), de265_get_image_colour_primaries(picture),
          de265_get_image_full_range_flag(picture) != 0};
}

// The last picture the stream gives (a still image gives one).
heif_error decode_image(void* raw, heif_image** out) {
  auto* decoder = static_cast<Decoder*>(raw);
  *out = nullptr;
  // The request is cleared before anything is decoded, even when this decode fails, so a later
  // decode on this thread, such as an alpha image, gets YCbCr.
  const RgbWanted rgb = std::exchange(rgb_wanted, RgbWanted{});
  // Flushing marks the end of the pushed data, so that libde265 decodes every picture still
  // pending.
  if (de265_flush_data(decoder->context) != DE265_OK) return failed();
  int more = 1;
  while (more) {
    more = 0;
    // libde265 sets `more` while work remains. On an error the loop stops and returns whatever
    // picture it already holds.
    if (de265_decode(decoder->context, &more) != DE265_OK) break;
    if (const de265_image* picture = de265_get_next_picture(decoder->context)) {
      // Each earlier picture is released, so only the last one is returned. Of three pictures, the
      // third comes back.
      if (*out) heif_image_release(*out);
      *out = nullptr;
      const heif_error error =
          rgb.wanted && to_rgb_heif_image(picture, rgb.file.value_or(colours_of(picture)), out)
              ? ok()
              : to_heif_image(picture, out);
      // The picture is released only after its planes have been copied or converted, since both
      // read them.
      de265_release_next_picture(decoder->context);
      if (error.code != heif_error_Ok) return error;
    }
  }
  return *out ? ok() : failed();
}

const heif_decoder_plugin kPlugin = {
    3,
    plugin_name,
    nullptr,  // libde265 is set up once, below
    nullptr,
    supports,
    new_decoder,
    free_decoder,
    push_data,
    decode_image,
    set_strict_decoding,
    "libde265-threads",
};

}  // namespace

RgbFromNextHevcPicture::RgbFromNextHevcPicture(std::optional<YcbcrColours> file) {
  // Sets the request that the next decode_image on this thread consumes.
  rgb_wanted = {true, file};
}

// Clearing the request here keeps one that no decode consumed from reaching a later, unrelated
// decode on this thread.
RgbFromNextHevcPicture::~RgbFromNextHevcPicture() { rgb_wanted = {}; }

// The count is kept within 1 to 32, so a 64-core machine starts 32 workers.
int hevc_decoder_threads() { return std::clamp(QThread::idealThreadCount(), 1, kMaxWorkers); }

void use_threaded_hevc_decoder() {
  static std::once_flag registered;
  // call_once registers the plugin once, even when several threads call at the same time.
  std::call_once(registered, [] {
    // libheif registers its own decoders on its first start; ours goes in
    // after them. Neither is ever undone: the process keeps both.
    heif_init(nullptr);
    // Needed here because the plugin gives libheif no init function of its own.
    de265_init();
    heif_register_decoder_plugin(&kPlugin);
  });
}

}  // namespace vandrel
