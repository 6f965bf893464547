#pragma once

// JPEGs with an EXIF block written by libexif, as cameras make them: the
// orientation tag and a small embedded preview of the picture as stored.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace vandrel::fixtures {

// The APP1 payload ("Exif\0\0" on) holding the orientation (1 to 8) and
// `preview` as the embedded JPEG thumbnail.
QByteArray exif_block(const QImage& preview, int orientation);

// The JPEG with the EXIF block put right after its start marker; empty when
// the block does not fit a segment.
QByteArray with_exif_block(const QByteArray& jpeg, const QByteArray& block);

// A JPEG of `stored` (as stored, before turning) with that EXIF block right
// after its start marker.
QByteArray jpeg_with_preview(const QImage& stored, const QImage& preview, int orientation,
                             int quality = 85);

// The preview a camera would store: the picture shrunk to 160 pixels wide.
QImage camera_preview(const QImage& stored);

// A photo-like JPEG of the given stored size with its camera preview.
bool write_photo_jpeg_with_preview(const QString& path, QSize size, int orientation = 1,
                                   quint32 seed = 1);

}  // namespace vandrel::fixtures
