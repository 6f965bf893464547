#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace vandrel {

// The small picture a camera stores inside a JPEG's EXIF block, read with
// libexif. It lets a thumbnail slot be filled without decoding the photo.

// The EXIF block of a JPEG (the APP1 payload, from its "Exif\0\0" header
// on), found by walking the markers before the picture data; empty when the
// data is no JPEG or has none.
QByteArray exif_block_of(const QByteArray& jpeg_head);
// The same read from a file: only the markers are read, never the picture.
QByteArray read_exif_block(const QString& path);

struct ExifPreview {
  QByteArray jpeg;      // the embedded preview as stored
  int orientation = 1;  // the picture's EXIF orientation, 1 to 8
};
// The preview and orientation an EXIF block holds; an empty jpeg when it
// holds no preview.
ExifPreview parse_exif_preview(const QByteArray& exif_block);

// The preview of the JPEG at `path`, turned upright, when its proportions
// match the picture's upright size `picture`; otherwise a null image.
QImage load_exif_preview(const QString& path, QSize picture);

}  // namespace vandrel
