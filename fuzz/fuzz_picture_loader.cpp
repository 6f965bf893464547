// A picture file as found on disk: the header check, then decoding scaled
// to a box the program draws into and the part of it at its own size, a
// JPEG's rectangle at an eighth of its size as the zoom decodes it, then,
// for a picture small enough, the whole decode. Nothing may crash, stall or allocate without bound.

#include "fuzz_support.h"
#include "core/pictures/jpeg_region.h"
#include "core/pictures/picture_loader.h"

#include <QImageReader>

using namespace vandrel;
using namespace vandrel::fuzzing;

namespace {

const QSize kBoxes[] = {{89, 89}, {369, 425}, {529, 537}, {1, 1}};
const char* const kNames[] = {"p.jpg", "p.gif", "p.bmp"};

// The decoders are system libraries without coverage instrumentation, so
// libFuzzer would see every picture take the same few edges of our loader
// and keep only a handful of the seeds. The branches below stand for the
// decoders' own: one edge for each kind of header the input carries (BMP
// depth, compression and header size; JPEG frame type, restart interval,
// scan count and components; GIF version, tables, interlacing, frames), so
// that an input taking a decoder down a new path is kept and mutated further.
volatile int g_sink;
void edge(int id) { g_sink = id; }

int byte_at(const QByteArray& b, qsizetype i) { return i < b.size() ? quint8(b[i]) : -1; }
int le16(const QByteArray& b, qsizetype i) { return byte_at(b, i) | byte_at(b, i + 1) << 8; }
int be16(const QByteArray& b, qsizetype i) { return byte_at(b, i) << 8 | byte_at(b, i + 1); }

void bmp_paths(const QByteArray& b) {
  switch (le16(b, 14)) {  // header size
    case 12: edge(1); break;
    case 40: edge(2); break;
    case 52: edge(3); break;
    case 56: edge(4); break;
    case 108: edge(5); break;
    case 124: edge(6); break;
    default: edge(7);
  }
  const int bits = le16(b, 14) == 12 ? le16(b, 24) : le16(b, 28);
  switch (bits) {
    case 1: edge(10); break;
    case 4: edge(11); break;
    case 8: edge(12); break;
    case 16: edge(13); break;
    case 24: edge(14); break;
    case 32: edge(15); break;
    default: edge(16);
  }
  switch (le16(b, 30)) {  // compression
    case 0: edge(20); break;
    case 1: edge(21); break;
    case 2: edge(22); break;
    case 3: edge(23); break;
    default: edge(24);
  }
  if (byte_at(b, 25) == 0xff) edge(25);  // stored top down
}

void jpeg_paths(const QByteArray& b) {
  qsizetype pos = 2;
  int scans = 0;
  for (int segments = 0; segments < 64 && byte_at(b, pos) == 0xff; ++segments) {
    const int marker = byte_at(b, pos + 1);
    const int length = be16(b, pos + 2);
    switch (marker) {
      case 0xc0: edge(30); break;
      case 0xc1: edge(31); break;
      case 0xc2: edge(32); break;
      case 0xc3: edge(33); break;
      case 0xc9: edge(34); break;
      case 0xca: edge(35); break;
      case 0xcc: edge(36); break;
      case 0xdd: edge(37); break;  // restart interval
      case 0xe1: edge(38); break;  // Exif
      case 0xc4: edge(39); break;
      case 0xdb: edge(40); break;
      case 0xda: ++scans; break;
      default: edge(41);
    }
    if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
      switch (byte_at(b, pos + 9)) {  // components
        case 1: edge(42); break;
        case 3: edge(43); break;
        case 4: edge(44); break;
        default: edge(45);
      }
    }
    if (length < 2) break;
    pos += 2 + length;
    if (marker == 0xda) {  // entropy-coded data up to the next marker
      while (pos + 1 < b.size() &&
             !(byte_at(b, pos) == 0xff && byte_at(b, pos + 1) != 0 &&
               (byte_at(b, pos + 1) < 0xd0 || byte_at(b, pos + 1) > 0xd7)))
        ++pos;
    }
  }
  if (scans > 1) edge(46);
  if (scans > 4) edge(47);
}

void gif_paths(const QByteArray& b) {
  if (b.mid(3, 3) == "87a") edge(50);
  const int flags = byte_at(b, 10);
  qsizetype pos = 13;
  if (flags >= 0 && (flags & 0x80)) {
    edge(51);
    pos += 3 * (2 << (flags & 7));
  }
  int frames = 0;
  for (int blocks = 0; blocks < 256 && pos < b.size(); ++blocks) {
    const int kind = byte_at(b, pos);
    if (kind == 0x21) {
      switch (byte_at(b, pos + 1)) {
        case 0xf9:
          switch ((byte_at(b, pos + 3) >> 2) & 7) {  // disposal
            case 0: edge(52); break;
            case 1: edge(53); break;
            case 2: edge(54); break;
            case 3: edge(55); break;
            default: edge(56);
          }
          if (byte_at(b, pos + 3) & 1) edge(57);  // transparency
          break;
        case 0xff: edge(60); break;
        case 0xfe: edge(61); break;
        default: edge(62);
      }
      pos += 2;
    } else if (kind == 0x2c) {
      ++frames;
      const int image = byte_at(b, pos + 9);
      if (image >= 0 && (image & 0x40)) edge(63);
      if (image >= 0 && (image & 0x80)) {
        edge(64);
        pos += 3 * (2 << (image & 7));
      }
      pos += 11;
    } else {
      break;
    }
    while (pos < b.size() && byte_at(b, pos) > 0) pos += 1 + byte_at(b, pos);  // sub-blocks
    ++pos;
  }
  if (frames > 1) edge(65);
}

void decoder_paths(const QByteArray& b) {
  if (b.startsWith("BM"))
    bmp_paths(b);
  else if (b.startsWith("\xff\xd8"))
    jpeg_paths(b);
  else if (b.startsWith("GIF8"))
    gif_paths(b);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  start(argc, argv);
  // The image plug-ins load once here, not inside the first input's leak
  // check.
  QImage small(4, 4, QImage::Format_RGB32);
  small.fill(Qt::darkGreen);
  for (const char* name : kNames) {
    small.save(QString::fromLatin1(name));
    (void)load_picture_scaled(QString::fromLatin1(name), QSize(2, 2));
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = QString::fromLatin1(kNames[size % 3]);
  const QByteArray bytes = input(data, size);
  write_file(path, bytes);
  decoder_paths(bytes);

  const QSize shown = read_picture_size(path);
  // Admitted only when at least its 1/8 decode fits the limit.
  check(!shown.isValid() ||
            (shown.width() <= 65535 && shown.height() <= 65535 &&
             qint64((shown.width() + 7) / 8) * ((shown.height() + 7) / 8) * 4 <= kDecodeLimitBytes),
        "sizes within the limits");
  const QSize box = kBoxes[(size / 3) % 4];
  const QImage scaled = load_picture_scaled(path, box);
  check(scaled.isNull() || scaled.size() == box, "scaled to the box");
  const QImage part = load_picture_part(path, QRect(QPoint(3, 5), box));
  check(part.isNull() || (part.width() <= box.width() && part.height() <= box.height()),
        "a part no larger than asked");
  if (shown.isValid()) {
    const int eighths = int(size % 8) + 1;
    const QRect rect = QRect(QPoint(1, 2), box) & QRect(QPoint(0, 0), jpeg_scaled_size(shown, eighths));
    const JpegRegion region = decode_jpeg_region(path, rect, eighths);
    check(region.image.isNull() || region.image.size() == rect.size(), "a region of the size asked");
  }
  if (shown.isValid() && qint64(shown.width()) * shown.height() <= 4'000'000)
    (void)load_picture(path);
  return 0;
}
