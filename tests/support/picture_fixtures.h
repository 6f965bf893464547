#pragma once

// Pictures written for tests, benchmarks and the sample directory. Everything
// is generated here; the same arguments always give the same bytes.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace vandrel::fixtures {

// Writes bytes to a file, replacing it.
bool write_file(const QString& path, const QByteArray& bytes);

// A picture that compresses like a photograph: smooth light across it, a few
// soft blobs and fine grain. The seed varies the blobs and the grain.
QImage photo_like(QSize size, quint32 seed = 1);

// JPEG at the given quality. An orientation from 1 to 8 adds an EXIF segment
// carrying that orientation tag (6: turn 90 degrees clockwise to show, 8:
// counter-clockwise, 3: half a turn); 0 adds none.
QByteArray jpeg_bytes(const QImage& image, int quality = 85, int exif_orientation = 0);

// Uncompressed BMP: 8 bits a pixel for an indexed image, otherwise 24.
QByteArray bmp_bytes(const QImage& image);

// GIF87a with one frame. The picture is reduced to at most 256 colours,
// exactly when it has no more than that; transparency is dropped.
QByteArray gif_bytes(const QImage& image);

// A photo-like JPEG of the given size, as most picture tests want one.
bool write_photo_jpeg(const QString& path, QSize size, int exif_orientation = 0,
                      quint32 seed = 1);

// A progressive JPEG of the image.
QByteArray progressive_jpeg_bytes(const QImage& image);

// Hostile files: each claims more than it holds or breaks its format.

// A small progressive JPEG whose frame header claims `claimed`: what a
// forged or a genuinely huge progressive file shows before its first scan.
QByteArray progressive_jpeg_claiming(QSize claimed);

// A photo-like JPEG cut after the given share of its bytes.
QByteArray truncated_jpeg(QSize size, double kept);

// A JPEG whose Huffman table marker is replaced by a marker code that means
// nothing, so the decoder stops in the header.
QByteArray jpeg_with_corrupt_marker(QSize size);

// A 24-bit BMP header claiming the given size, followed by a few bytes of
// pixels.
QByteArray bmp_claiming(QSize claimed);

// A GIF whose logical screen and single frame claim the given sizes, with
// the pixel data of one pixel only.
QByteArray gif_claiming(QSize screen, QSize frame);

}  // namespace vandrel::fixtures
