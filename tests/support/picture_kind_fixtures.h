#pragma once

// Pictures of the kinds read through their own libraries or with EXIF
// chunks Qt does not write: HEIF and AVIF encoded with libheif, WebP with
// libwebp, TIFF with libtiff, PNG with an eXIf chunk.

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace vandrel::fixtures {

// HEIC (HEVC) or AVIF (AV1) of `stored`. An orientation from 2 to 8 (the
// EXIF numbering) is written as irot/imir boxes; a non-null `thumbnail` is
// embedded as the image's thumbnail. Empty when libheif cannot encode.
QByteArray heif_bytes(const QImage& stored, bool avif = false, int orientation = 1,
                      const QImage& thumbnail = {}, int quality = 60);

// WebP, lossy or lossless; an orientation from 1 to 8 adds an EXIF chunk
// (in the extended container) carrying it.
QByteArray webp_bytes(const QImage& stored, bool lossless = false, int orientation = 0,
                      int quality = 80);

// PNG; an orientation from 1 to 8 adds an eXIf chunk carrying it.
QByteArray png_bytes(const QImage& stored, int orientation = 0);

// Uncompressed RGB TIFF with the Orientation tag (1 to 8).
QByteArray tiff_bytes(const QImage& stored, int orientation = 1);

// Headers claiming a picture of `claimed` pixels, followed by too little
// data: a PNG (IHDR, CRC right), a lossless WebP (at most 16384 a side), a
// grey TIFF, and a HEIC whose ispe boxes were changed.
QByteArray png_claiming(QSize claimed);
QByteArray webp_claiming(QSize claimed);
QByteArray tiff_claiming(QSize claimed);
QByteArray heif_claiming(QSize claimed);

}  // namespace vandrel::fixtures
