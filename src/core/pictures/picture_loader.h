#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace vandrel {

// The one way the program reads pictures (each read passes the decode gate,
// core/pictures/decode_gate.h, first). Paths are resolved regardless of
// case, the reader is chosen by the file's first bytes, never by its name,
// pictures are turned upright by their own orientation, and every function
// works on QImage only, so it may run on any thread.
//
// JPEG, GIF, BMP, PNG and TIFF are read by Qt's readers (TIFF from Debian's
// qt6-image-formats-plugins); Qt leaves a PNG's eXIf orientation unread, so
// it is applied here. A still WebP is read by libwebp, which scales and crops
// while decoding (Qt's plugin does neither); an animated one by Qt's plugin.
// HEIC, HEIF and AVIF are read by libheif, which applies irot and imir and
// gives the embedded thumbnail, but decodes only whole images (on every
// core: threaded_hevc_decoder.h). A TIFF's reduced image, where it has one,
// serves as its thumbnail (tiff_reduced_image.h).
//
// Pictures are limited by what is decoded, not by what is stored. Every
// decode is planned from the header first and refused, before anything is
// allocated, when what the decode would hold at its peak is over the limit:
// the buffer it outputs in the format the reader gives (1 to 8 bytes a
// pixel: grey, indexed, 16 bits a channel), what the decoder keeps besides
// (every coefficient of a progressive JPEG, HEIF planes and tiles, the
// canvas of an animated WebP), and then the upright copy of a turned
// picture or the copy QImage::scaled converts before it smooths (a grey
// PNG holds 6 bytes a pixel when scaled, a 16-bit grey TIFF 10).
// A JPEG decodes at 1/8 to 8/8 of its size and can decode a clip, so a
// 200-megapixel phone photo shows in Fit mode from a 12 MB buffer and at its
// own size from the part on screen; a WebP decodes at any size and can
// decode a clip; the other kinds are always decoded whole.
//
// The limit, 400 MiB for one decode, comes from what decodes were measured
// to take. A baseline JPEG grows the process by the buffer it outputs and
// about 1 MiB besides (200 megapixels: 13 MiB in Fit mode for an 11.9 MiB
// buffer at 1/8, 1.7 MiB for a screenful at Actual Size); a progressive one
// by its coefficients as well, at whatever size it outputs (48 megapixels:
// 140 MiB for 137 MiB of coefficients; 100 megapixels: 293 MiB for 287).
// So the limit is on output buffer plus coefficients and copies. At 400 MiB
// a 100-megapixel picture stored upright still decodes whole (381 MiB);
// every baseline JPEG up to 65500 a side (the
// most libjpeg takes) decodes at 1/8 (at most 256 MiB); and a progressive
// JPEG, 3 bytes of coefficients a pixel in 4:2:0, is admitted up to about
// 135 megapixels. Qt's own allocation limit is set to the same figure as a
// second guard.
inline constexpr int kPictureAllocationLimitMb = 400;
inline constexpr qint64 kDecodeLimitBytes = qint64(kPictureAllocationLimitMb) << 20;
// No decoded buffer is wider or taller than this, whatever its bytes.
inline constexpr int kMaxDecodedSide = 32768;
// A thumbnail a file embeds (HEIF, TIFF) larger than this is no thumbnail.
inline constexpr int kMaxEmbeddedThumbnailSide = 1024;

// Whether a thumbnail or preview of these proportions may stand for the
// picture (within 1%): a picture cropped after it was taken keeps a
// thumbnail of the old shape.
bool proportions_match(QSize thumbnail, QSize picture);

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

// The thumbnail the file itself carries (a HEIF file's, or a TIFF's reduced
// image), upright, when one covers `at_least` and has the picture's
// proportions; null otherwise. Never decodes the picture itself.
QImage load_embedded_thumbnail(const QString& path, QSize at_least);

}  // namespace vandrel
