/*
 * Tells a picture's kind from its first bytes. picture_kind_of tests each format's signature in
 * turn, recognising HEIF by the brands in its ftyp box. read_picture_kind feeds it a file's first
 * 64 bytes, and qt_format_of maps the kinds Qt reads itself to Qt's format name.
 */
#include "core/pictures/picture_kind.h"

#include <QFile>

#include <algorithm>

namespace vandrel {

namespace {

// ISO box fields are big-endian; the caller keeps at + 3 inside b.
quint32 be32(const QByteArray& b, qsizetype at) {
  return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 |
         quint32(quint8(b[at + 2])) << 8 | quint8(b[at + 3]);
}

// An ISO base media file whose ftyp box names a HEIF brand, major or
// compatible: HEVC stills and sequences, AVIF, and the generic image brands.
bool is_heif(const QByteArray& head) {
  // The ftyp box is size, "ftyp", major brand and minor version (4 bytes each), followed by the
  // compatible brands from byte 16.
  if (head.size() < 16 || head.mid(4, 4) != "ftyp") return false;
  static const char* const kBrands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx",
                                        "mif1", "msf1", "avif", "avis"};
  const auto heif_brand = [](const QByteArray& brand) {
    for (const char* b : kBrands)
      if (brand == b) return true;
    return false;
  };
  if (heif_brand(head.mid(8, 4))) return true;
  // The box's size bounds the brand list, and the bytes read bound it further. An ftyp of size 28
  // is scanned at 16, 20 and 24; a size under 20 scans nothing.
  const qsizetype box_end = std::min<qsizetype>(be32(head, 0), head.size());
  for (qsizetype at = 16; at + 4 <= box_end; at += 4)
    if (heif_brand(head.mid(at, 4))) return true;
  return false;
}

}  // namespace

PictureKind picture_kind_of(const QByteArray& head) {
  // Three bytes FF D8 FF: the start-of-image marker and the first byte of the next marker.
  if (head.startsWith("\xFF\xD8\xFF")) return PictureKind::Jpeg;
  if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return PictureKind::Gif;
  if (head.startsWith("BM")) return PictureKind::Bmp;
  if (head.startsWith("\x89PNG\r\n\x1A\n")) return PictureKind::Png;
  // Without 12 bytes, mid would return a shorter array.
  if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
    return PictureKind::Webp;
  // The explicit length keeps the embedded NUL; a plain C string would end at it.
  if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)))
    return PictureKind::Tiff;
  if (is_heif(head)) return PictureKind::Heif;
  return PictureKind::Unknown;
}

PictureKind read_picture_kind(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return PictureKind::Unknown;
  // A file shorter than 64 bytes gives fewer, and each test above checks the size it needs.
  return picture_kind_of(file.read(64));
}

QByteArray qt_format_of(PictureKind kind) {
  switch (kind) {
    case PictureKind::Jpeg: return "jpeg";
    case PictureKind::Gif: return "gif";
    case PictureKind::Bmp: return "bmp";
    case PictureKind::Png: return "png";
    case PictureKind::Tiff: return "tiff";
    case PictureKind::Webp:
    case PictureKind::Heif:
    // WebP and HEIF are read through their libraries, and an unknown kind sets no format, so all
    // three give an empty name.
    case PictureKind::Unknown: break;
  }
  return {};
}

}  // namespace vandrel
