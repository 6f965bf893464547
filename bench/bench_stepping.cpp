// Forward onto a 24-megapixel JPEG in "Fit to Image Screen" mode, the
// picture drawn, against decoding the whole picture. Forward decodes on one
// worker thread, so the one-thread reference is also the one with the same
// number of threads.

#include "gui/app/main_window.h"
#include "bench_fixtures.h"
#include "gui/display/image_display.h"
#include "core/pictures/picture_loader.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace vandrel::bench {

namespace {
const QSize k24Megapixels(6000, 4000);
}

static void BM_ForwardFit24MP(benchmark::State& state) {
  const QString dir = jpeg_directory(k24Megapixels, 2);
  QTemporaryDir work;
  MainWindow form(work.path());
  form.show();
  form.session().set_dir_text(dir);
  form.load_directory();
  QWidget* hole = form.findChild<QWidget*>(QStringLiteral("Image_hole"));
  bool forward = true;
  for (auto _ : state) {
    form.show_current(forward ? Step::Forward : Step::Back);
    wait_until_drawn(form);
    benchmark::DoNotOptimize(hole->grab());
    forward = !forward;
  }
  state.counters["threads"] = 1;
}
BENCHMARK(BM_ForwardFit24MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(with_spread);

// Reference: the whole picture decoded.
static void BM_WholeDecode24MP(benchmark::State& state) {
  const QString dir = jpeg_directory(k24Megapixels, 2);
  const QString path = QDir(dir).filePath(QStringLiteral("photo01.jpg"));
  for (auto _ : state) benchmark::DoNotOptimize(load_picture(path));
  state.counters["threads"] = 1;
}
BENCHMARK(BM_WholeDecode24MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(with_spread);

}  // namespace vandrel::bench
