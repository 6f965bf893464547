// The window's thread while a 48-megapixel picture is stepped onto, opened
// in View and zoomed three steps: a timer every 10 ms on that thread records
// the longest gap between its ticks, from Forward to the third step drawn
// sharp. A
// gap is the time the window did not answer. Also the time from Forward to
// a HEIC's stand-in (its embedded thumbnail) on screen.

#include "core/options/picture_kinds.h"
#include "gui/app/main_window.h"
#include "gui/display/image_display.h"
#include "gui/display/picture_controls.h"
#include "gui/shows/show_commands.h"
#include "gui/shows/slide_window.h"
#include "gui/shows/zoomed_picture.h"
#include "core/app/session.h"
#include "core/common/deferred_action.h"
#include "bench_fixtures.h"
#include "photo_pages.h"
#include "stall_meter.h"

#include <QAction>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

#include <benchmark/benchmark.h>

namespace vandrel::bench {

namespace {

// A main window shown on a directory of photos, on its first one.
struct PhotoShow {
  explicit PhotoShow(const QString& dir) : form(work.path()) {
    // HEIC is shown once chosen among the picture kinds.
    form.session().choose_picture_kinds(PictureKinds::all());
    form.show();
    form.session().set_dir_text(dir + u'/');
    form.load_directory();
    wait_until_drawn(form);
    view = form.findChild<QAction*>(QStringLiteral("file_view"));
    hole = form.findChild<StretchImage*>(QStringLiteral("Image_hole"));
  }
  // View closed by a click on its picture, and the main window's refresh
  // after it (Timer3) run now and drawn, so that none of it is left to run
  // into what is timed next.
  void close_view() {
    if (SlideWindow* slide = form.shows().slide_window()) emit slide->picture_clicked();
    DeferredAction* refresh = form.session().actions().refresh_after_show;
    if (refresh->is_armed()) refresh->fire();
    wait_until_drawn(form);
  }
  // False, the benchmark skipped, when the picture cannot be shown.
  bool shown(benchmark::State& state) const {
    if (hole->picture()) return true;
    state.SkipWithError("the picture is refused by the decode limit");
    return false;
  }
  QTemporaryDir work;
  MainWindow form;
  QAction* view = nullptr;
  StretchImage* hole = nullptr;
};

// The directory of 48-megapixel HEIC photos; empty, the benchmark skipped,
// when they cannot be made.
QString heic_directory(benchmark::State& state) {
  const QStringList page = phone_heic_page();
  if (page.isEmpty()) state.SkipWithError("heif-enc could not make the HEIC photos");
  return page.isEmpty() ? QString() : QFileInfo(page.first()).absolutePath();
}

void window_stall(benchmark::State& state, const QString& dir) {
  PhotoShow show(dir);
  if (!show.shown(state)) return;
  StallMeter meter;
  qint64 longest = 0;
  bool forward = true;
  for (auto _ : state) {
    meter.start();
    show.form.show_current(forward ? Step::Forward : Step::Back);
    wait_until_drawn(show.form);
    show.hole->grab();
    show.view->trigger();
    wait_until_drawn(show.form);
    SlideWindow* slide = show.form.shows().slide_window();
    slide->grab();
    // View fills itself once more a second later: that too, then three
    // zoom steps, each until drawn sharp.
    if (slide->timer1()->is_armed()) slide->timer1()->fire();
    wait_until_drawn(show.form);
    for (int k = 0; k < 3; ++k) {
      QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier);
      QApplication::sendEvent(slide, &plus);
      wait_until_sharp(*static_cast<ZoomedPicture*>(slide->picture1()));
    }
    longest = std::max(longest, meter.stop());
    state.PauseTiming();
    show.close_view();
    forward = !forward;
    state.ResumeTiming();
  }
  state.counters["longest_stall_ms"] = double(longest);
}

}  // namespace

static void BM_WindowStall_HeicSteps(benchmark::State& state) {
  const QString dir = heic_directory(state);
  if (!dir.isEmpty()) window_stall(state, dir);
}
BENCHMARK(BM_WindowStall_HeicSteps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same on a 48-megapixel JPEG, which the decode limit admits.
static void BM_WindowStall_JpegSteps(benchmark::State& state) {
  window_stall(state, jpeg_directory(QSize(8000, 6000), 2));
}
BENCHMARK(BM_WindowStall_JpegSteps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// View on a 48-megapixel HEIC, from the key to the full picture drawn in
// the View window (held against heif-convert in bench_heic_view.cpp).
static void BM_HeicViewWindow48MP(benchmark::State& state) {
  const QString dir = heic_directory(state);
  if (dir.isEmpty()) return;
  PhotoShow show(dir);
  if (!show.shown(state)) return;
  bool forward = true;
  for (auto _ : state) {
    state.PauseTiming();
    // Another picture each time, so nothing of the last View is reused;
    // the key comes with the program idle, the next picture made ahead.
    show.form.show_current(forward ? Step::Forward : Step::Back);
    wait_until_drawn(show.form);
    show.form.image_display().prefetch().wait_until_ready();
    forward = !forward;
    state.ResumeTiming();
    show.view->trigger();
    wait_until_drawn(show.form);
    benchmark::DoNotOptimize(show.form.shows().slide_window()->grab());
    state.PauseTiming();
    show.close_view();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HeicViewWindow48MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

static void BM_HeicStandIn48MP(benchmark::State& state) {
  const QString dir = heic_directory(state);
  if (dir.isEmpty()) return;
  PhotoShow show(dir);
  if (!show.shown(state)) return;
  bool forward = true;
  for (auto _ : state) {
    show.form.show_current(forward ? Step::Forward : Step::Back);
    wait_until_stand_in_drawn(show.form);
    benchmark::DoNotOptimize(show.hole->grab());
    state.PauseTiming();
    wait_until_drawn(show.form);
    forward = !forward;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HeicStandIn48MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

}  // namespace vandrel::bench
