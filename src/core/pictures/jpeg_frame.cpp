/*
 * Reads a JPEG's markers from the start-of-image marker up to the first scan header, without
 * decoding anything. read_jpeg_frame walks the file segment by segment, skipping each body by its
 * length field. From the frame header it keeps the stored size and each component's sampling
 * factors. At the first scan it decides whether the decoder must hold every coefficient, and
 * coefficient_bytes turns the sampling factors into a byte count of padded 8x8 blocks.
 */
#include "core/pictures/jpeg_frame.h"

#include <QFile>

#include <algorithm>

namespace vandrel {

namespace {

struct Component {
  int h = 1;
  int v = 1;
};

// Rounds up; the divisor here is always at least 8.
int ceil_div(qint64 a, qint64 b) { return int((a + b - 1) / b); }

bool is_frame_marker(int m) {
  // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
  return m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc;
}

// For 4:2:0 YCbCr at 4000x3000 (Y 2x2, Cb and Cr 1x1), an MCU is 16x16, so 250 across and 188
// down. Y takes 4 blocks an MCU and each chroma 1, giving 282000 blocks; at 128 bytes each that is
// 36096000 bytes.
qint64 coefficient_bytes(QSize stored, const Component* c, int count) {
  int h_max = 1, v_max = 1;
  for (int i = 0; i < count; ++i) {
    h_max = std::max(h_max, c[i].h);
    v_max = std::max(v_max, c[i].v);
  }
  // The decoder pads each component to whole MCUs.
  const int mcus_across = ceil_div(stored.width(), 8 * h_max);
  const int mcus_down = ceil_div(stored.height(), 8 * v_max);
  qint64 blocks = 0;
  for (int i = 0; i < count; ++i) blocks += qint64(mcus_across) * c[i].h * mcus_down * c[i].v;
  return blocks * 64 * 2;
}

}  // namespace

std::optional<JpegFrame> read_jpeg_frame(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  uchar soi[2];
  if (file.read(reinterpret_cast<char*>(soi), 2) != 2 || soi[0] != 0xff || soi[1] != 0xd8)
    return std::nullopt;

  JpegFrame frame;
  Component components[4];
  int component_count = 0;
  bool progressive = false;
  // Bounded, so a file of endless empty segments cannot keep us here.
  for (int segments = 0; segments < 4096; ++segments) {
    uchar marker[2];
    if (file.read(reinterpret_cast<char*>(marker), 2) != 2 || marker[0] != 0xff)
      return std::nullopt;
    const int m = marker[1];
    // In 0xff 0xff, the second 0xff may begin the real marker, so step back one byte and read the
    // pair again.
    if (m == 0xff) {  // fill byte before a marker
      file.seek(file.pos() - 1);
      continue;
    }
    // SOI, TEM and RST0 to RST7 carry no length field, so there is nothing to skip.
    if (m == 0xd8 || m == 0x01 || (m >= 0xd0 && m <= 0xd7)) continue;  // no length
    if (m == 0xd9) return std::nullopt;                                 // ends before a scan
    uchar len_bytes[2];
    if (file.read(reinterpret_cast<char*>(len_bytes), 2) != 2) return std::nullopt;
    // The big-endian length counts its own two bytes, hence the seek to body + length - 2 below.
    const int length = (len_bytes[0] << 8) | len_bytes[1];
    if (length < 2) return std::nullopt;
    const qint64 body = file.pos();

    if (is_frame_marker(m)) {
      uchar head[6];
      if (length < 8 || file.read(reinterpret_cast<char*>(head), 6) != 6) return std::nullopt;
      // The header holds precision, then height and width as two bytes each, then the component
      // count; QSize takes the width first.
      frame.stored = QSize((head[3] << 8) | head[4], (head[1] << 8) | head[2]);
      component_count = head[5];
      if (component_count < 1 || component_count > 4) return std::nullopt;
      for (int i = 0; i < component_count; ++i) {
        uchar component[3];  // id, sampling factors, quantisation table
        if (file.read(reinterpret_cast<char*>(component), 3) != 3) return std::nullopt;
        // The high nibble is the horizontal factor and the low nibble the vertical one. Clamping
        // to 1..4 keeps a zero factor from emptying the block count.
        components[i].h = std::clamp(component[1] >> 4, 1, 4);
        components[i].v = std::clamp(component[1] & 15, 1, 4);
      }
      // SOF2, SOF6, SOF10 and SOF14 are the progressive ones.
      progressive = (m & 3) == 2;
    } else if (m == 0xda) {
      if (component_count == 0) return std::nullopt;
      uchar in_scan = 0;
      if (!file.getChar(reinterpret_cast<char*>(&in_scan))) return std::nullopt;
      // The scan header's first byte is how many components the scan carries. Fewer than the frame
      // has means the components arrive in separate scans.
      frame.whole_coefficients = progressive || in_scan < component_count;
      if (frame.whole_coefficients)
        frame.coefficient_bytes = coefficient_bytes(frame.stored, components, component_count);
      // Only the first scan is looked at; anything after it is never read.
      return frame;
    }
    if (!file.seek(body + length - 2)) return std::nullopt;
  }
  // 4096 segments without reaching a scan counts as no frame.
  return std::nullopt;
}

}  // namespace vandrel
