#pragma once

#include "core/pictures/picture_kind.h"

#include <QString>

namespace vandrel {

// Whether the metadata a JPEG, PNG, TIFF or WebP file carries is small
// enough to be parsed: its XMP, its IPTC and its EXIF, each in total, no
// larger than a sidecar may be (xmp::kMaxPacketBytes).
// Told from the container's own lengths (JPEG segments, PNG chunks, RIFF
// chunks, TIFF tags), before anything is parsed: exiv2 reads every block
// whole, and its XMP parser spends seconds and gigabytes on a large one.
// A file whose structure cannot be walked within a few thousand steps
// does not fit either.
// Any other kind fits: nothing of it is parsed.
bool embedded_metadata_fits(const QString& path, PictureKind kind);

}  // namespace vandrel
