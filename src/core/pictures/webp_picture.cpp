#include "core/pictures/webp_picture.h"

#include "core/pictures/exif_orientation.h"

#include <QtEndian>

#include <webp/decode.h>

#include <cstring>

namespace vandrel {

namespace {

const QString kDamaged = QStringLiteral("The picture is damaged or of an unknown kind");

// The payload of the EXIF chunk of a RIFF WebP; empty when it has none.
QByteArray exif_chunk(const uchar* data, qint64 bytes) {
  qint64 at = 12;  // after "RIFF", the size and "WEBP"
  for (int chunks = 0; chunks < 1024 && at + 8 <= bytes; ++chunks) {
    const quint32 length = qFromLittleEndian<quint32>(data + at + 4);
    if (qint64(length) > bytes - at - 8) return {};
    if (memcmp(data + at, "EXIF", 4) == 0)
      return QByteArray(reinterpret_cast<const char*>(data + at + 8), qsizetype(length));
    at += 8 + length + (length & 1);
  }
  return {};
}

}  // namespace

bool WebpPicture::open(const QString& path, bool* animated, QString* error) {
  *animated = false;
  file_.setFileName(path);
  if (!file_.open(QIODevice::ReadOnly)) {
    if (error) *error = file_.errorString();
    return false;
  }
  bytes_ = file_.size();
  data_ = bytes_ > 0 ? file_.map(0, bytes_) : nullptr;
  WebPBitstreamFeatures features;
  if (!data_ || WebPGetFeatures(data_, size_t(bytes_), &features) != VP8_STATUS_OK ||
      features.width <= 0 || features.height <= 0) {
    if (error) *error = kDamaged;
    return false;
  }
  stored_ = QSize(features.width, features.height);
  alpha_ = features.has_alpha;
  lossless_ = features.format == 2;
  *animated = features.has_animation;
  turn_ = transformation_of_orientation(exif_orientation(exif_chunk(data_, bytes_)));
  return !*animated;
}

qint64 WebpPicture::decoder_bytes() const {
  const qint64 pixels = qint64(stored_.width()) * stored_.height();
  if (lossless_) return pixels * 4;
  return (alpha_ ? pixels : 0) + qint64(stored_.width()) * 64;
}

QImage WebpPicture::decode(QRect crop, QSize size, QString* error) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) {
    if (error) *error = kDamaged;
    return {};
  }
  QRect part = crop.isNull() ? QRect(QPoint(0, 0), stored_) : crop;
  // libwebp starts a crop on even coordinates; the odd column or row
  // before the part is decoded too and cut off below.
  const QPoint lead(part.left() & 1, part.top() & 1);
  if (!crop.isNull()) {
    config.options.use_cropping = 1;
    config.options.crop_left = part.left() - lead.x();
    config.options.crop_top = part.top() - lead.y();
    config.options.crop_width = part.width() + lead.x();
    config.options.crop_height = part.height() + lead.y();
  }
  QSize out = QSize(part.width() + lead.x(), part.height() + lead.y());
  if (!size.isEmpty() && size != part.size()) {
    config.options.use_scaling = 1;
    config.options.scaled_width = size.width();
    config.options.scaled_height = size.height();
    out = size;
    // Shrunk to a quarter or less, the loop filter and the smooth chroma
    // upsampling change nothing that shows, and cost a third of the time.
    if (size.width() * 4 <= part.width() && size.height() * 4 <= part.height()) {
      config.options.bypass_filtering = 1;
      config.options.no_fancy_upsampling = 1;
    }
  }
  QImage image(out, alpha_ ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
  if (image.isNull()) {
    if (error) *error = QStringLiteral("Not enough memory to show the picture");
    return {};
  }
  config.output.colorspace = MODE_RGBA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = image.bits();
  config.output.u.RGBA.stride = int(image.bytesPerLine());
  config.output.u.RGBA.size = size_t(image.sizeInBytes());
  const VP8StatusCode status = WebPDecode(data_, size_t(bytes_), &config);
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) {
    if (error) *error = kDamaged;
    return {};
  }
  if (!lead.isNull() && config.options.use_scaling == 0)
    image = image.copy(QRect(lead, part.size()));
  return image;
}

}  // namespace vandrel
