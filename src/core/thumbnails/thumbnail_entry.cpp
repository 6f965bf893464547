/*
 * Writes and reads the PNG bytes of a shared thumbnail cache entry. encode_thumbnail_entry writes
 * the pixels alone as a PNG through Qt, then splices tEXt chunks for the keys in right after IHDR.
 * decode_thumbnail_entry first walks the chunks with read_chunks, without inflating anything, to
 * check size, shape and keys. Only then does it hand a PNG rebuilt from the picture chunks alone
 * to Qt's reader. crc32, big_endian and append_big_endian supply the byte-level pieces both
 * directions share.
 */
#include "core/thumbnails/thumbnail_entry.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QImageReader>
#include <QImageWriter>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace vandrel {

namespace {

constexpr QByteArrayView kSignature("\x89PNG\r\n\x1a\n", 8);
constexpr qsizetype kChunkOverhead = 12;  // length, type and CRC
constexpr qsizetype kIhdrLength = 13;

const QByteArray kUriKey = QByteArrayLiteral("Thumb::URI");
const QByteArray kMTimeKey = QByteArrayLiteral("Thumb::MTime");
const QByteArray kSizeKey = QByteArrayLiteral("Thumb::Size");

// The CRC-32 each PNG chunk ends with; the 256-entry table is built once, on the first call.
quint32 crc32(QByteArrayView bytes) {
  static const std::array<quint32, 256> table = [] {
    std::array<quint32, 256> t{};
    for (quint32 n = 0; n < 256; ++n) {
      quint32 c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  quint32 c = 0xffffffffu;
  for (const char b : bytes) c = table[(c ^ quint8(b)) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

quint32 big_endian(QByteArrayView bytes, qsizetype at) {
  return quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16 |
         quint32(quint8(bytes[at + 2])) << 8 | quint32(quint8(bytes[at + 3]));
}

void append_big_endian(QByteArray& out, quint32 value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.append(char((value >> shift) & 0xff));
}

// Builds a whole chunk from body = type + key + NUL + value. For a 10-byte key and 6-byte value
// the body is 4+10+1+6 = 21 bytes, so the length field says 17. The CRC covers type and data but
// not the length.
QByteArray text_chunk(const QByteArray& key, const QByteArray& value) {
  const QByteArray body = "tEXt" + key + '\0' + value;
  QByteArray chunk;
  append_big_endian(chunk, quint32(body.size() - 4));
  chunk += body;
  append_big_endian(chunk, crc32(body));
  return chunk;
}

// What the chunks of an entry hold, read without inflating anything.
struct EntryChunks {
  bool whole = false;  // signature, IHDR first, every chunk within the bytes, IEND
  quint32 width = 0;
  quint32 height = 0;
  std::optional<QByteArray> uri, mtime, size;
  QByteArray picture;  // the signature and the chunks that make the picture
};

EntryChunks read_chunks(QByteArrayView png) {
  EntryChunks out;
  // Oversized bytes or a wrong signature return with whole still false, which decode rejects.
  if (png.size() > kMaxThumbnailEntryBytes || !png.startsWith(kSignature)) return out;
  out.picture = kSignature.toByteArray();
  qsizetype at = kSignature.size();
  bool first = true;
  // Fewer than 12 bytes left cannot hold another chunk. The loop then ends with no IEND seen and
  // whole stays false.
  while (png.size() - at >= kChunkOverhead) {
    const quint32 length = big_endian(png, at);
    // Compared with what follows the 12 bytes of overhead, so both slices below stay inside `png`.
    if (length > quint32(png.size() - at - kChunkOverhead)) return out;
    const QByteArrayView type = png.sliced(at + 4, 4);
    const QByteArrayView data = png.sliced(at + 8, length);
    const qsizetype end = at + kChunkOverhead + length;
    if (first) {
      // IHDR must come first with exactly 13 data bytes. Width and height are read from its
      // offsets 0 and 4.
      if (type != "IHDR" || length != kIhdrLength) return out;
      out.width = big_endian(data, 0);
      out.height = big_endian(data, 4);
      first = false;
    }
    if (type == "tEXt") {
      const qsizetype nul = data.indexOf('\0');
      // indexOf gives -1 without a NUL and 0 for an empty key; both are skipped.
      if (nul > 0) {
        const QByteArrayView key = data.first(nul);
        const QByteArray value = data.sliced(nul + 1).toByteArray();
        // The first of a key counts.
        for (auto [name, slot] : {std::pair{&kUriKey, &out.uri}, std::pair{&kMTimeKey, &out.mtime},
                                  std::pair{&kSizeKey, &out.size}}) {
          if (key == *name && !*slot) *slot = value;
        }
      }
    }
    // Only the critical chunks and transparency reach the decoder: text,
    // colour profiles and the like are inflated by it, and need not be.
    if (type == "IHDR" || type == "PLTE" || type == "tRNS" || type == "IDAT" || type == "IEND")
      out.picture += png.sliced(at, end - at);
    at = end;
    // Anything after IEND is neither read nor passed on.
    if (type == "IEND") {
      out.whole = true;
      return out;
    }
  }
  return out;
}

}  // namespace

QByteArray encode_thumbnail_entry(const QImage& image, const ThumbnailKeys& keys) {
  if (image.isNull()) return {};
  // Converts to a 32-bit format, keeping alpha only where the source has it.
  const QImage converted = image.convertToFormat(
      image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  // A fresh image over the same pixels carries none of the source's text
  // or colour space, which the writer would otherwise store.
  const QImage pixels = QImage(converted.constBits(), converted.width(), converted.height(),
                               converted.bytesPerLine(), converted.format())
                            .copy();
  QByteArray png;
  {
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly)) return {};
    QImageWriter writer(&buffer, "png");
    if (!writer.write(pixels)) return {};
  }
  // IHDR ends at 8 + 12 + 13 = 33 bytes. The check makes sure the writer put IHDR there before the
  // text is inserted at that offset.
  const qsizetype after_ihdr = kSignature.size() + kChunkOverhead + kIhdrLength;
  if (png.size() < after_ihdr || png.sliced(kSignature.size() + 4, 4) != "IHDR") return {};
  QByteArray text = text_chunk(kUriKey, keys.uri) + text_chunk(kMTimeKey, keys.mtime);
  // With no size to record, Thumb::Size is left out, and readers then skip that check.
  if (!keys.size.isEmpty()) text += text_chunk(kSizeKey, keys.size);
  text += text_chunk(QByteArrayLiteral("Software"), QByteArrayLiteral("Vandrel"));
  png.insert(after_ihdr, text);
  return png;
}

QImage decode_thumbnail_entry(const QByteArray& png, const ThumbnailKeys& keys) {
  const EntryChunks chunks = read_chunks(png);
  if (!chunks.whole || chunks.width == 0 || chunks.height == 0 ||
      chunks.width > quint32(kMaxThumbnailSide) || chunks.height > quint32(kMaxThumbnailSide))
    return {};
  // An absent URI or MTime (nullopt) compares unequal to any key, so both chunks are required.
  if (chunks.uri != keys.uri || chunks.mtime != keys.mtime) return {};
  // Size rejects only when the entry has one and the caller gives a non-empty one that differs.
  if (chunks.size && !keys.size.isEmpty() && *chunks.size != keys.size) return {};

  QByteArray picture = chunks.picture;
  QBuffer buffer(&picture);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer, "png");
  const QSize size(int(chunks.width), int(chunks.height));
  // Reads the size from IHDR without decoding pixels; it must agree with the chunks walked above.
  if (reader.size() != size) return {};
  QImage image;
  if (!reader.read(&image) || image.size() != size) return {};
  // uri and mtime hold values here, having matched the keys above.
  image.setText(QString::fromLatin1(kUriKey), QString::fromLatin1(*chunks.uri));
  image.setText(QString::fromLatin1(kMTimeKey), QString::fromLatin1(*chunks.mtime));
  if (chunks.size) image.setText(QString::fromLatin1(kSizeKey), QString::fromLatin1(*chunks.size));
  return image;
}

}  // namespace vandrel
