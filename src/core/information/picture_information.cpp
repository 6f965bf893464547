#include "core/information/picture_information.h"

#include "core/information/metadata_fields.h"
#include "core/pictures/heif_picture.h"
#include "core/pictures/picture_kind.h"
#include "core/pictures/picture_loader.h"
#include "core/sharing/xmp_packet.h"

#include <QFile>
#include <QFileInfo>

#include <exiv2/exiv2.hpp>

#include <set>

namespace vandrel {

namespace {

void read_heif_metadata(const QString& path, PictureInformation& info) {
  HeifPicture picture;
  if (!picture.open(path, nullptr)) {
    info.damaged = true;
    return;
  }
  // A block over the limit is seen and not read.
  bool left_out = false;
  const auto exif_blocks = picture.metadata("Exif", nullptr, xmp::kMaxPacketBytes, &left_out);
  const auto packets =
      picture.metadata("mime", "application/rdf+xml", xmp::kMaxPacketBytes, &left_out);
  info.damaged = left_out;
  for (const QByteArray& bytes : exif_blocks) {
    // The block starts with the offset of the TIFF header past its own four bytes.
    if (bytes.size() < 4) {
      info.damaged = true;
      continue;
    }
    const quint32 skip = (quint32(uchar(bytes[0])) << 24) | (quint32(uchar(bytes[1])) << 16) |
                         (quint32(uchar(bytes[2])) << 8) | quint32(uchar(bytes[3]));
    if (skip > quint32(bytes.size() - 4)) {
      info.damaged = true;
      continue;
    }
    Exiv2::ExifData exif;
    try {
      Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(bytes.constData()) + 4 + skip,
                                uint32_t(bytes.size() - 4 - skip));
    } catch (...) {
      info.damaged = true;
    }
    take_exif(exif, info);
  }
  for (const QByteArray& packet : packets) {
    if (const auto data = xmp::parse_packet(packet))
      take_xmp(*data, info);
    else
      info.damaged = true;
  }
}

void read_exiv2_metadata(const QString& path, PictureInformation& info) {
  xmp::ensure_toolkit();
  Exiv2::Image::AutoPtr image;
  try {
    image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
  } catch (...) {
    return;
  }
  if (!image.get()) return;
  // As for the shared descriptions: only the kinds of picture the catalogue
  // shows (exiv2 also takes video containers, whose readers can loop for
  // seconds on a damaged file).
  static const std::set<std::string> kPictureTypes = {"image/jpeg", "image/png", "image/tiff",
                                                      "image/webp"};
  if (!kPictureTypes.count(image->mimeType())) return;
  try {
    // The toolkit refuses any document type itself: no entity is expanded.
    image->readMetadata();
  } catch (...) {
    // What was parsed before the damage is still held.
    info.damaged = true;
  }
  try {
    take_exif(image->exifData(), info);
    take_xmp(image->xmpData(), info);
    take_iptc(image->iptcData(), info);
  } catch (...) {
    info.damaged = true;
  }
}

}  // namespace

PictureInformation read_picture_information(const QString& path) {
  PictureInformation info;
  const QFileInfo file(path);
  info.name = file.fileName();
  info.folder = file.absolutePath();
  // Only regular files: opening a pipe or a device would wait or read forever.
  if (!file.isFile()) return info;
  info.file_bytes = file.size();
  info.modified = file.lastModified();
  info.pixels = read_picture_size(path);
  if (read_picture_kind(path) == PictureKind::Heif)
    read_heif_metadata(path, info);
  else
    read_exiv2_metadata(path, info);
  return info;
}

QString geo_uri(const GpsPosition& position) {
  QString uri = QStringLiteral("geo:%1,%2")
                    .arg(QString::number(position.latitude, 'f', 6),
                         QString::number(position.longitude, 'f', 6));
  if (position.altitude) uri += u',' + QString::number(*position.altitude, 'f', 1);
  return uri;
}

}  // namespace vandrel
