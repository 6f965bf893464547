#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

namespace vandrel {

// A JPEG decoded a rectangle at a time at 1/8 to 8/8 of its size, through
// libjpeg-turbo directly: the columns outside the rectangle are cropped and
// the rows above it skipped (neither is turned into pixels), and the decode
// stops after the rectangle's last row. So a screenful of a 200-megapixel
// photo costs reading the file down to the bottom of the screen, never the
// whole picture's pixels.

// The upright picture of `shown` pixels decoded at `eighths`/8, as libjpeg
// sizes it: each side scaled and rounded up.
QSize jpeg_scaled_size(QSize shown, int eighths);

// The fewest eighths (1 to 8) that draw a picture sharp at `scale` device
// pixels to a picture pixel; 8 from its own size up.
int eighths_for_scale(double scale);

struct JpegRegion {
  enum Outcome {
    Decoded,
    // Not a JPEG libjpeg turns into RGB (another kind, CMYK): decode it
    // some other way.
    NotRegionJpeg,
    // Damaged, unreadable or over the decode limit; `error` says which.
    Failed,
  };
  Outcome outcome = Failed;
  QImage image;  // RGB32, the rectangle's size
  QString error;
};

// The rectangle `rect` of the upright picture at `eighths`/8 (coordinates in
// the picture of jpeg_scaled_size), turned by the file's EXIF orientation.
// Passes the decode gate, and holds its memory within the decode budget and
// limit. A file cut short comes back with what was decoded (grey beyond).
// `still_wanted`, when given, is asked once the gate is passed: a decode no
// longer wanted by the time it may start is given up (Failed, no error).
JpegRegion decode_jpeg_region(const QString& path, QRect rect, int eighths,
                              const std::function<bool()>& still_wanted = {});

}  // namespace vandrel
