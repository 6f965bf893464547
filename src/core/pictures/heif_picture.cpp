#include "core/pictures/heif_picture.h"

#include "core/pictures/heif_boxes.h"
#include "core/pictures/picture_loader.h"
#include "core/pictures/row_bands.h"
#include "core/pictures/threaded_hevc_decoder.h"

#include <QFile>
#include <QThread>

#include <libheif/heif.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace vandrel {

namespace {

const QString kDamaged = QStringLiteral("The picture is damaged or of an unknown kind");

std::shared_ptr<heif_image_handle> handle_ptr(heif_image_handle* handle) {
  return std::shared_ptr<heif_image_handle>(handle, heif_image_handle_release);
}

QSize size_of(const heif_image_handle* handle) {
  return QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
}

using DecodingOptions = std::unique_ptr<heif_decoding_options, void (*)(heif_decoding_options*)>;

DecodingOptions decoding_options() {
  DecodingOptions options(heif_decoding_options_alloc(), heif_decoding_options_free);
  options->convert_hdr_to_8bit = 1;
  return options;
}

// Decodes a handle to 8-bit RGBA, upright; the QImage shares libheif's
// buffer and releases it with the last copy.
QImage decode_handle(const heif_image_handle* handle, QString* error) {
  const DecodingOptions options = decoding_options();
  heif_image* image = nullptr;
  const heif_error result = heif_decode_image(handle, &image, heif_colorspace_RGB,
                                              heif_chroma_interleaved_RGBA, options.get());
  if (result.code != heif_error_Ok || !image) {
    if (error) *error = kDamaged;
    if (image) heif_image_release(image);
    return {};
  }
  int stride = 0;
  const uint8_t* data = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
  const int width = heif_image_get_width(image, heif_channel_interleaved);
  const int height = heif_image_get_height(image, heif_channel_interleaved);
  // The coded stream may give another size than the boxes that every
  // check was made on: such a file is damaged.
  if (!data || QSize(width, height) != size_of(handle) || stride < width * 4) {
    heif_image_release(image);
    if (error) *error = kDamaged;
    return {};
  }
  return QImage(
      data, width, height, stride,
      heif_image_handle_has_alpha_channel(handle) ? QImage::Format_RGBA8888
                                                  : QImage::Format_RGBX8888,
      [](void* info) { heif_image_release(static_cast<heif_image*>(info)); }, image);
}

// The file's own colours for the picture (its nclx box), which libheif
// turns it by in place of the stream's: none when the file has no box.
// False when the box holds a value libheif will not hand over (reserved
// primaries, say), which libheif still turns the picture by: that turn is
// then left to libheif.
bool file_colours(const heif_image_handle* handle, std::optional<YcbcrColours>* colours) {
  heif_color_profile_nclx* nclx = nullptr;
  const heif_error result = heif_image_handle_get_nclx_color_profile(handle, &nclx);
  // libheif 1.15 hands the profile back with such an error as well: it is
  // ours to free either way.
  const std::unique_ptr<heif_color_profile_nclx, void (*)(heif_color_profile_nclx*)> owned(
      nclx, heif_nclx_color_profile_free);
  if (result.code == heif_error_Color_profile_does_not_exist) {
    colours->reset();
    return true;
  }
  if (result.code != heif_error_Ok || !nclx) return false;
  *colours = YcbcrColours{int(nclx->matrix_coefficients), int(nclx->color_primaries),
                          nclx->full_range_flag != 0};
  return true;
}

// The image as libheif holds it before its last step, 8-bit R, G and B
// planes (and an alpha plane), put side by side into the RGBA QImage that
// step would have made, on every core: what libheif makes of these planes
// one pixel at a time on one core. A picture of one coded image is turned
// from YCbCr on every core as well (RgbFromNextHevcPicture). Null when
// libheif gives other planes than those, `*decoded` set when it decoded.
QImage decode_from_rgb_planes(const heif_image_handle* handle, bool one_coded_image,
                              bool* decoded) {
  heif_image* image = nullptr;
  heif_error result;
  {
    std::optional<RgbFromNextHevcPicture> rgb;
    std::optional<YcbcrColours> colours;
    if (one_coded_image && file_colours(handle, &colours)) rgb.emplace(colours);
    result = heif_decode_image(handle, &image, heif_colorspace_undefined, heif_chroma_undefined,
                               decoding_options().get());
  }
  *decoded = result.code == heif_error_Ok && image;
  if (!*decoded) {
    if (image) heif_image_release(image);
    return {};
  }
  std::unique_ptr<heif_image, void (*)(const heif_image*)> owned(image, heif_image_release);
  const QSize size = size_of(handle);
  const bool alpha = heif_image_has_channel(image, heif_channel_Alpha);
  const heif_channel channels[4] = {heif_channel_R, heif_channel_G, heif_channel_B,
                                    heif_channel_Alpha};
  const uint8_t* planes[4] = {};
  int strides[4] = {};
  if (heif_image_get_colorspace(image) != heif_colorspace_RGB ||
      heif_image_get_chroma_format(image) != heif_chroma_444)
    return {};
  for (int c = 0; c < (alpha ? 4 : 3); ++c) {
    if (heif_image_get_bits_per_pixel(image, channels[c]) != 8 ||
        heif_image_get_width(image, channels[c]) != size.width() ||
        heif_image_get_height(image, channels[c]) != size.height() ||
        !(planes[c] = heif_image_get_plane_readonly(image, channels[c], &strides[c])))
      return {};
  }
  QImage out(size, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
  if (out.isNull()) return {};
  // Taken here: scanLine() on the bands' threads would each detach the image.
  uchar* const bits = out.bits();
  const qsizetype line = out.bytesPerLine();
  in_row_bands(size.height(), [&](int first, int end) {
    for (int y = first; y < end; ++y) {
      const uint8_t* r = planes[0] + qsizetype(y) * strides[0];
      const uint8_t* g = planes[1] + qsizetype(y) * strides[1];
      const uint8_t* b = planes[2] + qsizetype(y) * strides[2];
      const uint8_t* a = alpha ? planes[3] + qsizetype(y) * strides[3] : nullptr;
      uchar* to = bits + qsizetype(y) * line;
      for (int x = 0; x < size.width(); ++x) {
        to[4 * x] = r[x];
        to[4 * x + 1] = g[x];
        to[4 * x + 2] = b[x];
        to[4 * x + 3] = 0xFF;
      }
      if (a)
        for (int x = 0; x < size.width(); ++x) to[4 * x + 3] = a[x];
    }
  });
  return out;
}

}  // namespace

bool HeifPicture::open(const QString& path, QString* error) {
  // Our own reading of the boxes comes first: libheif would take its time
  // over a header of thousands of items, and trusts sizes it should not.
  const HeifBoxes boxes = check_heif_boxes(path);
  if (boxes.verdict != HeifBoxes::Verdict::Sound) {
    if (error)
      *error = boxes.verdict == HeifBoxes::Verdict::TooManyItems
                   ? QStringLiteral("The picture's header holds more items than a picture needs")
                   : kDamaged;
    return false;
  }
  largest_coded_ = boxes.largest_coded;
  tiles_ = boxes.tiles;
  derived_ = boxes.derived;
  chroma_format_ = boxes.chroma_format;
  context_ = std::shared_ptr<heif_context>(heif_context_alloc(), heif_context_free);
  if (!context_) {
    if (error) *error = kDamaged;
    return false;
  }
  // libheif's own guard, besides the checks of every decode: no image wider
  // and taller than our largest side.
  heif_context_set_maximum_image_size_limit(context_.get(), kMaxDecodedSide);
  heif_context_set_max_decoding_threads(context_.get(), tile_threads());
  use_threaded_hevc_decoder();
  const QByteArray name = QFile::encodeName(path);
  heif_image_handle* handle = nullptr;
  heif_error result = heif_context_read_from_file(context_.get(), name.constData(), nullptr);
  if (result.code == heif_error_Ok)
    result = heif_context_get_primary_image_handle(context_.get(), &handle);
  if (result.code != heif_error_Ok || !handle) {
    if (error)
      *error = result.subcode == heif_suberror_Security_limit_exceeded
                   ? QStringLiteral("The picture is too large")
                   : kDamaged;
    return false;
  }
  handle_ = handle_ptr(handle);
  shown_ = size_of(handle);
  bits_ = std::max(8, heif_image_handle_get_luma_bits_per_pixel(handle));
  alpha_ = heif_image_handle_has_alpha_channel(handle);
  if (shown_.width() <= 0 || shown_.height() <= 0) {
    if (error) *error = kDamaged;
    return false;
  }
  return true;
}

int HeifPicture::tile_threads() { return std::max(1, QThread::idealThreadCount()); }

qint64 HeifPicture::decoder_bytes() const {
  const int sample = bits_ > 8 ? 2 : 1;
  // Samples a pixel, in halves: grey 2, 4:2:0 3, 4:2:2 4, 4:4:4 6, and an
  // alpha plane 2 more.
  const int halves = (chroma_format_ == 0   ? 2
                      : chroma_format_ == 1 ? 3
                      : chroma_format_ == 2 ? 4
                                            : 6) +
                     (alpha_ ? 2 : 0);
  const auto planes = [&](QSize size) { return qint64(size.width()) * size.height() * sample * halves / 2; };
  // Past 8 bits libheif converts through RGBA of 16 bits a channel.
  const qint64 wide = bits_ > 8 ? qint64(shown_.width()) * shown_.height() * 8 : 0;
  // Each coded image being decoded: the decoder's picture and libheif's
  // copy of it, which for a picture of one coded image is the picture.
  const qint64 coded = planes(largest_coded_) * 2;
  if (!derived_) return coded + wide;
  // A grid's planes, and its tiles decoding at once, one a thread.
  return planes(shown_) + std::min(tiles_, tile_threads()) * coded + wide;
}

QImage HeifPicture::decode(QString* error) const {
  // 8-bit colour only: libheif turns deeper samples to 8 bits, and grey
  // to RGB, only in the step skipped here.
  if (heif_image_handle_get_luma_bits_per_pixel(handle_.get()) == 8 &&
      heif_image_handle_get_chroma_bits_per_pixel(handle_.get()) == 8 && chroma_format_ != 0) {
    bool decoded = false;
    QImage image = decode_from_rgb_planes(handle_.get(), !derived_, &decoded);
    if (!image.isNull()) return image;
    // A stream that does not decode fails the same way below; other planes
    // than those looked for are decoded again the usual way.
    if (!decoded) {
      if (error) *error = kDamaged;
      return {};
    }
  }
  return decode_handle(handle_.get(), error);
}

QImage HeifPicture::thumbnail(QSize at_least) const {
  const int count = heif_image_handle_get_number_of_thumbnails(handle_.get());
  if (count <= 0) return {};
  std::vector<heif_item_id> ids(size_t(std::min(count, 16)));
  const int listed = heif_image_handle_get_list_of_thumbnail_IDs(handle_.get(), ids.data(),
                                                                 int(ids.size()));
  std::shared_ptr<heif_image_handle> best;
  for (int i = 0; i < listed; ++i) {
    heif_image_handle* raw = nullptr;
    if (heif_image_handle_get_thumbnail(handle_.get(), ids[size_t(i)], &raw).code !=
            heif_error_Ok ||
        !raw)
      continue;
    auto thumb = handle_ptr(raw);
    const QSize size = size_of(raw);
    // A thumbnail is the image made small: one larger than what an embedded
    // one is for, or of another shape, is not taken.
    if (size.width() < at_least.width() || size.height() < at_least.height() ||
        size.width() > kMaxEmbeddedThumbnailSide || size.height() > kMaxEmbeddedThumbnailSide ||
        !proportions_match(size, shown_))
      continue;
    if (!best || qint64(size.width()) * size.height() <
                     qint64(size_of(best.get()).width()) * size_of(best.get()).height())
      best = thumb;
  }
  return best ? decode_handle(best.get(), nullptr) : QImage();
}

std::vector<QByteArray> HeifPicture::metadata(const char* type, const char* content_type,
                                              qsizetype max_bytes, bool* left_out) const {
  std::vector<QByteArray> out;
  const int count = heif_image_handle_get_number_of_metadata_blocks(handle_.get(), type);
  if (count <= 0) return out;
  // A file may list any number of items; real ones carry one or two.
  std::vector<heif_item_id> ids(size_t(std::min(count, 16)));
  const int listed = heif_image_handle_get_list_of_metadata_block_IDs(handle_.get(), type,
                                                                      ids.data(), int(ids.size()));
  for (int i = 0; i < listed; ++i) {
    const heif_item_id id = ids[size_t(i)];
    if (content_type) {
      const char* stored = heif_image_handle_get_metadata_content_type(handle_.get(), id);
      if (!stored || qstrcmp(stored, content_type) != 0) continue;
    }
    const size_t size = heif_image_handle_get_metadata_size(handle_.get(), id);
    QByteArray bytes;
    if (size > 0 && size <= size_t(max_bytes)) {
      bytes.resize(qsizetype(size));
      if (heif_image_handle_get_metadata(handle_.get(), id, bytes.data()).code != heif_error_Ok)
        bytes.clear();
    }
    if (!bytes.isEmpty())
      out.push_back(bytes);
    else if (left_out)
      *left_out = true;
  }
  return out;
}

}  // namespace vandrel
