#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace vandrel {

// The one way the program reads pictures. Paths are resolved regardless of
// case, pictures are turned upright by their EXIF orientation, and every
// function works on QImage only, so it may run on any thread.
//
// Pictures are limited by what is decoded, not by what is stored. Every
// decode is planned from the header first and refused, before anything is
// allocated, when what the decoder would hold is over the limit: the pixels
// it outputs plus, for a progressive JPEG, every coefficient of the picture.
// A JPEG decodes at 1/8 to 8/8 of its size and can decode a clip, so a
// 200-megapixel phone photo shows in Fit mode from a 12 MB buffer and at its
// own size from the part on screen; a GIF or BMP is always decoded whole.
//
// The limit: 400 MiB for one decode. Measured on a 200-megapixel baseline
// JPEG, a scaled decode grows the process by its output buffer and about
// 1 MB of decoder state, so the limit is what one buffer may take. At 400
// MiB a 100-megapixel picture still decodes whole (381 MiB), so nothing
// that opened before is refused now, and a 4.3-gigapixel JPEG (65500 a side, the most libjpeg takes)
// still shows scaled (268 MiB at 1/8); a progressive JPEG is admitted up to
// about 130 megapixels, where its coefficients alone take 3 bytes a pixel.
// Qt's own allocation limit is set to the same figure as a second guard.
inline constexpr int kPictureAllocationLimitMb = 400;
inline constexpr qint64 kDecodeLimitBytes = qint64(kPictureAllocationLimitMb) << 20;
// No decoded buffer is wider or taller than this, whatever its bytes.
inline constexpr int kMaxDecodedSide = 32768;

// The size the picture is shown at (after its EXIF orientation), read from
// its header without decoding pixels. Invalid when the file is missing,
// unreadable, not a picture, or cannot be decoded within the limit even at
// its smallest decoded size.
QSize read_picture_size(const QString& path, QString* error = nullptr);

// The whole picture; a null image, and the reason in *error, when it cannot
// be loaded. A damaged picture may come back partly decoded.
QImage load_picture(const QString& path, QString* error = nullptr);

// The picture stretched to exactly the size of the box, decoded at about
// that size where the format allows it (JPEG decodes at 1/8 to 8/8 directly)
// and otherwise decoded whole and scaled down.
QImage load_picture_scaled(const QString& path, QSize box, QString* error = nullptr);

// The part `shown` of the picture at its own size, in the picture's upright
// coordinates. A JPEG decodes only the rows down to the part's bottom and
// keeps only the part; other formats decode whole and cut it out.
QImage load_picture_part(const QString& path, QRect shown, QString* error = nullptr);

// Whether load_picture_part decodes no more than the part (a JPEG within
// the limit); false when it must decode the whole picture.
bool picture_decodes_parts(const QString& path);

}  // namespace vandrel
