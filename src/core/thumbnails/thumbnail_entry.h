#pragma once

#include <QByteArray>
#include <QImage>

namespace vandrel {

// The bytes of one shared thumbnail cache entry: a PNG whose Thumb::URI,
// Thumb::MTime and Thumb::Size keys are plain tEXt chunks, the only kind
// GLib's reader takes (Qt's PNG writer compresses values of 40 characters
// or more into zTXt). Entries can be planted by anyone who writes to the
// cache, so the reader is bounded before any pixel is decoded.

// What an entry must say to describe a picture as it is now.
struct ThumbnailKeys {
  QByteArray uri;    // the picture's file URI, escaped as GLib escapes it
  QByteArray mtime;  // its modification time in seconds
  QByteArray size;   // its size in bytes; empty when not to be checked
};

// No entry of the standard's sizes comes near these.
constexpr qsizetype kMaxThumbnailEntryBytes = 512 * 1024;
constexpr int kMaxThumbnailSide = 256;

// The entry for `image`: its pixels alone (no text, colour space or other
// chunk of the source picture) as a PNG, with the keys (and Software) as
// tEXt chunks right after IHDR. Empty when the image cannot be written.
QByteArray encode_thumbnail_entry(const QImage& image, const ThumbnailKeys& keys);

// The entry's picture, when `png` is a whole PNG of at most
// kMaxThumbnailEntryBytes and kMaxThumbnailSide pixels a side whose
// Thumb::URI and Thumb::MTime equal the keys, and whose Thumb::Size, where
// it has one, equals a non-empty `keys.size`; a null image otherwise. The
// keys come from the chunks before any pixel is decoded, and the decoder is
// given only the chunks that make the picture, so no text is inflated. The
// image carries the entry's keys as its text.
QImage decode_thumbnail_entry(const QByteArray& png, const ThumbnailKeys& keys);

}  // namespace vandrel
