#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace vandrel {

// The one way the program reads pictures. Paths are resolved regardless of
// case, pictures are turned upright by their EXIF orientation, and every
// function works on QImage only, so it may run on any thread.
//
// A picture whose header claims more than these limits is refused before
// anything is allocated. The largest one admitted fits the decoder's
// allocation limit at 4 bytes a pixel (381 MiB), so a 48-megapixel photo
// loads whole while a forged header cannot make the program reserve
// gigabytes.
inline constexpr qint64 kMaxPicturePixels = 100'000'000;
inline constexpr int kMaxPictureSide = 32768;
// Qt's reader refuses any single image buffer larger than this, in MiB. The
// limit is one value for the whole process; the first call below sets it.
inline constexpr int kPictureAllocationLimitMb = 400;

// The size the picture is shown at (after its EXIF orientation), read from
// its header without decoding pixels. Invalid when the file is missing,
// unreadable, not a picture or beyond the limits.
QSize read_picture_size(const QString& path);

// The whole picture; a null image, and the reason in *error, when it cannot
// be loaded. A damaged picture may come back partly decoded.
QImage load_picture(const QString& path, QString* error = nullptr);

// The picture stretched to exactly the size of the box, decoded at about
// that size where the format allows it (JPEG decodes at 1/2 to 1/8 directly)
// and otherwise decoded whole and scaled down.
QImage load_picture_scaled(const QString& path, QSize box, QString* error = nullptr);

}  // namespace vandrel
