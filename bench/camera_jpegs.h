#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vandrel::bench {

// A directory of 1000 camera-like JPEGs (cached per run): EXIF as a camera
// writes it, with the maker's boilerplate as ImageDescription; the
// even-numbered half also carry an XMP dc:description "Picture N by the
// lake". Written by exiv2 at generation time.
QString camera_jpeg_directory();
inline constexpr int kCameraJpegs = 1000;
// Their paths in name order; none when they could not be made.
QStringList camera_jpeg_paths();
// exiftool's standard output of one run with `options` over the camera
// JPEGs; nothing when it failed.
std::optional<QByteArray> exiftool_over_camera_jpegs(const QString& exiftool,
                                                      const QStringList& options);

}  // namespace vandrel::bench
