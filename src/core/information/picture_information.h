#pragma once

#include <QDate>
#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

namespace vandrel {

// When a photo was taken, as the camera's clock said, with its offset
// from UTC where the file gives one.
struct DateTaken {
  QDate date;
  QTime time;
  std::optional<int> offset_seconds;

  bool operator==(const DateTaken&) const = default;
};

struct GpsPosition {
  double latitude = 0;   // degrees, north positive
  double longitude = 0;  // degrees, east positive
  std::optional<double> altitude;  // metres above sea level

  bool operator==(const GpsPosition&) const = default;
};

// What a picture says about itself. Every field is optional: a field the
// file does not give, or gives out of its range, is empty.
struct PictureInformation {
  // The file.
  QString name;
  QString folder;
  qint64 file_bytes = -1;  // -1: the file is not there or not a regular file
  QDateTime modified;

  // The picture: its size as shown (after its orientation) and the EXIF
  // orientation, 1 to 8; 0 where it gives none.
  QSize pixels;
  int orientation = 0;

  // The camera, from EXIF, else from XMP.
  std::optional<DateTaken> taken;
  QString maker;
  QString model;
  QString lens;
  std::optional<double> exposure_seconds;
  std::optional<double> f_number;
  std::optional<int> iso;
  std::optional<double> focal_length_mm;
  std::optional<int> focal_length_35mm;
  std::optional<int> flash;  // the EXIF Flash value: bit 0 fired, bits 1-6 how
  std::optional<GpsPosition> gps;

  // xmp:Rating (-1 rejected, 0 to 5) and dc:subject (else the IPTC keywords).
  std::optional<int> rating;
  QStringList keywords;

  // A metadata block was damaged or refused: what is here is what could
  // be read.
  bool damaged = false;
};

// Texts read from a file are cut to this many characters, and at most this
// many keywords are kept: a hostile file cannot fill the window.
inline constexpr int kMaxFieldChars = 256;
inline constexpr int kMaxKeywords = 100;

// Reads what `path` says about itself: the file from the file system, the
// size through the picture reader, the metadata through exiv2 (JPEG, PNG,
// TIFF, WebP) or libheif's metadata blocks (HEIF, AVIF) with the limits of
// the shared descriptions (no packet over 1 MiB, no document type). Only
// reads; may run on any thread.
PictureInformation read_picture_information(const QString& path);

// The position as a geo: URI (RFC 5870) for the desktop's map.
QString geo_uri(const GpsPosition& position);

}  // namespace vandrel
