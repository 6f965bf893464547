// Going under the decode floor with 24-megapixel photos: a thumbnail page
// from the JPEGs' embedded EXIF previews and from the desktop's shared
// thumbnail cache, against today's scaled decode of the same files, with
// vipsthumbnail (libvips) as the field's reference; Forward onto a picture
// decoded ahead against Forward that decodes; and the peak memory of a page
// with the prefetch under way. scripts/bench --check takes the ratios, each
// against a reference timed in the same run on the same files.

#include "core/common/deferred_action.h"
#include "gui/app/main_window.h"
#include "bench_fixtures.h"
#include "gui/display/image_display.h"
#include "core/thumbnails/thumbnail_loader.h"
#include "support/exif_fixtures.h"
#include "support/picture_fixtures.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <malloc.h>

#include <cstdio>

#include <benchmark/benchmark.h>

namespace vandrel::bench {

namespace {

const QSize k24Megapixels(6000, 4000);
const QSize kSlot(89, 89);
constexpr int kPage = 10;

QTemporaryDir& scratch() {
  static QTemporaryDir dir;
  return dir;
}

QStringList jpegs_in(const QString& dir) {
  QStringList paths;
  for (const QString& name : QDir(dir).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
    paths.append(QDir(dir).filePath(name));
  return paths;
}

// The photos without a preview, made once per run.
QStringList plain_page() { return jpegs_in(jpeg_directory(k24Megapixels, kPage)); }

// The same photos, each with a camera's 160-pixel preview in an EXIF block
// written by libexif.
QStringList preview_page() {
  static const QStringList paths = [] {
    const QString dir = scratch().filePath(QStringLiteral("with-previews"));
    QDir().mkpath(dir);
    QStringList out;
    for (const QString& plain : plain_page()) {
      QFile in(plain);
      if (!in.open(QIODevice::ReadOnly)) continue;
      const QByteArray jpeg = in.readAll();
      QImageReader reader(plain);
      reader.setScaledSize(QSize(160, 107));
      const QString path = QDir(dir).filePath(QFileInfo(plain).fileName());
      fixtures::write_file(path, fixtures::with_exif_block(
                                     jpeg, fixtures::exif_block(reader.read(), 1)));
      out.append(path);
    }
    return out;
  }();
  return paths;
}

QString fresh_cache_root() {
  static int n = 0;
  return scratch().filePath(QStringLiteral("cache-%1/thumbnails").arg(++n));
}

QString vipsthumbnail() { return QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail")); }

// vipsthumbnail making 89-pixel thumbnails of the ten photos in one process.
bool run_vipsthumbnail(const QStringList& paths) {
  const QString out = scratch().filePath(QStringLiteral("vips"));
  QDir().mkpath(out);
  QProcess vips;
  vips.start(vipsthumbnail(), QStringList{QStringLiteral("--size=89x89"),
                                          QStringLiteral("-o"), out + QStringLiteral("/%s.jpg")} +
                                  paths);
  return vips.waitForFinished(120000) && vips.exitStatus() == QProcess::NormalExit &&
         vips.exitCode() == 0;
}

}  // namespace

// Today's page: every slot decoded at about its size, no other source.
static void BM_PreviewPage24MP_TodayScaledDecode(benchmark::State& state) {
  ThumbnailLoader loader({false, QString()});
  const QStringList paths = preview_page();
  for (auto _ : state) benchmark::DoNotOptimize(loader.load(paths, kSlot));
}
BENCHMARK(BM_PreviewPage24MP_TodayScaledDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_PreviewPage24MP_EmbeddedPreviews(benchmark::State& state) {
  ThumbnailLoader loader({true, QString()});
  const QStringList paths = preview_page();
  for (auto _ : state) benchmark::DoNotOptimize(loader.load(paths, kSlot));
}
BENCHMARK(BM_PreviewPage24MP_EmbeddedPreviews)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_PreviewPage24MP_SharedCache(benchmark::State& state) {
  const QString root = fresh_cache_root();
  const QStringList paths = preview_page();
  ThumbnailLoader({false, root}).load(paths, kSlot);  // the entries, as a first visit leaves them
  ThumbnailLoader loader({true, root});
  for (auto _ : state) benchmark::DoNotOptimize(loader.load(paths, kSlot));
}
BENCHMARK(BM_PreviewPage24MP_SharedCache)->Unit(benchmark::kMillisecond)->UseRealTime();

// The program's first visit of photos without previews: looked up in an
// empty cache, decoded, and entries written.
static void BM_PreviewPage24MP_ColdNoPreviewNoCache(benchmark::State& state) {
  const QStringList paths = plain_page();
  for (auto _ : state) {
    state.PauseTiming();
    const QString root = fresh_cache_root();
    state.ResumeTiming();
    benchmark::DoNotOptimize(ThumbnailLoader({true, root}).load(paths, kSlot));
  }
}
BENCHMARK(BM_PreviewPage24MP_ColdNoPreviewNoCache)->Unit(benchmark::kMillisecond)->UseRealTime();

// The field's reference, on the very files of the rows it is held against:
// 0 the photos with previews (the preview and cache rows), 1 the photos
// without (the cold row).
static void BM_PreviewPage24MP_Vipsthumbnail(benchmark::State& state) {
  if (vipsthumbnail().isEmpty()) {
    state.SkipWithError("vipsthumbnail not found (Debian libvips-tools): reference row skipped");
    return;
  }
  const QStringList paths = state.range(0) == 0 ? preview_page() : plain_page();
  for (auto _ : state) {
    if (!run_vipsthumbnail(paths)) {
      state.SkipWithError("vipsthumbnail failed");
      break;
    }
  }
  state.SetLabel(state.range(0) == 0 ? "with previews" : "no previews");
}
BENCHMARK(BM_PreviewPage24MP_Vipsthumbnail)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Forward through 24-megapixel photos in Fit mode, each drawn. Between two
// Forwards (the person looking at the picture) the prefetch finishes; the
// reference gives it up first, so that Forward decodes as it did before.
static void forward_fit(benchmark::State& state, bool prefetched) {
  const QString dir = jpeg_directory(k24Megapixels, kPage);
  QTemporaryDir work;
  MainWindow form(work.path());
  form.show();
  form.session().set_dir_text(dir);
  form.load_directory();
  ImageDisplay& display = form.image_display();
  QWidget* hole = form.findChild<QWidget*>(QStringLiteral("Image_hole"));
  int at = 1;
  for (auto _ : state) {
    state.PauseTiming();
    if (at == kPage) {
      display.show_current(Step::First);
      wait_until_drawn(form);
      at = 1;
    }
    display.prefetch().wait_until_ready();
    if (!prefetched) display.prefetch().drop();
    state.ResumeTiming();
    display.show_current(Step::Forward);
    wait_until_drawn(form);
    benchmark::DoNotOptimize(hole->grab());
    ++at;
  }
}

static void BM_Forward24MP_Decoded(benchmark::State& state) { forward_fit(state, false); }
BENCHMARK(BM_Forward24MP_Decoded)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_Forward24MP_Prefetched(benchmark::State& state) { forward_fit(state, true); }
BENCHMARK(BM_Forward24MP_Prefetched)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peak memory above the idle process of opening the directory (the first
// picture shown, the next decoded ahead) and filling the first thumbnail
// page, in a fresh process: 0 the photos with previews, 1 without (decoded,
// and entries written to the empty cache).
static void BM_PreviewPage24MP_PeakMemory(benchmark::State& state) {
  const QStringList paths = state.range(0) == 0 ? preview_page() : plain_page();
  const QString dir = QFileInfo(paths.first()).absolutePath();
  double mb = 0;
  for (auto _ : state) {
    // The probe starts with a cache of its own, empty.
    QProcess probe;
    probe.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--preview-memory-probe"), dir});
    probe.waitForFinished(120000);
    bool ok = false;
    const double figure = QString::fromLatin1(probe.readAllStandardOutput()).trimmed().toDouble(&ok);
    if (!ok) {
      state.SkipWithError("the memory probe gave no figure");
      break;
    }
    mb = std::max(mb, figure);
  }
  state.counters["peak_over_idle_MB"] = mb;
  state.SetLabel(state.range(0) == 0 ? "with previews" : "no previews, empty cache");
}
BENCHMARK(BM_PreviewPage24MP_PeakMemory)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

int preview_memory_probe(const QString& dir) {
  QTemporaryDir work;
  MainWindow form(work.path());
  form.show();
  malloc_trim(0);
  reset_peak_rss();
  const long idle = current_rss_kb();
  form.session().set_dir_text(dir);
  form.load_directory();
  QWidget* hole = form.findChild<QWidget*>(QStringLiteral("Image_hole"));
  wait_until_drawn(form);
  hole->grab();
  form.findChild<QAction*>(QStringLiteral("thumbnail"))->trigger();
  form.session().actions().next_thumbnails->fire();
  wait_for_thumbnail_page(form.shows());
  form.image_display().prefetch().wait_until_ready();
  std::printf("%.1f\n", double(peak_rss_kb() - idle) / 1024.0);
  return 0;
}

}  // namespace vandrel::bench
