#include "core/thumbnails/exif_preview.h"

#include "core/pictures/decode_gate.h"
#include "core/pictures/exif_orientation.h"
#include "core/pictures/picture_loader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <libexif/exif-data.h>

#include <memory>

namespace vandrel {

namespace {

const QByteArray kExifHeader("Exif\0\0", 6);
// A preview is a few kilobytes; one beyond this is no preview.
constexpr int kMaxPreviewSide = 1024;

// Markers without a length field: TEM, RSTn, SOI, EOI.
bool standalone_marker(uchar m) { return m == 0x01 || (m >= 0xD0 && m <= 0xD9); }

struct ExifDataUnref {
  void operator()(ExifData* data) const { exif_data_unref(data); }
};

// Walks the segments before the picture data. `read(at, n)` gives the bytes
// at offset `at`, fewer at the end of the data.
template <typename Read>
QByteArray find_exif_block(Read read) {
  if (read(0, 2) != QByteArray("\xFF\xD8", 2)) return {};
  qint64 at = 2;
  // A JPEG has a handful of segments before its picture data; a file with
  // hundreds is no photo worth the search.
  for (int segments = 0; segments < 64; ++segments) {
    const QByteArray head = read(at, 4);
    if (head.size() < 2 || uchar(head[0]) != 0xFF) return {};
    const uchar marker = uchar(head[1]);
    if (marker == 0xFF) {  // fill byte
      at += 1;
      continue;
    }
    if (standalone_marker(marker)) {
      at += 2;
      continue;
    }
    if (marker == 0xDA || head.size() < 4) return {};  // the picture data starts
    const int length = (uchar(head[2]) << 8) | uchar(head[3]);
    if (length < 2) return {};
    if (marker == 0xE1) {
      const QByteArray payload = read(at + 4, length - 2);
      if (payload.size() == length - 2 && payload.startsWith(kExifHeader)) return payload;
    }
    at += 2 + length;
  }
  return {};
}

}  // namespace

QByteArray exif_block_of(const QByteArray& jpeg_head) {
  return find_exif_block([&](qint64 at, qint64 n) {
    return at >= jpeg_head.size() ? QByteArray() : jpeg_head.mid(at, n);
  });
}

QByteArray read_exif_block(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return find_exif_block([&](qint64 at, qint64 n) {
    return file.seek(at) ? file.read(n) : QByteArray();
  });
}

ExifPreview parse_exif_preview(const QByteArray& exif_block) {
  ExifPreview preview;
  if (exif_block.isEmpty()) return preview;
  std::unique_ptr<ExifData, ExifDataUnref> data(exif_data_new());
  if (!data) return preview;
  // Read as stored: no tags added or mended on the way in.
  exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_load_data(data.get(), reinterpret_cast<const unsigned char*>(exif_block.constData()),
                      unsigned(exif_block.size()));
  if (ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
      entry && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->size >= 2) {
    const int value = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
    if (value >= 1 && value <= 8) preview.orientation = value;
  }
  if (data->data && data->size > 0)
    preview.jpeg = QByteArray(reinterpret_cast<const char*>(data->data), qsizetype(data->size));
  return preview;
}

QImage load_exif_preview(const QString& path, QSize picture) {
  pass_decode_gate(path);
  const ExifPreview preview = parse_exif_preview(read_exif_block(path));
  if (preview.jpeg.isEmpty()) return {};
  QBuffer buffer;
  buffer.setData(preview.jpeg);
  QImageReader reader(&buffer, "jpeg");
  // The preview carries no orientation of its own: the picture's is used.
  reader.setAutoTransform(false);
  const QSize stored = reader.size();
  if (!stored.isValid() || stored.width() > kMaxPreviewSide || stored.height() > kMaxPreviewSide)
    return {};
  const bool sideways = preview.orientation >= 5;
  if (!proportions_match(sideways ? stored.transposed() : stored, picture)) return {};
  QImage image;
  if (!reader.read(&image)) return {};
  return turned(image, transformation_of_orientation(preview.orientation));
}

}  // namespace vandrel
