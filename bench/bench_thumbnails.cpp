// A page of ten thumbnails: the program's own page fill (the work of Timer4
// in the thumbnail window) for photos of 12 and 24 megapixels, GIFs and
// BMPs, against decoding every picture whole and shrinking it, twice: on one
// thread, and on as many threads as the program's own pool, so that the
// gain of the way of decoding shows apart from the gain of the cores. Also
// the peak memory that a page of 24-megapixel photos takes above the idle
// process.
// The shared thumbnail cache is emptied before each page, so every page is a
// first visit that decodes; revisits and the other sources are timed in
// bench_previews.cpp.

#include "core/common/deferred_action.h"
#include "gui/app/main_window.h"
#include "gui/display/image_display.h"
#include "bench_fixtures.h"
#include "thumbnail_page.h"
#include "gui/display/image_display.h"
#include "core/pictures/picture_loader.h"
#include "core/thumbnails/page_prefetch.h"
#include "core/thumbnails/thumbnail_loader.h"
#include "gui/shows/show_commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <malloc.h>

#include <cstdio>

#include <benchmark/benchmark.h>

namespace vandrel::bench {

namespace {

const QSize kSlot(89, 89);

enum Kind { Jpeg12, Jpeg24, Gif, Bmp };

QString directory_of(Kind kind) {
  switch (kind) {
    case Jpeg12: return jpeg_directory(QSize(4000, 3000), 10);
    case Jpeg24: return jpeg_directory(QSize(6000, 4000), 10);
    case Gif: return picture_directory(QStringLiteral("gif"), QSize(1600, 1200), 10);
    case Bmp: return picture_directory(QStringLiteral("bmp"), QSize(3000, 2000), 10);
  }
  return {};
}


void set_label(benchmark::State& state, Kind kind) {
  static const char* names[] = {"JPEG 12 MP", "JPEG 24 MP", "GIF 1600x1200", "BMP 3000x2000"};
  state.SetLabel(names[kind]);
}

QStringList picture_paths(Kind kind) {
  const QDir dir(directory_of(kind));
  QStringList paths;
  for (const QString& name : dir.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.gif"),
                                            QStringLiteral("*.bmp")},
                                           QDir::Files, QDir::Name))
    paths.append(dir.filePath(name));
  return paths;
}

QImage whole_decode_and_shrink(const QString& path) {
  return load_picture(path).scaled(kSlot, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The number of threads the program's page fill decodes on.
int page_threads() { return ThumbnailLoader().thread_count(); }

}  // namespace

static void BM_ThumbnailPage(benchmark::State& state) {
  const Kind kind = Kind(state.range(0));
  ThumbnailPage page(directory_of(kind));
  const QDir cache(SharedThumbnailCache::default_root());
  for (auto _ : state) {
    state.PauseTiming();
    QDir(cache).removeRecursively();
    state.ResumeTiming();
    page.fill_first_page();
  }
  set_label(state, kind);
  state.counters["threads"] = page_threads();
}
BENCHMARK(BM_ThumbnailPage)
    ->DenseRange(Jpeg12, Bmp)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(with_spread);

// Reference: every picture decoded whole and shrunk to its slot, one after
// the other on one thread.
static void BM_ThumbnailPage_WholeDecodeAndShrink(benchmark::State& state) {
  const Kind kind = Kind(state.range(0));
  const QStringList paths = picture_paths(kind);
  for (auto _ : state)
    for (const QString& path : paths) benchmark::DoNotOptimize(whole_decode_and_shrink(path));
  set_label(state, kind);
  state.counters["threads"] = 1;
}
BENCHMARK(BM_ThumbnailPage_WholeDecodeAndShrink)
    ->DenseRange(Jpeg12, Bmp)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(with_spread);

// Reference: the same whole decodes on a pool of as many threads as the
// program's page fill uses.
static void BM_ThumbnailPage_WholeDecodeAndShrinkPooled(benchmark::State& state) {
  const Kind kind = Kind(state.range(0));
  const QStringList paths = picture_paths(kind);
  QThreadPool pool;
  pool.setMaxThreadCount(page_threads());
  for (auto _ : state)
    benchmark::DoNotOptimize(
        QtConcurrent::blockingMapped<QList<QImage>>(&pool, paths, whole_decode_and_shrink));
  set_label(state, kind);
  state.counters["threads"] = pool.maxThreadCount();
}
BENCHMARK(BM_ThumbnailPage_WholeDecodeAndShrinkPooled)
    ->DenseRange(Jpeg12, Bmp)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(with_spread);

// Peak memory of a page fill of 24-megapixel photos above the idle process.
// Measured in a fresh process, so that memory the benchmark itself freed
// earlier does not hide the page's own.
static void BM_ThumbnailPage_PeakMemory24MP(benchmark::State& state) {
  const QString dir = directory_of(Jpeg24);
  double first_mb = 0;
  double later_mb = 0;
  for (auto _ : state) {
    QProcess probe;
    probe.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--thumbnail-memory-probe"), dir});
    probe.waitForFinished(120000);
    const QStringList figures =
        QString::fromLatin1(probe.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
    if (figures.size() != 2) {
      state.SkipWithError("the memory probe gave no figures");
      break;
    }
    first_mb = std::max(first_mb, figures[0].toDouble());
    later_mb = std::max(later_mb, figures[1].toDouble());
  }
  state.counters["first_page_MB"] = first_mb;
  state.counters["later_page_MB"] = later_mb;
}
BENCHMARK(BM_ThumbnailPage_PeakMemory24MP)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime()
    ->Apply(with_spread);

// Forward from the first page to the second, photos without previews so
// that every slot is decoded: with the second page made while the first
// was seen, against the same Forward with nothing made ahead and the
// shared cache empty.
static void BM_ThumbnailPage_NextPage24MP(benchmark::State& state) {
  const bool made_ahead = state.range(0) == 1;
  ThumbnailPage page(jpeg_directory(QSize(6000, 4000), 2 * ThumbPaging::kSlots));
  const QDir cache(SharedThumbnailCache::default_root());
  const int taken_before = page.made_ahead().pages_taken();
  for (auto _ : state) {
    state.PauseTiming();
    QDir(cache).removeRecursively();
    page.fill_first_page();
    page.made_ahead().wait();
    if (!made_ahead) {
      page.made_ahead().forget();
      QDir(cache).removeRecursively();
    }
    state.ResumeTiming();
    page.forward();
  }
  const int taken = page.made_ahead().pages_taken() - taken_before;
  if (taken != (made_ahead ? int(state.iterations()) : 0))
    state.SkipWithError("the page was not shown as it was made ahead");
  state.SetLabel(made_ahead ? "made ahead" : "cold");
}
// A few runs: each sets up two pages of decodes untimed.
BENCHMARK(BM_ThumbnailPage_NextPage24MP)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(with_spread);

// Peak memory of paging through photos without previews, each next page
// made while one is seen, above the idle process. In a fresh process, as
// the page's own row.
static void BM_ThumbnailPage_PagingPeakMemory24MP(benchmark::State& state) {
  const QString dir = jpeg_directory(QSize(6000, 4000), 3 * ThumbPaging::kSlots);
  double paging_mb = 0;
  for (auto _ : state) {
    QProcess probe;
    probe.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--thumbnail-paging-memory-probe"), dir});
    probe.waitForFinished(300000);
    bool ok = false;
    const double mb = QString::fromLatin1(probe.readAllStandardOutput()).trimmed().toDouble(&ok);
    if (!ok) {
      state.SkipWithError("the memory probe gave no figure");
      break;
    }
    paging_mb = std::max(paging_mb, mb);
  }
  state.counters["paging_MB"] = paging_mb;
}
BENCHMARK(BM_ThumbnailPage_PagingPeakMemory24MP)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime()
    ->Apply(with_spread);

// Prints the peak above the idle process over the whole paging: the first
// page, then each next one once it was made ahead, as a person looks at a
// page before going on.
int thumbnail_paging_memory_probe(const QString& dir) {
  ThumbnailPage page(dir);
  QDir(SharedThumbnailCache::default_root()).removeRecursively();
  malloc_trim(0);
  reset_peak_rss();
  const long idle = current_rss_kb();
  page.fill_first_page();
  while (page.commands().paging().forward_enabled()) {
    page.made_ahead().wait();
    page.forward();
  }
  page.made_ahead().wait();
  std::printf("%.1f\n", double(peak_rss_kb() - idle) / 1024.0);
  return 0;
}

// Prints the peak above the idle process for the first page (the window,
// the worker threads and the decoders coming up with it), then for a later
// one.
int thumbnail_memory_probe(const QString& dir) {
  ThumbnailPage page(dir);
  // The window idle: its next picture, decoded ahead, is no part of a page.
  page.form.image_display().prefetch().wait_until_ready();
  long peaks[2];
  for (long& peak : peaks) {
    malloc_trim(0);
    reset_peak_rss();
    const long idle = current_rss_kb();
    page.fill_first_page();
    peak = peak_rss_kb() - idle;
  }
  std::printf("%.1f %.1f\n", double(peaks[0]) / 1024.0, double(peaks[1]) / 1024.0);
  return 0;
}

}  // namespace vandrel::bench
