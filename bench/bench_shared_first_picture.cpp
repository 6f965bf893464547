// Opening a directory of 1000 camera-like JPEGs, half of them described in
// their XMP by another program, up to its first picture on screen, with
// descriptions shared and without: the reading must not hold the first
// picture back.

#include "bench_fixtures.h"
#include "gui/display/image_display.h"
#include "camera_jpegs.h"
#include "core/common/deferred_action.h"
#include "gui/app/main_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace vandrel::bench {

// Argument 1 shares descriptions, 0 is the program as designed.
static void BM_SharedDescriptions_FirstPicture(benchmark::State& state) {
  const bool sharing = state.range(0) == 1;
  const QString dir = camera_jpeg_directory();
  QTemporaryDir work;
  MainWindow form(work.path());
  form.session().set_share_descriptions(sharing);
  form.show();
  QWidget* hole = form.findChild<QWidget*>(QStringLiteral("Image_hole"));
  const QString dir_gil = QDir(dir).filePath(QStringLiteral("DIR.GIL"));
  int shared = 0;
  for (auto _ : state) {
    form.session().set_dir_text(dir);
    form.load_directory();
    wait_until_drawn(form);
    benchmark::DoNotOptimize(hole->grab());
    state.PauseTiming();
    // The reading is armed only once the first picture is in, so it may
    // start at the end of the wait for it, never before.
    if (sharing && !form.session().shared_reading_action()->is_armed() &&
        !form.image_display().idle()) {
      state.SkipWithError("the reading started before the first picture was drawn");
      break;
    }
    // The reading ends before the next run, which would otherwise share
    // the machine with it.
    form.session().finish_shared_descriptions();
    // What the event loop handles between loads in the program: the
    // reading's queued hand-overs, the paints and timers a load posted.
    QCoreApplication::processEvents();
    shared = 0;
    const Catalogue& c = form.session().catalogue();
    for (int k = 1; k <= c.count(); ++k) shared += c.file_desc(k) != Catalogue::kDefaultDescription;
    QFile::remove(dir_gil);
    state.ResumeTiming();
  }
  state.counters["described"] = shared;
  state.SetLabel(sharing ? "sharing on" : "sharing off");
}
BENCHMARK(BM_SharedDescriptions_FirstPicture)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(with_spread);

}  // namespace vandrel::bench
