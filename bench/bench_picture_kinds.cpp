// Thumbnail pages of the picture kinds read through their own libraries:
// ten 12-megapixel HEIC, WebP and AVIF photos (HEIC and AVIF with the
// 320-pixel thumbnail heif-enc embeds), filled as the program fills a page,
// against decoding every photo whole and shrinking it on as many threads,
// and against the field's thumbnailers on the same files: heif-thumbnailer
// for HEIC, vipsthumbnail for WebP. Also the peak memory of a page of ten
// 48-megapixel HEIC photos above the idle process.
// No shared thumbnail cache is used, so every page reads its pictures.

#include "bench_fixtures.h"
#include "photo_pages.h"
#include "core/pictures/picture_loader.h"
#include "core/thumbnails/thumbnail_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <malloc.h>

#include <cstdio>

namespace vandrel::bench {

namespace {

const QSize kSlot(89, 89);
constexpr int kPage = 10;

enum Kind { Heic, Webp, Avif };
const char* const kKindNames[] = {"HEIC 12 MP", "WebP 12 MP", "AVIF 12 MP"};

QTemporaryDir& scratch() {
  static QTemporaryDir dir;
  return dir;
}

QStringList page_of(Kind kind, QSize size) {
  return photo_page(kind == Heic ? PhotoKind::Heic : kind == Webp ? PhotoKind::Webp : PhotoKind::Avif,
                    size);
}

QImage whole_decode_and_shrink(const QString& path) {
  return load_picture(path).scaled(kSlot, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

int page_threads() { return ThumbnailLoader().thread_count(); }

// Runs one external thumbnailer; false when it fails.
bool run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

// The program's page fill: embedded thumbnails first, else a scaled decode.
static void BM_KindsPage(benchmark::State& state) {
  const Kind kind = Kind(state.range(0));
  const QStringList paths = page_of(kind, QSize(4000, 3000));
  if (paths.isEmpty()) {
    state.SkipWithError("the fixtures could not be made (heif-enc)");
    return;
  }
  ThumbnailLoader loader({true, QString()});
  for (auto _ : state) benchmark::DoNotOptimize(loader.load(paths, kSlot));
  state.SetLabel(kKindNames[kind]);
  state.counters["threads"] = loader.thread_count();
}
BENCHMARK(BM_KindsPage)->DenseRange(Heic, Avif)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Apply(with_spread);

// Reference: every photo decoded whole and shrunk to its slot, on a pool of
// as many threads as the page fill uses.
static void BM_KindsPage_WholeDecodePooled(benchmark::State& state) {
  const Kind kind = Kind(state.range(0));
  const QStringList paths = page_of(kind, QSize(4000, 3000));
  if (paths.isEmpty()) {
    state.SkipWithError("the fixtures could not be made (heif-enc)");
    return;
  }
  QThreadPool pool;
  pool.setMaxThreadCount(page_threads());
  for (auto _ : state)
    benchmark::DoNotOptimize(
        QtConcurrent::blockingMapped<QList<QImage>>(&pool, paths, whole_decode_and_shrink));
  state.SetLabel(kKindNames[kind]);
  state.counters["threads"] = pool.maxThreadCount();
}
BENCHMARK(BM_KindsPage_WholeDecodePooled)->DenseRange(Heic, Avif)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(with_spread);

// Reference: heif-thumbnailer making the ten thumbnails, one process each.
static void BM_KindsPage_HeifThumbnailer(benchmark::State& state) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("heif-thumbnailer"));
  const QStringList paths = page_of(Heic, QSize(4000, 3000));
  if (program.isEmpty() || paths.isEmpty()) {
    state.SkipWithError("heif-thumbnailer or the fixtures missing (Debian libheif-examples)");
    return;
  }
  const QString out = scratch().filePath(QStringLiteral("thumb.png"));
  for (auto _ : state)
    for (const QString& path : paths)
      if (!run(program, {QStringLiteral("-s"), QStringLiteral("128"), path, out})) {
        state.SkipWithError("heif-thumbnailer failed");
        return;
      }
}
BENCHMARK(BM_KindsPage_HeifThumbnailer)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Apply(with_spread);

// Reference: vipsthumbnail making the ten WebP thumbnails in one process.
static void BM_KindsPage_VipsthumbnailWebp(benchmark::State& state) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
  const QStringList paths = page_of(Webp, QSize(4000, 3000));
  if (program.isEmpty() || paths.isEmpty()) {
    state.SkipWithError("vipsthumbnail or the fixtures missing (Debian libvips-tools)");
    return;
  }
  const QString out = scratch().filePath(QStringLiteral("vips"));
  QDir().mkpath(out);
  const QStringList args = QStringList{QStringLiteral("--size=89x89"), QStringLiteral("-o"),
                                       out + QStringLiteral("/%s.jpg")} + paths;
  for (auto _ : state)
    if (!run(program, args)) {
      state.SkipWithError("vipsthumbnail failed");
      return;
    }
}
BENCHMARK(BM_KindsPage_VipsthumbnailWebp)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Apply(with_spread);

// Peak memory of a page of ten 48-megapixel HEIC photos above the idle
// process, measured in a fresh process as the other memory figures are.
static void BM_KindsPage_PeakMemory48MP(benchmark::State& state) {
  const QStringList paths = phone_heic_page();
  if (paths.isEmpty()) {
    state.SkipWithError("the fixtures could not be made (heif-enc)");
    return;
  }
  double peak_mb = 0;
  for (auto _ : state) {
    QProcess probe;
    probe.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--kinds-memory-probe"), QFileInfo(paths.first()).path()});
    probe.waitForFinished(120000);
    bool ok = false;
    const double mb = QString::fromLatin1(probe.readAllStandardOutput()).trimmed().toDouble(&ok);
    if (!ok) {
      state.SkipWithError("the memory probe gave no figure");
      return;
    }
    peak_mb = std::max(peak_mb, mb);
  }
  state.counters["page_48MP_HEIC_MB"] = peak_mb;
}
BENCHMARK(BM_KindsPage_PeakMemory48MP)->Unit(benchmark::kMillisecond)->Iterations(3)
    ->UseRealTime()->Apply(with_spread);

int kinds_memory_probe(const QString& dir) {
  QStringList paths;
  for (const QString& name : QDir(dir).entryList({QStringLiteral("*.heic")}, QDir::Files))
    paths << QDir(dir).filePath(name);
  ThumbnailLoader loader({true, QString()});
  malloc_trim(0);
  reset_peak_rss();
  const long idle = current_rss_kb();
  benchmark::DoNotOptimize(loader.load(paths, kSlot));
  std::printf("%.1f\n", double(peak_rss_kb() - idle) / 1024.0);
  return 0;
}

}  // namespace vandrel::bench
