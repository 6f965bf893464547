#pragma once

#include <QSize>
#include <QString>

#include <optional>

namespace vandrel {

// What a JPEG's markers say about the memory its decoder will need, read
// from the markers before the first scan without decoding anything.
struct JpegFrame {
  QSize stored;  // as stored, before any EXIF turn
  // Progressive, or sequential with the components in separate scans: the
  // decoder then keeps every coefficient of the picture until the last scan,
  // whatever size it outputs.
  bool whole_coefficients = false;
  // Bytes of those coefficient arrays (two bytes for each of the 64
  // coefficients of every 8x8 block of every component); 0 when the decoder
  // works a row of blocks at a time.
  qint64 coefficient_bytes = 0;
};

// The frame of the JPEG file at `path`; nothing when it is no JPEG or its
// markers end before the first scan.
std::optional<JpegFrame> read_jpeg_frame(const QString& path);

}  // namespace vandrel
