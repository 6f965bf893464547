// Phone-sized pictures: a 200-megapixel baseline JPEG shown in Fit mode and
// at Actual Size, against libjpeg-turbo's own djpeg decoding the same file
// at 1/8 (the floor for any decode of it at screen size); the peak memory
// of those shows and of a thumbnail page of ten 108-megapixel JPEGs above
// the idle process, each measured in a fresh process.

#include "core/common/deferred_action.h"
#include "gui/app/main_window.h"
#include "core/app/session.h"
#include "core/thumbnails/shared_thumbnail_cache.h"
#include "bench_fixtures.h"
#include "support/large_jpeg.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>

#include <benchmark/benchmark.h>

namespace vandrel::bench {

namespace {

const QSize k200Megapixels(16320, 12240);
const QSize k108Megapixels(12000, 9000);

// `count` copies of one large JPEG (written once per run: a 200-megapixel
// one takes seconds), named photo00.jpg, photo01.jpg, ...
QString large_jpeg_directory(QSize size, int count) {
  static QTemporaryDir scratch;
  static QHash<QString, QString> made;
  const QString key = QStringLiteral("large-%1x%2-%3").arg(size.width()).arg(size.height()).arg(count);
  if (made.contains(key)) return made.value(key);
  const QString dir = QDir(scratch.path()).filePath(key);
  QDir().mkpath(dir);
  const QString first = QDir(dir).filePath(QStringLiteral("photo00.jpg"));
  fixtures::write_large_jpeg(first, size);
  for (int i = 1; i < count; ++i)
    QFile::copy(first, QDir(dir).filePath(QStringLiteral("photo%1.jpg").arg(i, 2, 10, QChar(u'0'))));
  made.insert(key, dir);
  return dir;
}

// A main window on the directory, shown, in Fit mode or at Actual Size.
struct LargeShow {
  LargeShow(const QString& dir, bool actual_size) : form(work.path()) {
    form.show();
    form.session().set_dir_text(dir);
    form.load_directory();
    if (actual_size) {
      form.findChild<QCheckBox*>(QStringLiteral("Check2"))->click();
      form.show_current(Step::Refresh);
    }
    client = form.findChild<QWidget*>(QStringLiteral("client_area"));
    screen = form.findChild<QWidget*>(QStringLiteral("Image_hole"))->geometry();
  }
  // Forward or back onto the other picture, and the image screen drawn.
  void step() {
    form.show_current(forward ? Step::Forward : Step::Back);
    benchmark::DoNotOptimize(client->grab(screen));
    forward = !forward;
  }

  QTemporaryDir work;
  MainWindow form;
  QWidget* client;
  QRect screen;
  bool forward = true;
};

}  // namespace

static void BM_LargePicture200MP(benchmark::State& state) {
  const bool actual = state.range(0) == 1;
  LargeShow show(large_jpeg_directory(k200Megapixels, 2), actual);
  for (auto _ : state) show.step();
  state.SetLabel(actual ? "Actual Size" : "Fit");
}
BENCHMARK(BM_LargePicture200MP)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: libjpeg-turbo's djpeg decoding the same file at 1/8.
static void BM_LargePicture200MP_Djpeg8(benchmark::State& state) {
  const QString djpeg = QStandardPaths::findExecutable(QStringLiteral("djpeg"));
  if (djpeg.isEmpty()) {
    state.SkipWithError("djpeg is missing (scripts/install-deps installs libjpeg-turbo-progs)");
    return;
  }
  const QString path =
      QDir(large_jpeg_directory(k200Megapixels, 2)).filePath(QStringLiteral("photo00.jpg"));
  for (auto _ : state) {
    QProcess p;
    p.start(djpeg, {QStringLiteral("-scale"), QStringLiteral("1/8"), QStringLiteral("-outfile"),
                    QStringLiteral("/dev/null"), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
      state.SkipWithError("djpeg failed");
      break;
    }
  }
}
BENCHMARK(BM_LargePicture200MP_Djpeg8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first thumbnail page of ten 108-megapixel JPEGs, filled as the
// thumbnail window's Timer4 does. The shared cache is emptied before each
// page, as for the pages of smaller photos it is held against.
static void BM_LargePicture_ThumbnailPage108MP(benchmark::State& state) {
  QTemporaryDir work;
  MainWindow form(work.path());
  form.session().set_dir_text(large_jpeg_directory(k108Megapixels, 10));
  form.load_directory();
  QAction* thumbnail = form.findChild<QAction*>(QStringLiteral("thumbnail"));
  DeferredAction* timer4 = form.session().actions().next_thumbnails;
  const QDir cache(SharedThumbnailCache::default_root());
  for (auto _ : state) {
    state.PauseTiming();
    QDir(cache).removeRecursively();
    state.ResumeTiming();
    thumbnail->trigger();
    timer4->fire();
    wait_for_thumbnail_page(form.shows());
  }
}
BENCHMARK(BM_LargePicture_ThumbnailPage108MP)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {

// Runs this program again with a probe and returns the figures it printed.
QStringList probe(const QString& flag, const QString& dir) {
  QProcess p;
  p.start(QCoreApplication::applicationFilePath(), {flag, dir});
  p.waitForFinished(300000);
  return QString::fromLatin1(p.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
}

}  // namespace

// Peak memory above the idle process: a step onto a 200-megapixel JPEG in
// Fit mode and at Actual Size, and thumbnail pages of ten 108- and ten
// 200-megapixel JPEGs (the first page and a later one).
static void BM_LargePicture_PeakMemory(benchmark::State& state) {
  const QStringList show = probe(QStringLiteral("--large-show-memory-probe"),
                                 large_jpeg_directory(k200Megapixels, 2));
  const QStringList page = probe(QStringLiteral("--thumbnail-memory-probe"),
                                 large_jpeg_directory(k108Megapixels, 10));
  const QStringList page200 = probe(QStringLiteral("--thumbnail-memory-probe"),
                                    large_jpeg_directory(k200Megapixels, 10));
  for (auto _ : state) {
  }
  if (show.size() != 2 || page.size() != 2 || page200.size() != 2) {
    state.SkipWithError("a memory probe gave no figures");
    return;
  }
  state.counters["fit_200MP_MB"] = show[0].toDouble();
  state.counters["actual_200MP_MB"] = show[1].toDouble();
  state.counters["page_108MP_first_MB"] = page[0].toDouble();
  state.counters["page_108MP_later_MB"] = page[1].toDouble();
  state.counters["page_200MP_first_MB"] = page200[0].toDouble();
  state.counters["page_200MP_later_MB"] = page200[1].toDouble();
}
BENCHMARK(BM_LargePicture_PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Prints the peak above the idle process of a step onto the directory's
// other picture, drawn, in Fit mode and then at Actual Size.
int large_show_memory_probe(const QString& dir) {
  double peaks[2];
  for (int actual = 0; actual <= 1; ++actual) {
    LargeShow show(dir, actual == 1);
    show.step();  // the window and the decoders come up
    malloc_trim(0);
    reset_peak_rss();
    const long idle = current_rss_kb();
    show.step();
    peaks[actual] = double(peak_rss_kb() - idle) / 1024.0;
  }
  std::printf("%.1f %.1f\n", peaks[0], peaks[1]);
  return 0;
}

}  // namespace vandrel::bench
