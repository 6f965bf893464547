// The information of a directory of camera JPEGs read as the Picture
// Information window reads it (one picture after another on one thread),
// against exiftool reading the same fields of the same files in one run.

#include "camera_jpegs.h"

#include "core/information/picture_information.h"

#include <QDir>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

namespace vandrel::bench {

static void BM_PictureInformation_ReadAll(benchmark::State& state) {
  const QStringList paths = camera_jpeg_paths();
  if (paths.size() != kCameraJpegs) {
    state.SkipWithError("camera JPEGs not made");
    return;
  }
  for (auto _ : state) {
    int told = 0;
    for (const QString& path : paths) {
      const PictureInformation info = read_picture_information(path);
      if (info.pixels.isValid() && info.model == u"E-M10MarkII" && info.exposure_seconds) ++told;
    }
    if (told != kCameraJpegs) {
      state.SkipWithError("wrong information read");
      break;
    }
  }
}
BENCHMARK(BM_PictureInformation_ReadAll)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_PictureInformation_Exiftool(benchmark::State& state) {
  const QString exiftool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
  if (exiftool.isEmpty()) {
    state.SkipWithError("exiftool not found (Debian libimage-exiftool-perl): reference row skipped");
    return;
  }
  // The fields the window shows, and no more.
  QStringList args{QStringLiteral("-fast"), QStringLiteral("-s3")};
  for (const char* tag :
       {"FileName", "Directory", "FileSize", "FileModifyDate", "ImageSize", "Orientation",
        "DateTimeOriginal", "OffsetTimeOriginal", "Make", "Model", "LensModel", "ExposureTime",
        "FNumber", "ISO", "FocalLength", "FocalLengthIn35mmFormat", "Flash", "GPSLatitude",
        "GPSLongitude", "GPSAltitude", "Rating", "Subject"})
    args << u'-' + QString::fromLatin1(tag);
  for (auto _ : state) {
    const std::optional<QByteArray> out = exiftool_over_camera_jpegs(exiftool, args);
    if (!out) {
      state.SkipWithError("exiftool failed");
      break;
    }
    if (out->count("E-M10MarkII") != kCameraJpegs) {
      state.SkipWithError("exiftool read other information");
      break;
    }
  }
}
BENCHMARK(BM_PictureInformation_Exiftool)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace vandrel::bench
