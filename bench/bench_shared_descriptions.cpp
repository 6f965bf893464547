// Every description of a directory of camera JPEGs read as a catalogue reads
// them (each picture's sidecars, XMP, IPTC and EXIF, on the thread pool),
// against exiftool reading the same three tags of the same files in one run.

#include "camera_jpegs.h"

#include "core/sharing/shared_description.h"

#include <QDir>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentMap>

#include <benchmark/benchmark.h>

namespace vandrel::bench {

static void BM_SharedDescriptions_ReadAll(benchmark::State& state) {
  const QStringList paths = camera_jpeg_paths();
  if (paths.size() != kCameraJpegs) {
    state.SkipWithError("camera JPEGs not made");
    return;
  }
  for (auto _ : state) {
    const QList<SharedDescription> read =
        QtConcurrent::blockingMapped(paths, [](const QString& p) { return read_shared_description(p); });
    // Half say something; the camera's boilerplate in the rest is no description.
    const auto described = std::count_if(read.begin(), read.end(), [](const SharedDescription& d) {
      return d.source == SharedSource::EmbeddedXmp;
    });
    if (described != kCameraJpegs / 2) {
      state.SkipWithError("wrong descriptions read");
      break;
    }
  }
}
BENCHMARK(BM_SharedDescriptions_ReadAll)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_SharedDescriptions_Exiftool(benchmark::State& state) {
  const QString exiftool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
  if (exiftool.isEmpty()) {
    state.SkipWithError("exiftool not found (Debian libimage-exiftool-perl): reference row skipped");
    return;
  }
  const QStringList options{QStringLiteral("-fast2"), QStringLiteral("-s3"),
                            QStringLiteral("-XMP-dc:Description"),
                            QStringLiteral("-IPTC:Caption-Abstract"),
                            QStringLiteral("-EXIF:ImageDescription")};
  for (auto _ : state) {
    const std::optional<QByteArray> out = exiftool_over_camera_jpegs(exiftool, options);
    if (!out) {
      state.SkipWithError("exiftool failed");
      break;
    }
    if (out->count("by the lake") != kCameraJpegs / 2) {
      state.SkipWithError("exiftool read other descriptions");
      break;
    }
  }
}
BENCHMARK(BM_SharedDescriptions_Exiftool)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace vandrel::bench
