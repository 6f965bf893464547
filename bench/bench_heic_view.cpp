// A 48-megapixel HEIC as View shows it: the picture opened as the window
// opens it and decoded whole, against heif-convert decoding the same file
// in a process of its own (writing Y4M, the output it writes cheapest: the
// decoder's planes as they are, with no colour conversion or encoding);
// and the file's embedded thumbnail, opened and read anew each time with
// the file dropped from the page cache, as the window's stand-in gets it.

#include "bench_fixtures.h"
#include "photo_pages.h"
#include "core/display/current_picture.h"
#include "core/pictures/picture_loader.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace vandrel::bench {

static void BM_HeicView48MP(benchmark::State& state) {
  const QStringList paths = phone_heic_page();
  if (paths.isEmpty()) {
    state.SkipWithError("the fixtures could not be made (heif-enc)");
    return;
  }
  int i = 0;
  for (auto _ : state) {
    const auto picture = CurrentPicture::open(paths[i++ % paths.size()]);
    if (!picture || picture->whole().isNull()) {
      state.SkipWithError("the HEIC did not decode");
      return;
    }
  }
}
BENCHMARK(BM_HeicView48MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(with_spread);

// Reference: heif-convert on the same files, one process each.
static void BM_HeicView48MP_HeifConvert(benchmark::State& state) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("heif-convert"));
  const QStringList paths = phone_heic_page();
  if (program.isEmpty() || paths.isEmpty()) {
    state.SkipWithError("heif-convert or the fixtures missing (Debian libheif-examples)");
    return;
  }
  QTemporaryDir out;
  const QString y4m = out.filePath(QStringLiteral("picture.y4m"));
  int i = 0;
  for (auto _ : state) {
    QProcess p;
    p.start(program, {QStringLiteral("--quiet"), paths[i++ % paths.size()], y4m});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0) {
      state.SkipWithError("heif-convert failed");
      return;
    }
  }
}
BENCHMARK(BM_HeicView48MP_HeifConvert)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Apply(with_spread);

static void BM_HeicThumbnail48MP(benchmark::State& state) {
  const QStringList paths = phone_heic_page();
  if (paths.isEmpty()) {
    state.SkipWithError("the fixtures could not be made (heif-enc)");
    return;
  }
  int i = 0;
  for (auto _ : state) {
    const QString& path = paths[i++ % paths.size()];
    state.PauseTiming();
    drop_from_page_cache(path);
    state.ResumeTiming();
    if (load_embedded_thumbnail(path, QSize(1, 1)).isNull()) {
      state.SkipWithError("the HEIC gave no thumbnail");
      return;
    }
  }
}
BENCHMARK(BM_HeicThumbnail48MP)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Apply(with_spread);

}  // namespace vandrel::bench
