#pragma once

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QRect>
#include <QSize>
#include <QString>

namespace vandrel {

// EXIF orientation for the kinds whose Qt reader leaves it unread: PNG keeps
// it in an eXIf chunk, WebP in an EXIF chunk. Both hold a TIFF-structured
// block, with or without the "Exif\0\0" header JPEG puts before it.

// The orientation (1 to 8) the block gives; 1 when it gives none.
int exif_orientation(const QByteArray& exif);

// The EXIF block of the PNG at `path`, read chunk by chunk without
// inflating anything; empty when it has none.
QByteArray read_png_exif(const QString& path);

// Qt's name for the turn an orientation asks for.
QImageIOHandler::Transformations transformation_of_orientation(int orientation);

// The image turned as Qt turns a picture it reads: mirrored, flipped, then
// a quarter turn clockwise, each where `turn` asks for it.
QImage turned(const QImage& image, QImageIOHandler::Transformations turn);

// Maps a rectangle of the upright picture back to the picture as `stored`,
// undoing `turn` (the inverse of turned()).
QRect stored_rect(QRect shown, QSize stored, QImageIOHandler::Transformations turn);

}  // namespace vandrel
