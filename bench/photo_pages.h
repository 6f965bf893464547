#pragma once

#include <QSize>
#include <QStringList>

namespace vandrel::bench {

enum class PhotoKind { Heic, Webp, Avif };

// Ten copies of one photo-like picture of the kind and size, in a
// directory of their own made once per run (HEIC and AVIF by heif-enc, with
// the 320-pixel thumbnail it embeds; encoding is slow, and each copy is a
// file of its own to decode). Empty when they cannot be made.
QStringList photo_page(PhotoKind kind, QSize size);

// The page of 48-megapixel HEIC photos, as a phone takes them (8000 x 6000).
QStringList phone_heic_page();

}  // namespace vandrel::bench
