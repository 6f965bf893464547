#include "core/sharing/embedded_metadata_size.h"

#include "core/sharing/xmp_packet.h"

#include <QFile>
#include <QtEndian>

#include <array>

namespace vandrel {

namespace {

// What is added up, each against the limit.
enum Block { Xmp, Iptc, Exif, kBlocks };

class Totals {
 public:
  void add(Block block, qint64 bytes) {
    totals_[block] += bytes;
    if (totals_[block] > xmp::kMaxPacketBytes) fits_ = false;
  }
  bool fits() const { return fits_; }

 private:
  std::array<qint64, kBlocks> totals_{};
  bool fits_ = true;
};

// Every step of a walk reads a few bytes; a container of more parts than
// this is no picture worth the reading.
constexpr int kMaxSteps = 1 << 16;

bool jpeg_fits(QFile& file) {
  Totals totals;
  qint64 at = 2;
  for (int steps = 0; steps < kMaxSteps; ++steps) {
    if (!file.seek(at)) return false;
    const QByteArray head = file.read(4);
    if (head.size() < 2 || uchar(head[0]) != 0xFF) return totals.fits();
    const uchar marker = uchar(head[1]);
    if (marker == 0xFF) {  // fill byte
      at += 1;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      at += 2;
      continue;
    }
    // Nothing exiv2 reads comes after the picture data starts.
    if (marker == 0xDA || marker == 0xD9 || head.size() < 4) return totals.fits();
    const int length = qFromBigEndian<quint16>(head.constData() + 2);
    if (length < 2) return totals.fits();
    if (marker == 0xE1 || marker == 0xED) {
      const QByteArray name = file.read(std::min(length - 2, 35));
      if (marker == 0xED && name.startsWith("Photoshop 3.0"))
        totals.add(Iptc, length);  // exiv2 joins them all
      else if (name.startsWith(QByteArray("Exif\0", 5)))
        totals.add(Exif, length);
      else if (name.startsWith("http://ns.adobe.com/"))
        totals.add(Xmp, length);  // the packet and any extension
    }
    if (!totals.fits()) return false;
    at += 2 + length;
  }
  return false;
}

bool png_fits(QFile& file) {
  Totals totals;
  qint64 at = 8;
  for (int steps = 0; steps < kMaxSteps; ++steps) {
    if (!file.seek(at)) return false;
    const QByteArray head = file.read(8);
    if (head.size() < 8) return totals.fits();
    const qint64 length = qFromBigEndian<quint32>(head.constData());
    const QByteArray type = head.mid(4, 4);
    if (type == "IEND") return totals.fits();
    if (type == "eXIf") {
      totals.add(Exif, length);
    } else if (type == "tEXt" || type == "zTXt" || type == "iTXt") {
      // The keyword says what the text holds; compressed texts exiv2
      // inflates to at most 128 KiB, so the stored length bounds them too.
      const QByteArray keyword = file.read(std::min<qint64>(length, 80));
      if (keyword.startsWith("XML:com.adobe.xmp") || keyword.startsWith("Raw profile type xmp"))
        totals.add(Xmp, length);
      else if (keyword.startsWith("Raw profile type iptc") ||
               keyword.startsWith("Raw profile type 8bim"))
        totals.add(Iptc, length);
      else if (keyword.startsWith("Raw profile type exif") ||
               keyword.startsWith("Raw profile type APP1"))
        totals.add(Exif, length);
    }
    if (!totals.fits()) return false;
    at += 12 + length;
  }
  return false;
}

bool webp_fits(QFile& file) {
  Totals totals;
  qint64 at = 12;
  for (int steps = 0; steps < kMaxSteps; ++steps) {
    if (!file.seek(at)) return false;
    const QByteArray head = file.read(8);
    if (head.size() < 8) return totals.fits();
    const qint64 length = qFromLittleEndian<quint32>(head.constData() + 4);
    const QByteArray type = head.left(4);
    if (type == "XMP ") totals.add(Xmp, length);
    else if (type == "EXIF") totals.add(Exif, length);
    if (!totals.fits()) return false;
    at += 8 + length + (length & 1);
  }
  return false;
}

// The directories of a TIFF that exiv2 reads: the chain from the first,
// and the EXIF and GPS ones. Its XMP and IPTC tags, and its texts and
// maker note as its EXIF; the binary tags besides (the strips' places, a
// colour profile, an editor's layers) are copied, never parsed.
bool tiff_fits(QFile& file) {
  const QByteArray order = file.read(4);
  if (order.size() < 4) return true;
  const bool little = order.startsWith("II");
  const auto u16 = [&](const char* p) {
    return little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
  };
  const auto u32 = [&](const char* p) {
    return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
  };
  static const int kTypeBytes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
  Totals totals;
  QList<qint64> directories;
  const QByteArray first = file.read(4);
  if (first.size() < 4) return true;
  directories.append(u32(first.constData()));
  int steps = 0;
  for (qsizetype d = 0; d < directories.size(); ++d) {
    if (++steps > 256 || !file.seek(directories[d])) return totals.fits();
    const QByteArray count_bytes = file.read(2);
    if (count_bytes.size() < 2) return totals.fits();
    const int count = u16(count_bytes.constData());
    const QByteArray entries = file.read(qint64(count) * 12 + 4);
    if (entries.size() < qint64(count) * 12) return totals.fits();
    for (int i = 0; i < count; ++i) {
      const char* e = entries.constData() + i * 12;
      const int tag = u16(e), type = u16(e + 2);
      const qint64 bytes = qint64(u32(e + 4)) * (type < 14 ? kTypeBytes[type] : 1);
      if (tag == 700) totals.add(Xmp, bytes);
      else if (tag == 33723 || tag == 34377) totals.add(Iptc, bytes);
      else if (type == 2 || tag == 37500 || tag == 37510) totals.add(Exif, bytes);
      // The EXIF and GPS directories are read as well.
      if ((tag == 34665 || tag == 34853) && directories.size() < 256 &&
          !directories.contains(u32(e + 8)))
        directories.append(u32(e + 8));
    }
    if (!totals.fits()) return false;
    if (entries.size() == qint64(count) * 12 + 4) {
      const qint64 next = u32(entries.constData() + count * 12);
      if (next != 0 && directories.size() < 256 && !directories.contains(next))
        directories.append(next);
    }
  }
  return totals.fits();
}

}  // namespace

bool embedded_metadata_fits(const QString& path, PictureKind kind) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  switch (kind) {
    case PictureKind::Jpeg: return jpeg_fits(file);
    case PictureKind::Png: return png_fits(file);
    case PictureKind::Webp: return webp_fits(file);
    case PictureKind::Tiff: return tiff_fits(file);
    default: return true;
  }
}

}  // namespace vandrel
