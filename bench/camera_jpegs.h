#pragma once

#include <QString>

namespace vandrel::bench {

// A directory of 1000 camera-like JPEGs (cached per run): EXIF as a camera
// writes it, with the maker's boilerplate as ImageDescription; the
// even-numbered half also carry an XMP dc:description "Picture N by the
// lake". Written by exiv2 at generation time.
QString camera_jpeg_directory();
inline constexpr int kCameraJpegs = 1000;

}  // namespace vandrel::bench
