#pragma once

#include "core/sharing/shared_description.h"

#include <QString>

namespace vandrel {

// The description a picture carries itself: its XMP dc:description, else
// IPTC Caption-Abstract, else EXIF ImageDescription, passing over camera
// boilerplate. HEIF and AVIF through libheif's metadata blocks, every other
// kind through exiv2. The file is only read; anything it cannot read is no
// description.
SharedDescription read_embedded_description(const QString& picture_path);

}  // namespace vandrel
