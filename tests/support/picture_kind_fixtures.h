#pragma once

// Pictures of the kinds read through their own libraries or with EXIF
// chunks Qt does not write: HEIF and AVIF encoded with libheif, WebP with
// libwebp, TIFF with libtiff, PNG with an eXIf chunk.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <vector>

namespace vandrel::fixtures {

// How a HEIF file codes the colours: its stream's chroma ("420", "422" or
// "444", libheif's default where null), and whether the file carries an
// nclx box (libheif 1.15 writes BT.601, full range, whatever it is asked).
struct HeifColours {
  const char* chroma = nullptr;
  bool nclx_box = false;
};

// HEIC (HEVC) or AVIF (AV1) of `stored`, with its alpha channel when it has
// one. An orientation from 2 to 8 (the EXIF numbering) is written as
// irot/imir boxes; a non-null `thumbnail` is embedded as the image's
// thumbnail. Empty when libheif cannot encode.
QByteArray heif_bytes(const QImage& stored, bool avif = false, int orientation = 1,
                      const QImage& thumbnail = {}, int quality = 60,
                      const HeifColours& colours = {});

// WebP, lossy or lossless; an orientation from 1 to 8 adds an EXIF chunk
// (in the extended container) carrying it.
QByteArray webp_bytes(const QImage& stored, bool lossless = false, int orientation = 0,
                      int quality = 80);

// PNG; an orientation from 1 to 8 adds an eXIf chunk carrying it.
QByteArray png_bytes(const QImage& stored, int orientation = 0);

// Uncompressed RGB TIFF with the Orientation tag (1 to 8) and, when not
// empty, an ImageDescription.
QByteArray tiff_bytes(const QImage& stored, int orientation = 1,
                      const QByteArray& description = {});

// The same with reduced-resolution copies after the picture: SubIFDs of
// the first IFD, or the next IFDs of the chain. A copy's own Orientation
// tag is written unless 0; `reduced_bit` sets NewSubfileType's bit.
struct TiffReduced {
  QImage image;
  bool sub_ifd = false;
  bool reduced_bit = true;
  int orientation = 0;
};
QByteArray tiff_with_reduced(const QImage& stored, int orientation,
                             const std::vector<TiffReduced>& reduced,
                             const QByteArray& description = {});

// A PNG with a chunk of `type` after IHDR (its CRC right), and a lossy WebP
// in the extended container with a chunk of `fourcc` after the picture
// (named in VP8X where it is EXIF or XMP).
QByteArray png_with_chunk(const QImage& stored, const QByteArray& type, const QByteArray& data);
QByteArray webp_with_chunk(const QImage& stored, const QByteArray& fourcc,
                           const QByteArray& data);

// Headers claiming a picture of `claimed` pixels, followed by too little
// data: a PNG (IHDR, CRC right; RGB of 8 bits unless told), a lossless WebP
// (at most 16384 a side), a grey TIFF (8 bits unless told), an animated
// WebP whose canvas is `claimed` with one small frame, and a HEIC whose
// ispe boxes were changed.
QByteArray png_claiming(QSize claimed, int bit_depth = 8, int colour_type = 2);
QByteArray webp_claiming(QSize claimed);
QByteArray tiff_claiming(QSize claimed, int bits = 8);
QByteArray animated_webp_claiming(QSize claimed);
QByteArray heif_claiming(QSize claimed);

// A HEIF file put together box by box around one coded tile, encoded by
// libheif at `coded` pixels (HEVC, or AV1 for AVIF), for headers that lie.
// With a grid, the primary image is a grid of that many rows and columns
// whose header says it builds `output`, each tile pointing at the same
// coded data and said by its ispe to be `tile_ispe`; without one, the
// coded image is the primary. `ispe` is what the primary's own ispe says.
// `extra_items` adds that many EXIF items holding nothing; `thumbnail` a
// thumbnail of the primary, the coded tile once more (`tile_ispe` its size).
struct HeifLayout {
  bool avif = false;
  QSize coded{64, 64};
  QSize ispe{64, 64};
  QSize grid;  // rows x columns (width: columns); empty for no grid
  QSize output;
  QSize tile_ispe{64, 64};
  int extra_items = 0;
  bool thumbnail = false;
};
QByteArray heif_built(const HeifLayout& layout);
// The two shapes the tests and the fuzz seeds use: a grid of `grid` tiles
// (columns x rows) building `output`, and one coded image with `extra_items`
// items of no picture besides.
QByteArray heif_grid(QSize grid, QSize output, QSize ispe, QSize tile_ispe = {64, 64},
                     bool avif = false);
QByteArray heif_coded(QSize coded, QSize ispe, bool avif = false, int extra_items = 0);

}  // namespace vandrel::fixtures
