#pragma once

// Phone-sized JPEGs (100 megapixels and more) for tests and benchmarks,
// written strip by strip with libjpeg so that the whole picture is never
// held in memory: a 200-megapixel RGB32 image alone would take 800 MB.

#include <QSize>
#include <QString>

namespace vandrel::fixtures {

struct LargeJpegOptions {
  bool progressive = false;
  // 1 to 8 adds an EXIF segment with that orientation tag; 0 adds none.
  int exif_orientation = 0;
  int quality = 40;
  quint32 seed = 1;
};

// A photo-like picture (soft waves of colour and fine grain, in 4:2:0 as
// phones write it) up to 65500 pixels a side. False when it cannot be
// written.
bool write_large_jpeg(const QString& path, QSize size, const LargeJpegOptions& options = {});

}  // namespace vandrel::fixtures
