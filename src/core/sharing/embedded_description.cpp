#include "core/sharing/embedded_description.h"

#include "core/pictures/heif_boxes.h"
#include "core/sharing/camera_boilerplate.h"
#include "core/sharing/embedded_metadata_size.h"
#include "core/sharing/xmp_packet.h"

#include <QFile>
#include <QFileInfo>

#include <exiv2/exiv2.hpp>
#include <libheif/heif.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace vandrel {

namespace {

// The first of the picture's texts that says something, in reading order.
struct Texts {
  QString xmp, iptc, exif;

  SharedDescription first() const {
    if (!is_camera_boilerplate(xmp)) return {xmp, SharedSource::EmbeddedXmp};
    if (!is_camera_boilerplate(iptc)) return {iptc, SharedSource::Iptc};
    if (!is_camera_boilerplate(exif)) return {exif, SharedSource::Exif};
    return {};
  }
};

QString exif_description(const Exiv2::ExifData& exif) {
  const auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.ImageDescription"));
  return it == exif.end() ? QString() : xmp::text_from_bytes(it->toString());
}

QString iptc_caption(const Exiv2::IptcData& iptc) {
  const auto it = iptc.findKey(Exiv2::IptcKey("Iptc.Application2.Caption"));
  if (it == iptc.end()) return {};
  // ESC % G: the record says its texts are UTF-8.
  const auto charset = iptc.findKey(Exiv2::IptcKey("Iptc.Envelope.CharacterSet"));
  const bool utf8 = charset != iptc.end() && charset->toString() == "\x1b%G";
  return xmp::text_from_bytes(it->toString(), utf8);
}

// An ISO base media file (HEIF, AVIF) starts with its ftyp box.
bool is_heif(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = f.read(32);
  return head.size() >= 12 && head.mid(4, 4) == "ftyp" &&
         heif_check_filetype(reinterpret_cast<const uint8_t*>(head.constData()),
                             int(head.size())) != heif_filetype_no;
}

Texts heif_texts(const QString& path) {
  static std::once_flag started;
  std::call_once(started, [] { heif_init(nullptr); });
  xmp::ensure_toolkit();
  Texts texts;
  // The header is checked as the picture loader checks it, before libheif
  // reads it.
  if (check_heif_boxes(path).verdict != HeifBoxes::Verdict::Sound) return texts;
  std::unique_ptr<heif_context, decltype(&heif_context_free)> ctx(heif_context_alloc(),
                                                                 &heif_context_free);
  if (!ctx ||
      heif_context_read_from_file(ctx.get(), QFile::encodeName(path).constData(), nullptr).code !=
          heif_error_Ok)
    return texts;
  heif_image_handle* raw_handle = nullptr;
  if (heif_context_get_primary_image_handle(ctx.get(), &raw_handle).code != heif_error_Ok)
    return texts;
  std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(
      raw_handle, &heif_image_handle_release);

  auto blocks = [&](const char* type) {
    std::vector<heif_item_id> ids(
        std::max(0, heif_image_handle_get_number_of_metadata_blocks(handle.get(), type)));
    if (!ids.empty())
      ids.resize(std::max(0, heif_image_handle_get_list_of_metadata_block_IDs(
                                 handle.get(), type, ids.data(), int(ids.size()))));
    return ids;
  };
  auto block = [&](heif_item_id id) {
    const size_t size = heif_image_handle_get_metadata_size(handle.get(), id);
    if (size == 0 || size > size_t(xmp::kMaxPacketBytes)) return QByteArray();
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (heif_image_handle_get_metadata(handle.get(), id, bytes.data()).code != heif_error_Ok)
      return QByteArray();
    return bytes;
  };

  for (const heif_item_id id : blocks("mime")) {
    const char* type = heif_image_handle_get_metadata_content_type(handle.get(), id);
    if (!type || qstrcmp(type, "application/rdf+xml") != 0) continue;
    if (const auto data = xmp::parse_packet(block(id))) {
      texts.xmp = xmp::description_of(*data);
      if (!texts.xmp.isEmpty()) break;
    }
  }
  for (const heif_item_id id : blocks("Exif")) {
    // The block starts with the offset of the TIFF header past its own four bytes.
    const QByteArray bytes = block(id);
    if (bytes.size() < 4) continue;
    const quint32 skip = (quint32(uchar(bytes[0])) << 24) | (quint32(uchar(bytes[1])) << 16) |
                         (quint32(uchar(bytes[2])) << 8) | quint32(uchar(bytes[3]));
    if (skip > quint32(bytes.size() - 4)) continue;
    try {
      Exiv2::ExifData exif;
      Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(bytes.constData()) + 4 + skip,
                                uint32_t(bytes.size() - 4 - skip));
      texts.exif = exif_description(exif);
      if (!texts.exif.isEmpty()) break;
    } catch (...) {
    }
  }
  return texts;
}

Texts exiv2_texts(const QString& path) {
  Texts texts;
  xmp::ensure_toolkit();
  try {
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    if (!image.get()) return texts;
    // Only the kinds of picture the catalogue shows: exiv2 also takes video
    // containers, whose readers can loop for seconds on a damaged file.
    static const std::map<std::string, PictureKind> kPictureTypes = {
        {"image/jpeg", PictureKind::Jpeg},
        {"image/png", PictureKind::Png},
        {"image/tiff", PictureKind::Tiff},
        {"image/webp", PictureKind::Webp}};
    const auto kind = kPictureTypes.find(image->mimeType());
    if (kind == kPictureTypes.end()) return texts;
    // Metadata larger than a sidecar may be is not parsed at all.
    if (!embedded_metadata_fits(path, kind->second)) return texts;
    // readMetadata parses the picture's XMP before we could look at it;
    // the toolkit refuses any document type itself, so no entity is ever
    // expanded.
    image->readMetadata();
    texts.xmp = xmp::description_of(image->xmpData());
    texts.iptc = iptc_caption(image->iptcData());
    texts.exif = exif_description(image->exifData());
  } catch (...) {
  }
  return texts;
}

}  // namespace

SharedDescription read_embedded_description(const QString& picture_path) {
  // Only regular files: opening a pipe or a device would wait or read forever.
  if (!QFileInfo(picture_path).isFile()) return {};
  return (is_heif(picture_path) ? heif_texts(picture_path) : exiv2_texts(picture_path)).first();
}

}  // namespace vandrel
