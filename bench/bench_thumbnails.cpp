// A thumbnail page: ten photos decoded at the size of a slot. The page is
// decoded side by side at the slot's size; compare it with one picture
// after the other, and with decoding each whole and shrinking it.

#include "platform/picture_loader.h"
#include "shows/thumbnail_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QSize kSlot(87, 87);

// Ten photo-sized JPEGs, made once.
const QStringList& page_paths() {
  static QTemporaryDir dir;
  static const QStringList paths = [] {
    QStringList out;
    for (int i = 0; i < 10; ++i) {
      QImage image(3000, 2000, QImage::Format_RGB32);
      image.fill(QColor(40 + i * 20, 90, 160));
      QPainter p(&image);
      for (int y = 0; y < image.height(); y += 50)
        p.fillRect(0, y, image.width(), 25, QColor(200, 30 + i * 10, 60));
      p.end();
      const QString path = QDir(dir.path()).filePath(QStringLiteral("p%1.jpg").arg(i));
      image.save(path, "JPG", 90);
      out.append(path);
    }
    return out;
  }();
  return paths;
}

void page_side_by_side(benchmark::State& state) {
  vandrel::ThumbnailLoader loader;
  for (auto _ : state) benchmark::DoNotOptimize(loader.load(page_paths(), kSlot));
}
BENCHMARK(page_side_by_side)->Unit(benchmark::kMillisecond)->UseRealTime();

void page_one_after_another(benchmark::State& state) {
  for (auto _ : state)
    for (const QString& path : page_paths())
      benchmark::DoNotOptimize(vandrel::load_picture_scaled(path, kSlot));
}
BENCHMARK(page_one_after_another)->Unit(benchmark::kMillisecond)->UseRealTime();

void page_whole_then_shrunk(benchmark::State& state) {
  for (auto _ : state)
    for (const QString& path : page_paths())
      benchmark::DoNotOptimize(vandrel::load_picture(path).scaled(
          kSlot, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
BENCHMARK(page_whole_then_shrunk)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
