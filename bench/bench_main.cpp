// Runs the benchmarks inside a headless application, since the main
// window's own work is measured too.

#include "bench_fixtures.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The desktop's shared thumbnail cache is the run's own: never the user's.
  QTemporaryDir cache_home;
  qputenv("XDG_CACHE_HOME", QFile::encodeName(cache_home.path()));
  QApplication app(argc, argv);
  if (argc == 3 && qstrcmp(argv[1], "--thumbnail-memory-probe") == 0)
    return vandrel::bench::thumbnail_memory_probe(QString::fromLocal8Bit(argv[2]));
  if (argc == 3 && qstrcmp(argv[1], "--thumbnail-paging-memory-probe") == 0)
    return vandrel::bench::thumbnail_paging_memory_probe(QString::fromLocal8Bit(argv[2]));
  if (argc == 3 && qstrcmp(argv[1], "--large-show-memory-probe") == 0)
    return vandrel::bench::large_show_memory_probe(QString::fromLocal8Bit(argv[2]));
  if (argc == 3 && qstrcmp(argv[1], "--preview-memory-probe") == 0)
    return vandrel::bench::preview_memory_probe(QString::fromLocal8Bit(argv[2]));
  if (argc == 3 && qstrcmp(argv[1], "--kinds-memory-probe") == 0)
    return vandrel::bench::kinds_memory_probe(QString::fromLocal8Bit(argv[2]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
