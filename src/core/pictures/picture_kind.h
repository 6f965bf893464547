#pragma once

#include <QByteArray>
#include <QString>

namespace vandrel {

// What a picture file holds, told by its first bytes and never by its name:
// a photo saved as .jpg by a phone may be HEIC, a download named .png WebP.
enum class PictureKind { Unknown, Jpeg, Gif, Bmp, Png, Webp, Tiff, Heif };

// The kind of the file that starts with `head` (its first 64 bytes or more).
PictureKind picture_kind_of(const QByteArray& head);
// The same for a file; Unknown when it cannot be read.
PictureKind read_picture_kind(const QString& path);

// Qt's name for the reader of a kind it reads itself; empty for the kinds
// read through their libraries here.
QByteArray qt_format_of(PictureKind kind);

}  // namespace vandrel
