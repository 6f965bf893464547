#include "core/pictures/picture_loader.h"

#include "core/pictures/decode_budget.h"
#include "core/pictures/decode_gate.h"
#include "core/pictures/exif_orientation.h"
#include "core/pictures/heif_picture.h"
#include "core/pictures/jpeg_frame.h"
#include "core/platform/path_resolver.h"
#include "core/pictures/picture_kind.h"
#include "core/pictures/png_chunks.h"
#include "core/pictures/tiff_reduced_image.h"
#include "core/pictures/webp_picture.h"

#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <optional>

#include <malloc.h>

namespace vandrel {

namespace {

// Qt's default limit turns away a 48-megapixel photo. The limit is one value
// for the whole process, read by every decoding thread, so it is set once.
//
// Also once: a decode's buffer of 4 MiB or more is mapped of its own and
// given back when freed. glibc's own threshold grows with the largest block
// freed, after which such buffers come from the decoding thread's arena and
// stay there: each thread of a thumbnail page held on to a 12 MB buffer of a
// 200-megapixel JPEG decoded at 1/8, doubling the page's peak.
void raise_allocation_limit() {
  static const bool raised = [] {
    QImageReader::setAllocationLimit(kPictureAllocationLimitMb);
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    return true;
  }();
  (void)raised;
}

void set_error(QString* error, const QString& text) {
  if (error) *error = text;
}

QString size_text(QSize size) {
  return QStringLiteral("%1 x %2 pixels").arg(size.width()).arg(size.height());
}

qint64 area(QSize size) { return qint64(size.width()) * size.height(); }

// Bytes a pixel of a buffer of the format: a PNG or TIFF of 16 bits a
// channel comes as 64 bits, a grey or indexed one as 8 or 16. 4 where a
// reader does not say before decoding.
int pixel_bytes_of(QImage::Format format) {
  if (format == QImage::Format_Invalid) return 4;
  return std::max(1, QImage::toPixelFormat(format).bitsPerPixel() / 8);
}

// Bytes a pixel of the copy that QImage::scaled makes, whole, before it
// smooths: it smooths 32-bit RGB, premultiplied ARGB and their 64-bit and
// float kin as they are, and converts every other buffer first.
int smoothing_copy_bytes(QImage::Format format) {
  switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_RGBX32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied:
      return 0;
    case QImage::Format_RGBA64:
    case QImage::Format_Grayscale16:
      return 8;
    case QImage::Format_RGBX16FPx4:
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBA16FPx4_Premultiplied:
    case QImage::Format_RGBA32FPx4:
      return 16;
    default:
      return 4;
  }
}

int ceil_div(qint64 a, qint64 b) { return int((a + b - 1) / b); }

// A picture opened for decoding: its reader with the header read and what
// the header says about the decode. HEIF and still WebP pictures are read
// through their libraries, everything else through Qt's readers.
struct Opened {
  QImageReader reader;
  PictureKind kind = PictureKind::Unknown;
  std::optional<HeifPicture> heif;
  std::optional<WebpPicture> webp;
  QSize stored;                     // as stored, before the EXIF turn
  std::optional<JpegFrame> jpeg;    // set for a JPEG whose decoder can scale and clip
  // The format of the buffer the decoder outputs. libheif and libwebp give
  // 8-bit RGBA; Qt's readers say before decoding.
  QImage::Format format = QImage::Format_RGBA8888;
  // Qt's reader of an animated WebP holds the whole file and a canvas of
  // 32 bits a pixel besides the frame it gives.
  qint64 animation_bytes = 0;
  // The EXIF turn applied here after decoding, for the kinds whose Qt reader
  // does not apply it (PNG) and for WebP; Qt's own turn is the reader's.
  QImageIOHandler::Transformations own_turn = QImageIOHandler::TransformationNone;
  bool sideways = false;

  QSize shown() const { return sideways ? stored.transposed() : stored; }
  qint64 decoder_bytes() const {
    if (heif) return heif->decoder_bytes();
    if (webp) return webp->decoder_bytes();
    return (jpeg ? jpeg->coefficient_bytes : 0) + animation_bytes;
  }
  // What a decode holds at its peak, decoding `decoded` pixels and (when
  // not empty and another size) scaling them to `scaled_to`: the decoder's
  // own, the buffer it outputs, and then either the upright copy of a
  // turned picture or the copy smooth scaling converts and its result.
  qint64 peak_bytes(QSize decoded, QSize scaled_to = {}) const {
    const qint64 out = area(decoded) * pixel_bytes_of(format);
    qint64 after = turn() == QImageIOHandler::TransformationNone ? 0 : out;
    if (!scaled_to.isEmpty() && scaled_to != decoded) {
      const int source = pixel_bytes_of(format), copy = smoothing_copy_bytes(format);
      // A conversion to another depth first detaches a copy as it is
      // (measured: a grey PNG scaled holds 1 + 1 + 4 bytes a pixel).
      const int held = copy == 0 || copy == source ? copy : copy + source;
      const int result = std::max({4, copy, source});
      after = std::max(after, area(decoded) * held + area(scaled_to) * result);
    }
    // libheif has let go of its planes by the time the picture is scaled:
    // the two peaks come one after the other.
    if (heif) return std::max(decoder_bytes() + out, out + after);
    return decoder_bytes() + out + after;
  }
  QImageIOHandler::Transformations turn() const {
    return own_turn | (heif || webp ? QImageIOHandler::TransformationNone
                                    : reader.transformation());
  }

  // The size Qt's JPEG reader decodes at for a scaled size: the smallest
  // eighth of the picture that still covers it, never below 1/8.
  QSize jpeg_decode_size(QSize stored_box) const {
    const double f = std::min(double(stored.width()) / stored_box.width(),
                              double(stored.height()) / stored_box.height());
    const int eighths = std::clamp(int(std::ceil(8 / f)), 1, 8);
    return QSize(ceil_div(qint64(stored.width()) * eighths, 8),
                 ceil_div(qint64(stored.height()) * eighths, 8));
  }
  // The smallest buffer the picture can be decoded into at all.
  QSize smallest_decode() const {
    if (webp) return QSize(1, 1);
    return jpeg ? QSize(ceil_div(stored.width(), 8), ceil_div(stored.height(), 8)) : stored;
  }
};

// Whether a decode into a buffer of `decoded` pixels holding `bytes` at its
// peak is within the limit.
bool within_limit(QSize decoded, qint64 bytes) {
  return decoded.width() > 0 && decoded.height() > 0 && decoded.width() <= kMaxDecodedSide &&
         decoded.height() <= kMaxDecodedSide && bytes <= kDecodeLimitBytes;
}

QString too_large(const Opened& o) {
  if (o.jpeg && o.jpeg->whole_coefficients)
    return QStringLiteral("The picture is too large (%1): a progressive JPEG of that size needs "
                          "%2 MB to decode")
        .arg(size_text(o.stored))
        .arg(o.peak_bytes(o.smallest_decode()) >> 20);
  return QStringLiteral("The picture is too large (%1)").arg(size_text(o.stored));
}

// The size the header gives. Qt's BMP reader reports a picture stored top
// down (a negative height in its header) with a negative height, though it
// reads the picture itself as any other.
QSize stored_size(QImageReader& reader) {
  QSize size = reader.size();
  if (size.width() > 0 && size.height() < 0 && reader.format() == "bmp")
    size.setHeight(-size.height());
  return size;
}

// Reads the header with Qt's reader for the kind the content shows (or
// Qt's guess for an unknown one).
bool open_with_qt(Opened& o, const QString& real, QString* error) {
  o.reader.setFileName(real);
  if (const QByteArray format = qt_format_of(o.kind); !format.isEmpty()) o.reader.setFormat(format);
  o.reader.setAutoTransform(true);
  if (o.animation_bytes > 0) {
    // Qt's reader would build the whole canvas only to tell its size.
    o.reader.setFormat("webp");
    o.format = QImage::Format_ARGB32;
    return true;
  }
  if (o.kind == PictureKind::Png) {
    if (!png_chunks_fit(real)) {
      set_error(error, QStringLiteral("The picture is damaged or of an unknown kind"));
      return false;
    }
    // Qt's PNG reader leaves the eXIf chunk unread.
    o.reader.setAutoTransform(false);
    o.own_turn = transformation_of_orientation(exif_orientation(read_png_exif(real)));
  }
  o.stored = stored_size(o.reader);
  if (!o.stored.isValid()) {
    set_error(error, o.reader.error() == QImageReader::UnknownError
                         ? QStringLiteral("The picture is damaged or of an unknown kind")
                         : o.reader.errorString());
    return false;
  }
  if (o.reader.format() == "jpeg" && o.reader.supportsOption(QImageIOHandler::ScaledSize)) {
    o.jpeg = read_jpeg_frame(real);
    // Qt and the marker scan must agree on the picture, or the plan below
    // would be for another one.
    if (o.jpeg && o.jpeg->stored != o.stored) o.jpeg.reset();
  }
  o.format = o.reader.imageFormat();
  return true;
}

// Reads the header; false (with the reason) when there is nothing to
// decode, or when even the smallest decode of the picture is over the limit.
bool open_checked(Opened& o, const QString& path, QString* error) {
  raise_allocation_limit();
  pass_decode_gate(path);
  const QString real = resolve_path(path);
  // A pipe named like a picture would stop the program until someone
  // writes to it.
  const QFileInfo info(real);
  if (info.exists() && !info.isFile()) {
    set_error(error, QStringLiteral("The picture is not a plain file"));
    return false;
  }
  o.kind = read_picture_kind(real);
  if (o.kind == PictureKind::Heif) {
    o.heif.emplace();
    if (!o.heif->open(real, error)) return false;
    o.stored = o.heif->shown();  // libheif turns it upright itself
  } else if (o.kind == PictureKind::Webp) {
    o.webp.emplace();
    bool animated = false;
    if (!o.webp->open(real, &animated, error)) {
      if (!animated) return false;
      // Qt's reader takes an animation's first frame; the size is the
      // canvas's, from the header.
      o.stored = o.webp->stored();
      o.animation_bytes = info.size() + area(o.stored) * 4;
      o.webp.reset();
    } else {
      o.stored = o.webp->stored();
      o.own_turn = o.webp->turn();
    }
  }
  if (!o.heif && !o.webp && !open_with_qt(o, real, error)) return false;
  o.sideways = o.turn() & QImageIOHandler::TransformationRotate90;
  if (!within_limit(o.smallest_decode(), o.peak_bytes(o.smallest_decode()))) {
    set_error(error, too_large(o));
    return false;
  }
  return true;
}

QImage read_image(QImageReader& reader, QString* error) {
  QImage image;
  if (!reader.read(&image)) {
    set_error(error, reader.errorString());
    return {};
  }
  return image;
}

// Decodes the part `stored_part` of the picture as stored (null for all),
// at `size` (empty for its own) where the decoder scales, and turns it
// upright. The caller has checked the decode against the limit.
QImage decode(Opened& o, QRect stored_part, QSize size, QString* error) {
  QImage image;
  if (o.heif) {
    image = o.heif->decode(error);  // whole; libheif neither scales nor clips
    if (!image.isNull() && !stored_part.isNull()) image = image.copy(stored_part);
    return image;
  }
  if (o.webp) {
    image = o.webp->decode(stored_part, size, error);
  } else {
    if (!stored_part.isNull()) o.reader.setClipRect(stored_part);
    if (!size.isEmpty()) o.reader.setScaledSize(size);
    image = read_image(o.reader, error);
  }
  return image.isNull() ? image : turned(image, o.own_turn);
}

}  // namespace

QSize read_picture_size(const QString& path, QString* error) {
  Opened o;
  if (!open_checked(o, path, error)) return {};
  return o.shown();
}

QImage load_picture(const QString& path, QString* error) {
  Opened o;
  if (!open_checked(o, path, error)) return {};
  const qint64 peak = o.peak_bytes(o.stored);
  if (!within_limit(o.stored, peak)) {
    set_error(error, QStringLiteral("The picture is too large to show at its own size (%1)")
                         .arg(size_text(o.stored)));
    return {};
  }
  DecodeBudgetShare share(peak);
  return decode(o, QRect(), QSize(), error);
}

QImage load_picture_scaled(const QString& path, QSize box, QString* error) {
  if (box.isEmpty()) {
    set_error(error, QStringLiteral("No room to show the picture"));
    return {};
  }
  Opened o;
  if (!open_checked(o, path, error)) return {};
  // The decoder scales the picture as stored, before it is turned upright.
  const QSize stored_box = o.sideways ? box.transposed() : box;
  const QSize decoded = o.jpeg ? o.jpeg_decode_size(stored_box) : o.webp ? stored_box : o.stored;
  // What the decoder gives is turned, then scaled to the box.
  const QSize upright = o.sideways ? decoded.transposed() : decoded;
  const qint64 peak = o.peak_bytes(decoded, upright == box ? QSize() : box);
  if (!within_limit(decoded, peak)) {
    set_error(error, too_large(o));
    return {};
  }
  DecodeBudgetShare share(peak);
  QImage image =
      decode(o, QRect(), o.jpeg || o.webp ? stored_box : QSize(), error);
  if (!image.isNull() && image.size() != box)
    image = image.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image;
}

QImage load_picture_part(const QString& path, QRect shown, QString* error) {
  Opened o;
  if (!open_checked(o, path, error)) return {};
  const QRect part = shown & QRect(QPoint(0, 0), o.shown());
  if (part.isEmpty()) {
    set_error(error, QStringLiteral("No room to show the picture"));
    return {};
  }
  const QSize decoded = o.jpeg || o.webp ? part.size() : o.stored;
  // A part cut from a whole decode is a copy beside it.
  const qint64 peak =
      o.peak_bytes(decoded) + (decoded == part.size() ? 0 : area(part.size()) * pixel_bytes_of(o.format));
  if (!within_limit(decoded, peak)) {
    set_error(error, QStringLiteral("The picture is too large to show at its own size (%1)")
                         .arg(size_text(o.stored)));
    return {};
  }
  DecodeBudgetShare share(peak);
  return decode(o, stored_rect(part, o.stored, o.turn()), QSize(), error);
}

bool picture_decodes_parts(const QString& path) {
  Opened o;
  return open_checked(o, path, nullptr) && (o.jpeg || o.webp);
}

bool proportions_match(QSize thumbnail, QSize picture) {
  if (thumbnail.isEmpty() || picture.isEmpty()) return false;
  const double thumbnail_ratio = double(thumbnail.width()) / thumbnail.height();
  const double picture_ratio = double(picture.width()) / picture.height();
  return std::abs(thumbnail_ratio - picture_ratio) <= 0.01 * picture_ratio;
}

QImage load_embedded_thumbnail(const QString& path, QSize at_least) {
  // Only HEIF and TIFF files carry one: every other picture costs a glance
  // at its first bytes, not a second reading of its header.
  const QString real = resolve_path(path);
  const PictureKind kind = read_picture_kind(real);
  if (kind == PictureKind::Tiff) return load_tiff_reduced_image(path, at_least);
  if (kind != PictureKind::Heif) return {};
  // Only the header and the thumbnail are read, so a picture too large to
  // decode still has its thumbnail.
  pass_decode_gate(path);
  if (!QFileInfo(real).isFile()) return {};
  HeifPicture heif;
  if (!heif.open(real, nullptr)) return {};
  return heif.thumbnail(at_least);
}

}  // namespace vandrel
