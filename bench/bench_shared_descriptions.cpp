// Opening a directory of 1000 camera-like JPEGs, half of them described in
// their XMP by another program, up to its first picture on screen, with
// descriptions shared and without: the reading must not hold the first
// picture back.

#include "bench_fixtures.h"
#include "gui/app/main_window.h"
#include "support/exif_fixtures.h"
#include "support/picture_fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace vandrel::bench {

namespace {

bool run_exiftool(const QStringList& arguments) {
  QProcess exiftool;
  exiftool.start(QStringLiteral("exiftool"), arguments);
  return exiftool.waitForFinished(-1) && exiftool.exitStatus() == QProcess::NormalExit &&
         exiftool.exitCode() == 0;
}

// 1000 JPEGs of 1600x1200 with a camera's EXIF block (preview, make, model
// and the text such cameras write by themselves); the even ones carry an XMP
// dc:description written by exiftool. Empty when exiftool is missing.
QString camera_directory() {
  static QTemporaryDir root;
  static QString dir;
  if (!dir.isEmpty()) return dir;
  if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty()) return {};
  const QString made = root.filePath(QStringLiteral("camera"));
  QDir().mkpath(made);
  const QImage photo = fixtures::photo_like(QSize(1600, 1200), 11);
  const QString model = root.filePath(QStringLiteral("model.jpg"));
  fixtures::write_file(model, fixtures::with_exif_block(fixtures::jpeg_bytes(photo),
                                                        fixtures::exif_block(photo.scaled(160, 120), 1)));
  if (!run_exiftool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                     QStringLiteral("-EXIF:Make=OLYMPUS IMAGING CORP."),
                     QStringLiteral("-EXIF:Model=E-M10"),
                     QStringLiteral("-EXIF:ImageDescription=OLYMPUS DIGITAL CAMERA"), model}))
    return {};
  QStringList described;
  for (int i = 0; i < 1000; ++i) {
    const QString path = QDir(made).filePath(QStringLiteral("P%1.JPG").arg(i, 7, 10, QChar(u'0')));
    QFile::copy(model, path);
    if (i % 2 == 0) described.append(path);
  }
  QStringList arguments{QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                        QStringLiteral("-XMP-dc:Description<A day at the harbour: $FileName")};
  if (!run_exiftool(arguments + described)) return {};
  dir = made;
  return dir;
}

}  // namespace

// Argument 1 shares descriptions, 0 is the program as designed.
static void BM_SharedDescriptions_FirstPicture(benchmark::State& state) {
  const bool sharing = state.range(0) == 1;
  const QString dir = camera_directory();
  if (dir.isEmpty()) {
    state.SkipWithError("exiftool is needed to make the pictures");
    return;
  }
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
    benchmark::DoNotOptimize(hole->grab());
    state.PauseTiming();
    // The reading ends before the next run, which would otherwise share
    // the machine with it.
    form.session().finish_shared_descriptions();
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
