#pragma once

#include <QSize>
#include <QString>

namespace vandrel {

// A HEIF file's boxes read by us before libheif sees it, so that what the
// decoder will build is known and bounded. libheif takes an image's size
// from its ispe box, yet allocates what the grid's own header or the coded
// stream's parameter sets say; and its reading of the item table slows with
// the square of the items. Here every image item's sizes must agree (a
// grid's output and its tiles, a coded item and the sequence parameters in
// its decoder configuration and its data), and the header may hold no more
// than a picture needs.
//
// A 48-megapixel phone photo has about 200 items (192 tiles, a thumbnail,
// EXIF and XMP); a 200-megapixel one in 512-pixel tiles about 800. libheif
// reads a header of 1024 items in 90 ms, of 4096 in 1.3 s, of 20000 in 20 s
// (measured with libheif 1.15), so 1024 items and as many references.
inline constexpr int kMaxHeifItems = 1024;
inline constexpr int kMaxHeifReferences = 1024;
// The meta box holds the item table, never picture data worth the name.
inline constexpr qint64 kMaxHeifMetaBytes = qint64(4) << 20;

struct HeifBoxes {
  enum class Verdict { Sound, Damaged, TooManyItems };
  Verdict verdict = Verdict::Damaged;
  // The largest picture one coded item decodes to (a tile, an alpha plane,
  // a thumbnail or the whole image), padding included.
  QSize largest_coded;
  // Coded items the primary image is built from (its tiles, or one), and
  // whether it is built from them (a grid or an overlay) rather than being
  // one itself.
  int tiles = 0;
  bool derived = false;
  // The widest chroma format of any coded item, as HEVC numbers them (0
  // grey, 1 4:2:0, 2 4:2:2, 3 4:4:4); 3 for AV1, whose is not read.
  int chroma_format = 3;
};

// Reads the file's header and the parameter sets in its coded items, not
// their picture data.
HeifBoxes check_heif_boxes(const QString& path);

}  // namespace vandrel
