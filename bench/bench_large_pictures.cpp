// Phone-sized pictures: a 200-megapixel baseline JPEG shown in Fit mode and
// at Actual Size, against libjpeg-turbo's own djpeg decoding the same file
// at 1/8 (the floor for any decode of it at screen size); the peak memory
// of those shows and of a thumbnail page of ten 108-megapixel JPEGs above
// the idle process, each measured in a fresh process; and the View window
// zoomed on a 200-megapixel JPEG, each step until drawn sharp against djpeg
// decoding the whole file at 1/2, and the longest the window's thread
// stalls meanwhile.

#include "core/common/deferred_action.h"
#include "gui/app/main_window.h"
#include "core/app/session.h"
#include "core/thumbnails/shared_thumbnail_cache.h"
#include "core/display/zoom_view.h"
#include "gui/shows/show_commands.h"
#include "gui/shows/slide_window.h"
#include "bench_fixtures.h"
#include "stall_meter.h"
#include "thumbnail_page.h"
#include "support/large_jpeg.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>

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
    wait_until_drawn(form);
    client = form.findChild<QWidget*>(QStringLiteral("client_area"));
    screen = form.findChild<QWidget*>(QStringLiteral("Image_hole"))->geometry();
  }
  // Forward or back onto the other picture, and the image screen drawn.
  void step() {
    form.show_current(forward ? Step::Forward : Step::Back);
    wait_until_drawn(form);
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

namespace {

// libjpeg-turbo's djpeg decoding the whole 200-megapixel file at `scale`
// ("1/8"), as a process, once an iteration.
void run_djpeg(benchmark::State& state, const QString& scale) {
  const QString djpeg = QStandardPaths::findExecutable(QStringLiteral("djpeg"));
  if (djpeg.isEmpty()) {
    state.SkipWithError("djpeg is missing (scripts/install-deps installs libjpeg-turbo-progs)");
    return;
  }
  const QString path =
      QDir(large_jpeg_directory(k200Megapixels, 2)).filePath(QStringLiteral("photo00.jpg"));
  for (auto _ : state) {
    QProcess p;
    p.start(djpeg, {QStringLiteral("-scale"), scale, QStringLiteral("-outfile"),
                    QStringLiteral("/dev/null"), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
      state.SkipWithError("djpeg failed");
      break;
    }
  }
}

}  // namespace

// Reference: libjpeg-turbo's djpeg decoding the same file at 1/8.
static void BM_LargePicture200MP_Djpeg8(benchmark::State& state) {
  run_djpeg(state, QStringLiteral("1/8"));
}
BENCHMARK(BM_LargePicture200MP_Djpeg8)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {

// The View window on a 200-megapixel JPEG, opened afresh (so nothing of the
// last one's tiles is kept) and drawn fitted; then zoomed in a step at a
// time to its own size (the last step the key for it) and panned by a drag,
// each step waited on until the part on screen is drawn sharp, as a person
// waits for it.
struct ZoomedView {
  explicit ZoomedView(const QString& dir) : form(work.path()) {
    form.show();
    form.session().set_dir_text(dir);
    form.load_directory();
    // The main window's own first drawing and deferred work are done before
    // anything is timed.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    form.grab();
  }
  ~ZoomedView() {
    if (view) view->dismiss();
  }

  void open() {
    if (view) view->dismiss();
    QCoreApplication::processEvents();
    form.findChild<QAction*>(QStringLiteral("file_view"))->trigger();
    view = form.findChild<ShowCommands*>(QStringLiteral("show_commands"))->slide_window();
    // Filled now rather than again a second later, in the middle of a zoom.
    if (view->timer1()->is_armed()) view->timer1()->fire();
    // The picture is opened off the window's thread: zooming starts once
    // it is in and drawn fitted.
    wait_until_drawn(form);
    picture = static_cast<ZoomedPicture*>(view->picture1());
    picture->grab();
    QCoreApplication::processEvents();
  }
  void key(Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
  }
  void drag(QPoint by) {
    const QPoint from = picture->rect().center();
    const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
      QMouseEvent event(type, at, picture->mapToGlobal(at), Qt::LeftButton, buttons,
                        Qt::NoModifier);
      QApplication::sendEvent(picture, &event);
    };
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(QEvent::MouseMove, from + by, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, from + by, Qt::NoButton);
  }
  // The window's own event loop, as between two keys, and on until the
  // part on screen is drawn sharp.
  void wait_sharp() { wait_until_sharp(*picture); }
  // Every step to its own size and one pan; the time of each, in seconds.
  QList<double> zoom_through() {
    QList<double> times;
    QElapsedTimer clock;
    const auto step = [&](const std::function<void()>& act) {
      clock.start();
      act();
      wait_sharp();
      times << clock.nsecsElapsed() / 1e9;
    };
    while (view->zoom().scale() * ZoomView::kStep < 1) step([&] { key(Qt::Key_Plus); });
    step([&] { key(Qt::Key_1); });
    step([&] { drag(QPoint(-picture->width() / 2, -picture->height() / 2)); });
    return times;
  }

  QTemporaryDir work;
  MainWindow form;
  QPointer<SlideWindow> view;
  ZoomedPicture* picture = nullptr;
};

}  // namespace

// Each zoom step of the View window on a 200-megapixel JPEG, from the key
// (or the pan's release) until the part on screen is drawn sharp: the mean
// over the steps from fitted to its own size and one pan.
static void BM_ZoomStep200MP(benchmark::State& state) {
  ZoomedView zoomed(large_jpeg_directory(k200Megapixels, 2));
  int steps = 0;
  for (auto _ : state) {
    zoomed.open();
    const QList<double> times = zoomed.zoom_through();
    double sum = 0;
    for (double t : times) sum += t;
    state.SetIterationTime(sum / times.size());
    steps = int(times.size());
  }
  state.counters["steps"] = steps;
}
BENCHMARK(BM_ZoomStep200MP)->Unit(benchmark::kMillisecond)->UseManualTime();

// Reference: libjpeg-turbo's djpeg decoding the whole file at 1/2.
static void BM_ZoomStep200MP_DjpegHalf(benchmark::State& state) {
  run_djpeg(state, QStringLiteral("1/2"));
}
BENCHMARK(BM_ZoomStep200MP_DjpegHalf)->Unit(benchmark::kMillisecond)->UseRealTime();

// The longest the window's thread goes without answering while the View
// window on a 200-megapixel JPEG is zoomed through every step to its own
// size and panned: a timer every 10 ms on that thread, and the longest gap
// between its ticks.
static void BM_WindowStall_Zoom200MP(benchmark::State& state) {
  ZoomedView zoomed(large_jpeg_directory(k200Megapixels, 2));
  StallMeter meter;
  double longest = 0;
  for (auto _ : state) {
    zoomed.open();
    meter.start();
    zoomed.zoom_through();
    longest = std::max(longest, double(meter.stop()));
  }
  state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_WindowStall_Zoom200MP)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first thumbnail page of ten 108-megapixel JPEGs, filled as the
// thumbnail window's Timer4 does, the program idle before it as for the
// pages of smaller photos it is held against (the first picture drawn, the
// next made ahead), and the shared cache emptied before each page.
static void BM_LargePicture_ThumbnailPage108MP(benchmark::State& state) {
  ThumbnailPage page(large_jpeg_directory(k108Megapixels, 10));
  const QDir cache(SharedThumbnailCache::default_root());
  for (auto _ : state) {
    state.PauseTiming();
    QDir(cache).removeRecursively();
    state.ResumeTiming();
    page.fill_first_page();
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
