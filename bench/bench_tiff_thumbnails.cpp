// A thumbnail page of ten 24-megapixel TIFFs, each carrying a reduced
// image of 750 x 500 in a SubIFD (as scanners and raw converters write
// them), filled as the program fills a page, against decoding every
// picture whole and shrinking it on as many threads. No shared thumbnail
// cache is used, so every page reads its pictures.

#include "bench_fixtures.h"
#include "core/pictures/picture_loader.h"
#include "core/thumbnails/thumbnail_loader.h"
#include "support/picture_fixtures.h"
#include "support/picture_kind_fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

namespace vandrel::bench {

namespace {

const QSize kSlot(89, 89);
constexpr int kPage = 10;

// Made once per run: one file written, then copied.
QStringList tiff_page() {
  static QTemporaryDir dir;
  static const QStringList paths = [] {
    const QImage photo = fixtures::photo_like(QSize(6000, 4000));
    const QByteArray bytes = fixtures::tiff_with_reduced(
        photo, 1, {{photo.scaled(750, 500, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), true}});
    QStringList made;
    const QString first = dir.filePath(QStringLiteral("photo0.tif"));
    if (bytes.isEmpty() || !fixtures::write_file(first, bytes)) return made;
    made << first;
    for (int i = 1; i < kPage; ++i) {
      const QString copy = dir.filePath(QStringLiteral("photo%1.tif").arg(i));
      if (!QFile::copy(first, copy)) return QStringList();
      made << copy;
    }
    return made;
  }();
  return paths;
}

QImage whole_decode_and_shrink(const QString& path) {
  return load_picture(path).scaled(kSlot, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

static void BM_TiffThumbnailPage(benchmark::State& state) {
  const QStringList paths = tiff_page();
  if (paths.isEmpty()) {
    state.SkipWithError("the fixtures could not be made");
    return;
  }
  ThumbnailLoader loader({true, QString()});
  for (auto _ : state) benchmark::DoNotOptimize(loader.load(paths, kSlot));
  state.counters["threads"] = loader.thread_count();
}
BENCHMARK(BM_TiffThumbnailPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(with_spread);

// Reference: every picture decoded whole and shrunk to its slot, on a pool
// of as many threads as the page fill uses.
static void BM_TiffThumbnailPage_WholeDecodePooled(benchmark::State& state) {
  const QStringList paths = tiff_page();
  if (paths.isEmpty()) {
    state.SkipWithError("the fixtures could not be made");
    return;
  }
  QThreadPool pool;
  pool.setMaxThreadCount(ThumbnailLoader().thread_count());
  for (auto _ : state)
    benchmark::DoNotOptimize(
        QtConcurrent::blockingMapped<QList<QImage>>(&pool, paths, whole_decode_and_shrink));
  state.counters["threads"] = pool.maxThreadCount();
}
BENCHMARK(BM_TiffThumbnailPage_WholeDecodePooled)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Apply(with_spread);

}  // namespace vandrel::bench
