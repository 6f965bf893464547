/*
 * Reads EXIF orientation and converts between the upright picture and the stored one.
 * read_png_exif walks a PNG's chunks to its eXIf block, and exif_orientation parses a block with
 * libexif into a value from 1 to 8. transformation_of_orientation maps that value to Qt's flags,
 * turned applies the flags to an image, and stored_rect maps a rectangle back through them.
 */
#include "core/pictures/exif_orientation.h"

#include <QFile>
#include <QTransform>
#include <QtEndian>

#include <libexif/exif-data.h>

#include <memory>

namespace vandrel {

namespace {

struct ExifDataUnref {
  // The deleter lets unique_ptr release the data through exif_data_unref on every return path.
  void operator()(ExifData* data) const { exif_data_unref(data); }
};

const QByteArray kExifHeader("Exif\0\0", 6);
// An EXIF block is at most what one JPEG segment holds.
constexpr qint64 kMaxExifBytes = 65535;

}  // namespace

int exif_orientation(const QByteArray& exif) {
  // The largest block accepted is one full segment plus the six-byte header. An empty or larger
  // block counts as having no orientation.
  if (exif.isEmpty() || exif.size() > kMaxExifBytes + kExifHeader.size()) return 1;
  // libexif finds the TIFF structure only after the header.
  const QByteArray block = exif.startsWith(kExifHeader) ? exif : kExifHeader + exif;
  std::unique_ptr<ExifData, ExifDataUnref> data(exif_data_new());
  if (!data) return 1;
  exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_load_data(data.get(), reinterpret_cast<const unsigned char*>(block.constData()),
                      unsigned(block.size()));
  ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  // The entry must be a SHORT with at least two bytes before exif_get_short reads two bytes from
  // it.
  if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2)
    return 1;
  // The byte order is the one the block's TIFF header gives, either little- or big-endian.
  const int value = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
  return value >= 1 && value <= 8 ? value : 1;
}

QByteArray read_png_exif(const QString& path) {
  QFile file(path);
  // The first eight bytes must be the PNG signature.
  if (!file.open(QIODevice::ReadOnly) || file.read(8) != "\x89PNG\r\n\x1A\n") return {};
  // A PNG has a handful of chunks besides its data; bounded so that a file
  // of endless empty chunks cannot keep us here.
  for (int chunks = 0; chunks < 4096; ++chunks) {
    const QByteArray head = file.read(8);
    if (head.size() != 8) return {};
    // Each chunk is a big-endian length and a four-byte type, then its data and a four-byte CRC.
    const quint32 length = qFromBigEndian<quint32>(head.constData());
    const QByteArray type = head.mid(4);
    // An eXIf chunk longer than one EXIF block gives an empty result instead of a large read.
    if (type == "eXIf") return length <= kMaxExifBytes ? file.read(length) : QByteArray();
    if (type == "IEND" || length > 0x7fffffffu) return {};
    // Skips the data and its CRC: an IHDR of length 13 moves the position on by 17 bytes.
    if (!file.seek(file.pos() + qint64(length) + 4)) return {};  // data and CRC
  }
  return {};
}

QImageIOHandler::Transformations transformation_of_orientation(int orientation) {
  switch (orientation) {
    case 2: return QImageIOHandler::TransformationMirror;
    case 3: return QImageIOHandler::TransformationRotate180;
    case 4: return QImageIOHandler::TransformationFlip;
    case 5: return QImageIOHandler::TransformationFlipAndRotate90;
    case 6: return QImageIOHandler::TransformationRotate90;
    case 7: return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8: return QImageIOHandler::TransformationRotate270;
    default: return QImageIOHandler::TransformationNone;
  }
}

QImage turned(const QImage& image, QImageIOHandler::Transformations turn) {
  QImage out = image;
  const bool mirror = turn & QImageIOHandler::TransformationMirror;
  const bool flip = turn & QImageIOHandler::TransformationFlip;
  // mirrored(horizontal, vertical): a mirror swaps left and right, and a flip swaps top and
  // bottom.
  if (mirror || flip) out = out.mirrored(mirror, flip);
  // With y pointing down, a positive rotate turns the image clockwise.
  if (turn & QImageIOHandler::TransformationRotate90) out = out.transformed(QTransform().rotate(90));
  return out;
}

QRect stored_rect(QRect shown, QSize stored, QImageIOHandler::Transformations t) {
  QTransform forward;
  if (t & QImageIOHandler::TransformationMirror)
    forward *= QTransform(-1, 0, 0, 1, stored.width(), 0);
  if (t & QImageIOHandler::TransformationFlip)
    forward *= QTransform(1, 0, 0, -1, 0, stored.height());
  if (t & QImageIOHandler::TransformationRotate90)
    forward *= QTransform(0, 1, -1, 0, stored.height(), 0);
  // Example: stored 400x300 with Rotate90 shows as 300x400. The shown rectangle (0,0,10,10) maps
  // back to (0,290,10,10) near the stored bottom-left. toAlignedRect rounds outward to whole
  // pixels.
  return forward.inverted().mapRect(QRectF(shown)).toAlignedRect();
}

}  // namespace vandrel
