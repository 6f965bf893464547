#include "platform/picture_loader.h"

#include "platform/path_resolver.h"

#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>

namespace vandrel {

namespace {

// Qt's default limit turns away a 48-megapixel photo. The limit is one value
// for the whole process, read by every decoding thread, so it is set once.
void raise_allocation_limit() {
  static const bool raised = [] {
    QImageReader::setAllocationLimit(kPictureAllocationLimitMb);
    return true;
  }();
  (void)raised;
}

bool within_limits(QSize size) {
  return size.width() > 0 && size.height() > 0 && size.width() <= kMaxPictureSide &&
         size.height() <= kMaxPictureSide &&
         qint64(size.width()) * size.height() <= kMaxPicturePixels;
}

void set_error(QString* error, const QString& text) {
  if (error) *error = text;
}

// The size the header gives. Qt's BMP reader reports a picture stored top
// down (a negative height in its header) with a negative height, though it
// reads the picture itself as any other.
QSize stored_size(QImageReader& reader) {
  QSize size = reader.size();
  if (size.width() > 0 && size.height() < 0 && reader.format() == "bmp")
    size.setHeight(-size.height());
  return size;
}

// A reader for the path whose header has been read and found sane; false
// (with the reason) when there is nothing to decode.
bool open_checked(QImageReader& reader, const QString& path, QString* error) {
  raise_allocation_limit();
  const QString real = resolve_path(path);
  // A pipe named like a picture would stop the program until someone
  // writes to it.
  const QFileInfo info(real);
  if (info.exists() && !info.isFile()) {
    set_error(error, QStringLiteral("The picture is not a plain file"));
    return false;
  }
  reader.setFileName(real);
  reader.setAutoTransform(true);
  const QSize stored = stored_size(reader);
  if (!stored.isValid()) {
    set_error(error, reader.error() == QImageReader::UnknownError
                         ? QStringLiteral("The picture is damaged or of an unknown kind")
                         : reader.errorString());
    return false;
  }
  if (!within_limits(stored)) {
    set_error(error, QStringLiteral("The picture is too large (%1 x %2 pixels)")
                         .arg(stored.width())
                         .arg(stored.height()));
    return false;
  }
  return true;
}

bool turned_sideways(const QImageReader& reader) {
  return reader.transformation() & QImageIOHandler::TransformationRotate90;
}

}  // namespace

QSize read_picture_size(const QString& path) {
  QImageReader reader;
  if (!open_checked(reader, path, nullptr)) return {};
  const QSize stored = stored_size(reader);
  return turned_sideways(reader) ? stored.transposed() : stored;
}

QImage load_picture(const QString& path, QString* error) {
  QImageReader reader;
  if (!open_checked(reader, path, error)) return {};
  QImage image;
  if (!reader.read(&image)) {
    set_error(error, reader.errorString());
    return {};
  }
  return image;
}

QImage load_picture_scaled(const QString& path, QSize box, QString* error) {
  if (box.isEmpty()) {
    set_error(error, QStringLiteral("No room to show the picture"));
    return {};
  }
  QImageReader reader;
  if (!open_checked(reader, path, error)) return {};
  // The decoder scales the picture as stored, before it is turned upright.
  if (reader.supportsOption(QImageIOHandler::ScaledSize))
    reader.setScaledSize(turned_sideways(reader) ? box.transposed() : box);
  QImage image;
  if (!reader.read(&image)) {
    set_error(error, reader.errorString());
    return {};
  }
  if (image.size() != box)
    image = image.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image;
}

}  // namespace vandrel
