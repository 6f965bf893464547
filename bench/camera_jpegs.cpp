/*
 * Builds, once per process, a directory of camera-like JPEGs: one 640x480 photo-like picture is
 * encoded in memory at quality 85, written kCameraJpegs times, and each file is then given EXIF
 * tags through exiv2 and, for even indices, an XMP description. camera_jpeg_paths lists that
 * directory in name order, and exiftool_over_camera_jpegs hands those paths, after the caller's
 * options, to a single exiftool process.
 */
#include "camera_jpegs.h"

#include "support/picture_fixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <exiv2/exiv2.hpp>

#include <cstdio>

namespace vandrel::bench {

namespace {

// Reads the file's existing metadata before setting tags, so writeMetadata writes them back
// together; exiv2 exceptions propagate to camera_jpeg_directory.
void tag_like_a_camera(const QString& path, int index) {
  auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
  image->readMetadata();
  Exiv2::ExifData& exif = image->exifData();
  exif["Exif.Image.Make"] = "OLYMPUS IMAGING CORP.";
  exif["Exif.Image.Model"] = "E-M10MarkII";
  exif["Exif.Image.ImageDescription"] = "OLYMPUS DIGITAL CAMERA         ";
  exif["Exif.Image.Orientation"] = uint16_t(1);
  exif["Exif.Image.XResolution"] = Exiv2::URational(350, 1);
  exif["Exif.Image.YResolution"] = Exiv2::URational(350, 1);
  exif["Exif.Image.ResolutionUnit"] = uint16_t(2);
  exif["Exif.Image.Software"] = "Version 1.0";
  exif["Exif.Image.DateTime"] = "2026:06:01 10:00:00";
  exif["Exif.Photo.DateTimeOriginal"] = "2026:06:01 10:00:00";
  exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
  exif["Exif.Photo.FNumber"] = Exiv2::URational(56, 10);
  exif["Exif.Photo.ISOSpeedRatings"] = uint16_t(200);
  exif["Exif.Photo.FocalLength"] = Exiv2::URational(25, 1);
  exif["Exif.Photo.PixelXDimension"] = uint32_t(640);
  exif["Exif.Photo.PixelYDimension"] = uint32_t(480);
  // Only even indices get a description: with 1000 files that is 0, 2, …, 998, so 500 files, half
  // of them.
  if (index % 2 == 0)
    image->xmpData()["Xmp.dc.description"] =
        "lang=x-default Picture " + std::to_string(index) + " by the lake";
  image->writeMetadata();
}

}  // namespace

QString camera_jpeg_directory() {
  static QTemporaryDir scratch;
  static QString made;
  // The path is cached only after every file was written, so a failed build returns empty and a
  // later call builds again.
  if (!made.isEmpty()) return made;
  const QString dir = QDir(scratch.path()).filePath(QStringLiteral("camera"));
  QDir().mkpath(dir);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  // Encoded once, so all files share the same pixels and differ only in their tags.
  fixtures::photo_like(QSize(640, 480), 7).save(&buffer, "JPEG", 85);
  try {
    for (int i = 0; i < kCameraJpegs; ++i) {
      // Seven zero-padded digits: index 42 gives "P0000042.JPG", so name order matches index
      // order.
      const QString path = QDir(dir).filePath(QStringLiteral("P%1.JPG").arg(i, 7, 10, QChar(u'0')));
      fixtures::write_file(path, jpeg);
      tag_like_a_camera(path, i);
    }
  } catch (const std::exception& e) {
    // Any exiv2 failure abandons the whole directory; made stays empty.
    std::fprintf(stderr, "camera JPEGs not written: %s\n", e.what());
    return {};
  }
  made = dir;
  return made;
}

QStringList camera_jpeg_paths() {
  const QString dir = camera_jpeg_directory();
  if (dir.isEmpty()) return {};
  QStringList paths;
  for (const QString& name : QDir(dir).entryList({QStringLiteral("*.JPG")}, QDir::Files, QDir::Name))
    paths << QDir(dir).filePath(name);
  return paths;
}

std::optional<QByteArray> exiftool_over_camera_jpegs(const QString& exiftool,
                                                      const QStringList& options) {
  QProcess p;
  p.start(exiftool, options + camera_jpeg_paths());
  // A timeout, a failed start or a nonzero exit code all give nullopt.
  if (!p.waitForFinished(300000) || p.exitCode() != 0) return std::nullopt;
  return p.readAllStandardOutput();
}

}  // namespace vandrel::bench
