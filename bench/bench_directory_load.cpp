// Loading a directory of 1000 pictures with a large DIR.GIL, up to its first
// picture on screen, against the floor of any load: listing the directory
// and reading DIR.GIL whole, with nothing made of either. Also against a
// reader that goes through the description file once for every picture, as
// the first design of the program did, with DIR.GIL in the page cache
// (warm) and dropped from it before each run (cold).

#include "core/common/deferred_action.h"
#include "gui/app/main_window.h"
#include "bench_fixtures.h"
#include "core/catalogue/catalogue.h"
#include "core/catalogue/directory_loader.h"
#include "core/platform/directory_listing.h"
#include "core/platform/path_resolver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

namespace vandrel::bench {

namespace {

// The next comma- or line-delimited value from `pos`, blanks ahead skipped,
// a quoted value taken up to its closing quote.
QByteArray read_field(const QByteArray& text, qsizetype& pos) {
  const qsizetype n = text.size();
  while (pos < n && text[pos] == ' ') ++pos;
  QByteArray value;
  if (pos < n && text[pos] == '"') {
    const qsizetype close = text.indexOf('"', pos + 1);
    const qsizetype end = close < 0 ? n : close;
    value = text.mid(pos + 1, end - pos - 1);
    pos = end + 1;
    while (pos < n && text[pos] != ',' && text[pos] != '\n') ++pos;
  } else {
    qsizetype end = pos;
    while (end < n && text[end] != ',' && text[end] != '\r' && text[end] != '\n') ++end;
    value = text.mid(pos, end - pos);
    pos = end;
  }
  if (pos < n && text[pos] == '\r') ++pos;
  if (pos < n && (text[pos] == ',' || text[pos] == '\n')) ++pos;
  return value;
}

QByteArray read_line(const QByteArray& text, qsizetype& pos) {
  qsizetype end = text.indexOf('\n', pos);
  if (end < 0) end = text.size();
  QByteArray line = text.mid(pos, end - pos);
  if (line.endsWith('\r')) line.chop(1);
  pos = end + 1;
  return line;
}

// The description reader that opens and scans the file for each picture.
void read_once_per_picture(Catalogue& c) {
  const QString path = resolve_path(c.description_file_path());
  for (int k = 1; k <= c.count(); ++k) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = file.readAll();
    const QByteArray wanted = '@' + c.file_name(k).toLatin1();
    QByteArray desc;
    qsizetype pos = 0;
    while (pos < text.size()) {
      if (read_field(text, pos) != wanted) continue;
      while (pos < text.size()) {
        const QByteArray line = read_line(text, pos);
        if (line.startsWith('@')) break;
        desc += line;
      }
    }
    c.set_file_desc(k, QString::fromLatin1(desc));
  }
}

// Every name the directory holds, by readdir (getdents64 underneath).
int list_directory(const QByteArray& dir) {
  DIR* d = opendir(dir.constData());
  if (!d) return -1;
  int names = 0;
  while (const dirent* entry = readdir(d)) names += entry->d_name[0] != '\0';
  closedir(d);
  return names;
}

// The whole file in one read.
qint64 read_whole(const QByteArray& path, std::vector<char>& buffer) {
  const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  qint64 got = -1;
  if (fstat(fd, &st) == 0) {
    buffer.resize(size_t(st.st_size) + 1);
    got = read(fd, buffer.data(), buffer.size());
  }
  close(fd);
  return got;
}

}  // namespace

// The floor of a load: the directory listed and DIR.GIL read whole with one
// read, warm, nothing made of either.
static void BM_DirectoryLoad_Floor(benchmark::State& state) {
  const QString dir = thousand_picture_directory();
  const QByteArray dir_path = QFile::encodeName(dir);
  const QByteArray gil = QFile::encodeName(QDir(dir).filePath(QStringLiteral("DIR.GIL")));
  std::vector<char> buffer;
  int names = 0;
  qint64 bytes = 0;
  for (auto _ : state) {
    names = list_directory(dir_path);
    bytes = read_whole(gil, buffer);
    benchmark::DoNotOptimize(buffer.data());
    state.PauseTiming();
    restore_description_file(dir);
    state.ResumeTiming();
  }
  if (names < 1000 || bytes <= 0) state.SkipWithError("the directory or DIR.GIL was not read");
  state.counters["names"] = names;
  state.counters["gil_kB"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_DirectoryLoad_Floor)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(with_spread);

// The whole load of the main window, its first picture drawn.
static void BM_DirectoryLoad(benchmark::State& state) {
  const QString dir = thousand_picture_directory();
  QTemporaryDir work;
  MainWindow form(work.path());
  form.show();
  QWidget* hole = form.findChild<QWidget*>(QStringLiteral("Image_hole"));
  for (auto _ : state) {
    form.session().set_dir_text(dir);
    form.load_directory();
    wait_until_drawn(form);
    benchmark::DoNotOptimize(hole->grab());
    state.PauseTiming();
    restore_description_file(dir);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DirectoryLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(with_spread);

// The catalogue part of a load: listing, load block, descriptions, order.
static void BM_DirectoryLoad_CatalogueOnly(benchmark::State& state) {
  const QString dir = thousand_picture_directory();
  Catalogue c;
  c.set_dir_text(dir);
  for (auto _ : state) {
    benchmark::DoNotOptimize(fill_catalogue(c));
    state.PauseTiming();
    restore_description_file(dir);
    state.ResumeTiming();
  }
  state.counters["pictures"] = c.count();
}
BENCHMARK(BM_DirectoryLoad_CatalogueOnly)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(with_spread);

// Reference: the same listing with the once-per-picture reader; argument 1
// drops DIR.GIL from the page cache before each run.
static void BM_DirectoryLoad_OncePerPictureReader(benchmark::State& state) {
  const bool cold = state.range(0) == 1;
  const QString dir = thousand_picture_directory();
  Catalogue c;
  c.set_dir_text(dir);
  double resident = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      resident = std::max(resident, drop_from_page_cache(resolve_path(c.description_file_path())));
      state.ResumeTiming();
    }
    c.clear_entries();
    for (const QString& name : list_plain_files(c.dir_text()))
      if (is_catalogue_name(name)) c.append_entry(name.toUpper());
    read_once_per_picture(c);
    neighbour_pass(c);
    benchmark::DoNotOptimize(c.file_desc(1));
  }
  state.counters["pictures"] = c.count();
  // A file system without a page cache of its own (tmpfs) keeps the pages.
  if (cold) state.counters["resident_after_drop"] = resident;
  state.SetLabel(cold ? "DIR.GIL cold" : "DIR.GIL warm");
}
BENCHMARK(BM_DirectoryLoad_OncePerPictureReader)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(with_spread);

}  // namespace vandrel::bench
