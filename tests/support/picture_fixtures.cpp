/*
 * Builds test pictures in memory and crafts broken or lying picture files from them. photo_like
 * paints a seeded gradient with four soft colour blobs and per-pixel grain, so the same seed
 * always gives the same pixels. JPEG and BMP bytes come from Qt's image writer; GIF bytes are
 * assembled by hand, with an LZW coder feeding a bit packer that cuts the codes into sub-blocks.
 * Several functions then patch headers or cut the bytes so that a file claims a size its data does
 * not hold or breaks partway, and write_file puts any of them on disk.
 */
#include "support/picture_fixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace vandrel::fixtures {

namespace {

// Small, fast and the same everywhere, unlike the standard engines' output
// across library versions.
class Rng {
 public:
  // Xorshift never leaves a zero state, so seed 0 is replaced by a fixed nonzero constant.
  explicit Rng(quint32 seed) : state_(seed ? seed : 0x9e3779b9u) {}
  quint32 next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // The top 24 bits over 2^24 give a value in [0, 1) that a float holds exactly.
  float unit() { return float(next() >> 8) / float(1u << 24); }

 private:
  quint32 state_;
};

void put_le16(QByteArray& out, int value) {
  out += char(value & 0xff);
  out += char((value >> 8) & 0xff);
}

// Low half first, so the four bytes come out least significant first.
void put_le32(QByteArray& out, quint32 value) {
  put_le16(out, int(value & 0xffff));
  put_le16(out, int(value >> 16));
}

void put_be16(QByteArray& out, int value) {
  out += char((value >> 8) & 0xff);
  out += char(value & 0xff);
}

// High half first, the byte order of the EXIF block's "MM".
void put_be32(QByteArray& out, quint32 value) {
  put_be16(out, int(value >> 16));
  put_be16(out, int(value & 0xffff));
}

// A quality below zero leaves the writer's default; a failed write gives empty bytes.
QByteArray encode(const QImage& image, const char* format, int quality = -1) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (quality >= 0) writer.setQuality(quality);
  return writer.write(image) ? bytes : QByteArray();
}

// APP1 segment holding a big-endian TIFF block with the orientation tag only.
QByteArray exif_segment(int orientation) {
  // The payload comes to 32 bytes, and the length written after the marker is 34 because it counts
  // its own two bytes.
  QByteArray payload("Exif\0\0", 6);
  payload += "MM";
  put_be16(payload, 42);
  put_be32(payload, 8);        // first directory right after this header
  put_be16(payload, 1);        // one entry
  put_be16(payload, 0x0112);   // Orientation
  put_be16(payload, 3);        // SHORT
  put_be32(payload, 1);        // one value
  put_be16(payload, orientation);
  put_be16(payload, 0);        // value field padding
  put_be32(payload, 0);        // no next directory
  QByteArray segment("\xff\xe1", 2);
  put_be16(segment, int(payload.size()) + 2);
  return segment + payload;
}

// Goes after SOI and after a JFIF segment, where readers look for EXIF.
QByteArray with_exif(const QByteArray& jpeg, int orientation) {
  // Insertion falls right after SOI unless an APP0 segment sits there; its length counts its own
  // two bytes but not the marker, so with a length of 16 the EXIF goes in at 4 + 16 = 20.
  qsizetype at = 2;
  if (jpeg.size() > 6 && uchar(jpeg[2]) == 0xff && uchar(jpeg[3]) == 0xe0)
    at = 4 + ((uchar(jpeg[4]) << 8) | uchar(jpeg[5]));
  QByteArray out = jpeg;
  out.insert(at, exif_segment(orientation));
  return out;
}

// Appends codes of varying width, lowest bit first, cut into the GIF's
// sub-blocks of at most 255 bytes.
class CodeWriter {
 public:
  // Codes are stacked above the bits still pending and whole bytes leave from the low end. With
  // nothing pending, a 9-bit code sends out one byte and keeps 1 bit. Fewer than 8 bits stay
  // pending and a code is at most 12 bits wide, so the accumulator never needs more than 19 bits.
  void put(int code, int width) {
    accumulator_ |= quint32(code) << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      bytes_ += char(accumulator_ & 0xff);
      accumulator_ >>= 8;
      bits_ -= 8;
    }
  }
  // The last partial byte is padded with zero bits. Each block is prefixed by its length (a
  // 600-byte stream becomes 255, 255 and 90), and a zero-length block ends the image data.
  QByteArray sub_blocks() {
    if (bits_ > 0) bytes_ += char(accumulator_ & 0xff);
    accumulator_ = 0;
    bits_ = 0;
    QByteArray out;
    for (qsizetype i = 0; i < bytes_.size(); i += 255) {
      const qsizetype n = std::min<qsizetype>(255, bytes_.size() - i);
      out += char(n);
      out += bytes_.mid(i, n);
    }
    out += char(0);
    return out;
  }

 private:
  QByteArray bytes_;
  quint32 accumulator_ = 0;
  int bits_ = 0;
};

// GIF's variable-width LZW. The code width grows when the code just added
// needs one more bit, which is the moment the decoder, one entry behind,
// grows its own; a full table is cleared.
QByteArray lzw(const std::vector<uchar>& pixels, int min_code_size) {
  // With min_code_size 2, clear is 4, end is 5, the first new entry is 6 and codes start 3 bits
  // wide.
  const int clear = 1 << min_code_size;
  const int end = clear + 1;
  constexpr int kMaxCode = 4095;
  CodeWriter out;
  // Entries are keyed by the prefix code shifted up 8 bits with the next pixel byte in the low 8
  // bits.
  std::unordered_map<quint32, int> table;
  table.reserve(kMaxCode + 1);
  int width = min_code_size + 1;
  int next = clear + 2;
  out.put(clear, width);

  auto add_entry = [&](int prefix, uchar c) {
    table.emplace((quint32(prefix) << 8) | c, next);
    // At width 3, adding code 8 moves writing to 4 bits; width stops at 12, the GIF limit.
    if (next == (1 << width) && width < 12) ++width;
    // When code 4095 is reached, a clear is sent at the current width and the table starts over as
    // at the top.
    if (next == kMaxCode) {
      out.put(clear, width);
      table.clear();
      width = min_code_size + 1;
      next = clear + 2;
    } else {
      ++next;
    }
  };

  if (!pixels.empty()) {
    int prefix = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
      const uchar c = pixels[i];
      const auto found = table.find((quint32(prefix) << 8) | c);
      if (found != table.end()) {
        prefix = found->second;
        continue;
      }
      out.put(prefix, width);
      add_entry(prefix, c);
      prefix = c;
    }
    // The pending prefix is still unsent when the loop ends. Empty pixels give only the clear and
    // end codes.
    out.put(prefix, width);
    // The decoder adds an entry for this last code too and may widen
    // before the end code.
    if (next < kMaxCode && next == (1 << width) && width < 12) ++width;
  }
  out.put(end, width);
  return out.sub_blocks();
}

// Bits needed to index a colour table of n entries (at least 1).
int index_bits(int n) {
  // Two colours need 1 bit, five need 3 and 256 need 8; zero or one colour still gets 1 bit.
  int bits = 1;
  while ((1 << bits) < n) ++bits;
  return bits;
}

// Quality 85 and the default seed, so each call with one size gives the same bytes.
QByteArray tiny_photo_jpeg(QSize size) { return jpeg_bytes(photo_like(size), 85); }

}  // namespace

bool write_file(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(bytes) == bytes.size();
}

// An empty size gives a null image, returned untouched.
QImage photo_like(QSize size, quint32 seed) {
  QImage image(size, QImage::Format_RGB32);
  if (image.isNull()) return image;
  const int w = size.width();
  const int h = size.height();
  Rng rng(seed);

  struct Blob {
    float cx, cy, inv_r2, dr, dg, db;
  };
  std::vector<Blob> blobs;
  // Blob radii run from 0.15 to 0.45 of the shorter side, and each colour shift from -60 to +60.
  const float scale = float(std::min(w, h));
  for (int i = 0; i < 4; ++i) {
    const float r = scale * (0.15f + 0.3f * rng.unit());
    blobs.push_back({w * rng.unit(), h * rng.unit(), 1.0f / (r * r), 120.0f * rng.unit() - 60.0f,
                     120.0f * rng.unit() - 60.0f, 120.0f * rng.unit() - 60.0f});
  }
  const float tint = 40.0f * rng.unit();

  const size_t row = size_t(w);
  std::vector<float> r(row), g(row), b(row);
  for (int y = 0; y < h; ++y) {
    const float fy = float(y) / float(h);
    for (int x = 0; x < w; ++x) {
      const float fx = float(x) / float(w);
      r[x] = 60.0f + 140.0f * fx + 30.0f * fy + tint;
      g[x] = 70.0f + 110.0f * (1.0f - fy) + 20.0f * fx;
      b[x] = 90.0f + 120.0f * fy - 50.0f * fx;
    }
    // Each blob touches only the span of this row inside its circle.
    for (const Blob& blob : blobs) {
      const float dy = float(y) - blob.cy;
      const float rest = 1.0f - dy * dy * blob.inv_r2;
      if (rest <= 0.0f) continue;
      // Half the chord of the circle on this row: for radius 10 and dy 6 it is 8. The span is
      // widened by one pixel and clipped to the image.
      const float half = std::sqrt(rest / blob.inv_r2);
      const int x0 = std::max(0, int(blob.cx - half));
      const int x1 = std::min(w - 1, int(blob.cx + half) + 1);
      for (int x = x0; x <= x1; ++x) {
        const float dx = float(x) - blob.cx;
        const float d = (dx * dx + dy * dy) * blob.inv_r2;
        if (d >= 1.0f) continue;
        // The blob's effect falls from full at its centre to nothing at its edge, squared so the
        // edge is soft.
        const float f = (1.0f - d) * (1.0f - d);
        r[x] += f * blob.dr;
        g[x] += f * blob.dg;
        b[x] += f * blob.db;
      }
    }
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      // Grain runs from -3 to +4 and is added alike to all three channels before clamping.
      const int grain = int(rng.next() & 7) - 3;
      line[x] = qRgb(std::clamp(int(r[x]) + grain, 0, 255), std::clamp(int(g[x]) + grain, 0, 255),
                     std::clamp(int(b[x]) + grain, 0, 255));
    }
  }
  return image;
}

QByteArray jpeg_bytes(const QImage& image, int quality, int exif_orientation) {
  const QByteArray plain = encode(image, "jpeg", quality);
  if (plain.isEmpty() || exif_orientation < 1 || exif_orientation > 8) return plain;
  return with_exif(plain, exif_orientation);
}

QByteArray bmp_bytes(const QImage& image) { return encode(image, "bmp"); }

QByteArray gif_bytes(const QImage& image) {
  // Width and height are 16-bit fields in a GIF, so larger or null images give empty bytes.
  if (image.isNull() || image.width() > 0xffff || image.height() > 0xffff) return {};
  const QImage indexed =
      image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8);
  const QList<QRgb> colours = indexed.colorTable();
  const int bits = index_bits(int(colours.size()));

  QByteArray out("GIF87a");
  put_le16(out, indexed.width());
  put_le16(out, indexed.height());
  // For 5 colours bits is 3, giving 0x80 | 0x20 | 0x02 = 0xA2, and the table written holds 8
  // entries, the last three black.
  out += char(0x80 | ((bits - 1) << 4) | (bits - 1));  // global table, its size
  out += char(0);                                       // background colour
  out += char(0);                                       // square pixels
  for (int i = 0; i < (1 << bits); ++i) {
    const QRgb c = i < colours.size() ? colours[i] : qRgb(0, 0, 0);
    out += char(qRed(c));
    out += char(qGreen(c));
    out += char(qBlue(c));
  }

  out += ',';
  put_le16(out, 0);
  put_le16(out, 0);
  put_le16(out, indexed.width());
  put_le16(out, indexed.height());
  out += char(0);  // no local table, not interlaced

  std::vector<uchar> pixels;
  pixels.reserve(size_t(indexed.width()) * size_t(indexed.height()));
  for (int y = 0; y < indexed.height(); ++y) {
    const uchar* line = indexed.constScanLine(y);
    pixels.insert(pixels.end(), line, line + indexed.width());
  }
  // GIF requires a minimum code size of at least 2, so two-colour images still start with 3-bit
  // codes.
  const int min_code_size = std::max(2, bits);
  out += char(min_code_size);
  out += lzw(pixels, min_code_size);
  out += ';';
  return out;
}

// False when encoding gives no bytes or the file cannot be written in full.
bool write_photo_jpeg(const QString& path, QSize size, int exif_orientation, quint32 seed) {
  const QByteArray bytes = jpeg_bytes(photo_like(size, seed), 85, exif_orientation);
  return !bytes.isEmpty() && write_file(path, bytes);
}

QByteArray progressive_jpeg_bytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setProgressiveScanWrite(true);
  writer.write(image);
  return bytes;
}

// The SOF2 header has a 2-byte marker, a 2-byte length and a 1-byte precision, so height sits at
// +5 and width at +7, both big-endian; the image data still describes 64 by 48. No SOF2 marker
// gives empty bytes.
QByteArray progressive_jpeg_claiming(QSize claimed) {
  QByteArray bytes = progressive_jpeg_bytes(photo_like(QSize(64, 48)));
  const qsizetype sof = bytes.indexOf(QByteArray("\xff\xc2", 2));
  if (sof < 0) return {};
  bytes[sof + 5] = char(claimed.height() >> 8);
  bytes[sof + 6] = char(claimed.height() & 0xff);
  bytes[sof + 7] = char(claimed.width() >> 8);
  bytes[sof + 8] = char(claimed.width() & 0xff);
  return bytes;
}

// kept is a fraction of the bytes: 0.5 of a 1000-byte file keeps the first 500.
QByteArray truncated_jpeg(QSize size, double kept) {
  const QByteArray whole = tiny_photo_jpeg(size);
  return whole.left(qsizetype(double(whole.size()) * kept));
}

// Only the first DHT marker is changed; if none is found the bytes stay whole.
QByteArray jpeg_with_corrupt_marker(QSize size) {
  QByteArray bytes = tiny_photo_jpeg(size);
  const qsizetype at = bytes.indexOf(QByteArray("\xff\xc4", 2));
  if (at >= 0) bytes[at + 1] = char(0x02);  // a reserved marker code
  return bytes;
}

QByteArray bmp_claiming(QSize claimed) {
  // Rows are padded to 4 bytes: 5 pixels take 15 bytes and round up to 16. The 54 counts the
  // 14-byte file header and the 40-byte info header.
  const quint64 row = (quint64(claimed.width()) * 3 + 3) / 4 * 4;
  const quint64 claimed_bytes = 54 + row * quint64(claimed.height());
  QByteArray out("BM");
  // A claimed file size beyond 32 bits is held at the largest value the field takes.
  put_le32(out, quint32(std::min<quint64>(claimed_bytes, 0xffffffffu)));
  put_le32(out, 0);
  put_le32(out, 54);
  put_le32(out, 40);
  put_le32(out, quint32(claimed.width()));
  put_le32(out, quint32(claimed.height()));
  put_le16(out, 1);   // planes
  put_le16(out, 24);  // bits a pixel
  put_le32(out, 0);   // uncompressed
  put_le32(out, 0);
  // Resolution fields, in pixels per metre.
  put_le32(out, 2835);
  put_le32(out, 2835);
  put_le32(out, 0);
  put_le32(out, 0);
  // Only 16 bytes of pixels follow, whatever size the header claims.
  out += QByteArray(16, char(0x7f));
  return out;
}

// The logical screen and the frame get their sizes separately, so each can claim something the
// one-pixel data does not hold.
QByteArray gif_claiming(QSize screen, QSize frame) {
  QByteArray out("GIF89a");
  put_le16(out, screen.width());
  put_le16(out, screen.height());
  // Table size bits of 0 mean 2 entries, black then white.
  out += char(0x80);  // global table of two colours
  out += char(0);
  out += char(0);
  out += QByteArray("\x00\x00\x00\xff\xff\xff", 6);
  out += ',';
  put_le16(out, 0);
  put_le16(out, 0);
  put_le16(out, frame.width());
  put_le16(out, frame.height());
  out += char(0);
  out += char(2);
  // Minimum code size 2 and a single pixel of index 1.
  out += lzw({1}, 2);
  out += ';';
  return out;
}

}  // namespace vandrel::fixtures
