/*
 * Builds camera-style JPEGs for tests. exif_block encodes the preview as a JPEG at quality 80 and
 * uses libexif to save it, with an orientation tag, as an EXIF payload. with_exif_block splices
 * that payload in as an APP1 segment after the start-of-image marker, and the other functions
 * chain these with a photo-like picture. If the preview fails to encode, the block is empty,
 * with_exif_block then returns an empty JPEG, and write_photo_jpeg_with_preview returns false
 * without writing.
 */
#include "support/exif_fixtures.h"

#include "support/picture_fixtures.h"

#include <QBuffer>
#include <QImageWriter>

#include <libexif/exif-data.h>

#include <cstdlib>
#include <cstring>

namespace vandrel::fixtures {

QByteArray exif_block(const QImage& preview, int orientation) {
  QByteArray thumbnail;
  QBuffer buffer(&thumbnail);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(80);
  if (!writer.write(preview)) return {};

  ExifData* data = exif_data_new();
  // The same little-endian order is used for the saved data and for the orientation short written
  // into the entry.
  const ExifByteOrder order = EXIF_BYTE_ORDER_INTEL;
  exif_data_set_byte_order(data, order);
  ExifEntry* entry = exif_entry_new();
  exif_content_add_entry(data->ifd[EXIF_IFD_0], entry);
  exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
  exif_set_short(entry->data, order, ExifShort(orientation));
  // Once added, the IFD holds its own reference to the entry, so this unref drops only the local
  // one.
  exif_entry_unref(entry);
  // libexif frees the thumbnail with the data, by its default allocator.
  data->data = static_cast<unsigned char*>(std::malloc(size_t(thumbnail.size())));
  std::memcpy(data->data, thumbnail.constData(), size_t(thumbnail.size()));
  data->size = unsigned(thumbnail.size());

  unsigned char* saved = nullptr;
  unsigned int length = 0;
  exif_data_save_data(data, &saved, &length);
  exif_data_unref(data);
  // The saved bytes are copied into the QByteArray before the malloc'd buffer is freed.
  QByteArray block(reinterpret_cast<const char*>(saved), qsizetype(length));
  std::free(saved);
  return block;
}

QByteArray with_exif_block(const QByteArray& jpeg, const QByteArray& block) {
  // The 16-bit length counts itself but not the marker, so a block can hold at most 65533 bytes; a
  // 1000-byte block gets length 1002, written as 0x03 0xEA.
  if (jpeg.size() < 2 || block.isEmpty() || block.size() > 0xFFFF - 2) return {};
  QByteArray out = jpeg.left(2);  // start of image
  out += "\xFF\xE1";
  out += char((block.size() + 2) >> 8);
  out += char((block.size() + 2) & 0xFF);
  out += block;
  out += jpeg.mid(2);
  return out;
}

QByteArray jpeg_with_preview(const QImage& stored, const QImage& preview, int orientation,
                             int quality) {
  return with_exif_block(jpeg_bytes(stored, quality), exif_block(preview, orientation));
}

QImage camera_preview(const QImage& stored) {
  // The height follows the width in proportion: a 4000 by 3000 picture gives 160 by 120.
  return stored.scaledToWidth(160, Qt::SmoothTransformation);
}

bool write_photo_jpeg_with_preview(const QString& path, QSize size, int orientation,
                                   quint32 seed) {
  const QImage stored = photo_like(size, seed);
  const QByteArray bytes = jpeg_with_preview(stored, camera_preview(stored), orientation);
  return !bytes.isEmpty() && write_file(path, bytes);
}

}  // namespace vandrel::fixtures
