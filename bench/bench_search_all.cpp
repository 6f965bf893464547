// Search All Directories over a tree of 5000 directories with 20
// descriptions each (BENCH_SEARCH_DIRS makes it smaller), against ripgrep
// going through the same DIR.GIL files ignoring case, timed in the same run:
// the first search (no index yet), a repeat, and a search after one DIR.GIL
// changed. The first search also reports the index's size against the
// DIR.GIL files' (counter index_to_gil). The same three again in the search
// window (offscreen), from its Go button to the results drawn in its list;
// and `vandrel --search` repeated, as a whole process, against ripgrep as a
// process.

#include "bench_fixtures.h"
#include "core/options/settings.h"
#include "core/search/search_all.h"
#include "core/search/search_job.h"
#include "gui/search/search_all_window.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QPushButton>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

namespace vandrel::bench {

namespace {

const QString kWords = QStringLiteral("LightHouse");

int directory_count() {
  const int asked = qEnvironmentVariableIntValue("BENCH_SEARCH_DIRS");
  return asked > 0 ? asked : 5000;
}

struct SearchTree {
  QTemporaryDir dir;
  QString root;
  QString index;
  qint64 gil_bytes = 0;
  QString changed_gil;  // the DIR.GIL the change benchmark rewrites
};

// Descriptions of about 150 characters from a vocabulary of a few hundred
// words; one in fifty holds the words searched.
QByteArray description(QRandomGenerator& random, int k) {
  static const char* const kStems[] = {"beach", "harbour", "mountain", "birthday", "garden",
                                       "winter", "church", "bridge", "market", "cousin",
                                       "wedding", "river", "forest", "train", "station",
                                       "holiday", "picnic", "castle", "grandmother", "uncle"};
  QByteArray text;
  while (text.size() < 150) {
    text += kStems[random.bounded(20)];
    text += QByteArray::number(random.bounded(20));
    text += ' ';
  }
  if (k % 50 == 0) text += "by the old lighthouse";
  return text;
}

SearchTree& tree() {
  static SearchTree t = [] {
    SearchTree made;
    made.root = made.dir.path() + QStringLiteral("/pictures");
    made.index = made.dir.path() + QStringLiteral("/cache/search-index.sqlite");
    QRandomGenerator random(24);
    const int dirs = directory_count();
    int k = 0;
    for (int d = 0; d < dirs; ++d) {
      const QString dir = made.root + QStringLiteral("/%1/%2").arg(d / 100, 2, 10, QChar(u'0')).arg(d % 100, 2, 10, QChar(u'0'));
      QDir().mkpath(dir);
      QByteArray gil;
      for (int p = 0; p < 20; ++p, ++k) {
        const QString name = QStringLiteral("IMG_%1.JPG").arg(k, 6, 10, QChar(u'0'));
        QFile(dir + u'/' + name).open(QIODevice::WriteOnly);
        gil += '@' + name.toLatin1() + "\r\n" + description(random, k) + "\r\n";
      }
      gil += "@END,0\r\n";
      QFile file(dir + QStringLiteral("/DIR.GIL"));
      file.open(QIODevice::WriteOnly);
      file.write(gil);
      made.gil_bytes += gil.size();
      if (d == dirs / 2) made.changed_gil = file.fileName();
    }
    return made;
  }();
  return t;
}

SearchOutcome search_tree(benchmark::State& state) {
  SearchTree& t = tree();
  const SearchOutcome outcome = search_all_directories({t.root, kWords, t.index});
  if (outcome.status != SearchStatus::Found) state.SkipWithError("nothing found");
  return outcome;
}

void remove_index(const QString& index) {
  for (const char* tail : {"", "-wal", "-shm"}) QFile::remove(index + QLatin1String(tail));
}

qint64 index_bytes(const QString& index) {
  qint64 bytes = 0;
  for (const char* tail : {"", "-wal"}) bytes += QFileInfo(index + QLatin1String(tail)).size();
  return bytes;
}

void BM_SearchAll_First(benchmark::State& state) {
  SearchTree& t = tree();
  for (auto _ : state) {
    state.PauseTiming();
    remove_index(t.index);
    state.ResumeTiming();
    benchmark::DoNotOptimize(search_tree(state));
  }
  state.counters["index_to_gil"] = double(index_bytes(t.index)) / double(t.gil_bytes);
}
BENCHMARK(BM_SearchAll_First)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(with_spread);

void BM_SearchAll_Repeat(benchmark::State& state) {
  search_tree(state);
  for (auto _ : state) benchmark::DoNotOptimize(search_tree(state));
}
BENCHMARK(BM_SearchAll_Repeat)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(with_spread);

// One DIR.GIL changed: a new description, which the search must find.
struct OneChange {
  QByteArray mark;
  QByteArray text;  // the file as changed
};

OneChange change_one_gil(int round) {
  SearchTree& t = tree();
  OneChange change{"LIGHTHOUSE keeper " + QByteArray::number(round), {}};
  QFile file(t.changed_gil);
  file.open(QIODevice::ReadWrite);
  change.text = file.readAll();
  change.text.replace("@END,0\r\n", "@IMG_CHANGE.JPG\r\n" + change.mark + "\r\n@END,0\r\n");
  QFile(QFileInfo(t.changed_gil).absolutePath() + QStringLiteral("/IMG_CHANGE.JPG")).open(QIODevice::WriteOnly);
  file.seek(0);
  file.write(change.text);
  file.resize(change.text.size());
  return change;
}

bool change_found(const OneChange& change, const QList<SearchHit>& hits) {
  for (const SearchHit& hit : hits)
    if (hit.line.contains(QString::fromLatin1(change.mark))) return true;
  return false;
}

// Back as it was (the index follows at the next search).
void undo_change(OneChange change) {
  SearchTree& t = tree();
  change.text.replace("@IMG_CHANGE.JPG\r\n" + change.mark + "\r\n", "");
  QFile::remove(QFileInfo(t.changed_gil).absolutePath() + QStringLiteral("/IMG_CHANGE.JPG"));
  QFile back(t.changed_gil);
  back.open(QIODevice::WriteOnly | QIODevice::Truncate);
  back.write(change.text);
}

void BM_SearchAll_AfterChange(benchmark::State& state) {
  search_tree(state);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const OneChange change = change_one_gil(++round);
    state.ResumeTiming();
    const SearchOutcome outcome = search_tree(state);
    state.PauseTiming();
    if (!change_found(change, outcome.hits)) state.SkipWithError("the change was not found");
    undo_change(change);
    search_tree(state);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SearchAll_AfterChange)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(with_spread);

// The search window as a person uses it, offscreen, on the same tree: its
// settings of its own, so the search.dat it writes is nobody's.
class WindowSearch {
 public:
  WindowSearch() : window_(nullptr, SettingsFiles(settings_.path()), tree().index) {
    window_.show();
    window_.set_root(tree().root);
    window_.set_words(kWords);
    go_ = window_.findChild<QPushButton*>(QStringLiteral("search_go"));
    list_ = window_.findChild<QTreeView*>(QStringLiteral("search_results"));
  }

  // Go, then the rows drawn in the list; false when none was found.
  bool search() {
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&window_.job(), &SearchJob::finished, &loop, [&] {
      finished = true;
      loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    go_->click();
    // The window takes the outcome before this loop hears of it.
    if (!finished) loop.exec();
    if (!finished) return false;
    // The rows' paint, as the window's next pass of the event loop makes it.
    list_->viewport()->repaint();
    return list_->model()->rowCount() > 0;
  }

  const QList<SearchHit>& hits() const { return window_.hits(); }

 private:
  QTemporaryDir settings_;
  SearchAllWindow window_;
  QPushButton* go_ = nullptr;
  QTreeView* list_ = nullptr;
};

void BM_SearchWindow_First(benchmark::State& state) {
  WindowSearch window;
  for (auto _ : state) {
    state.PauseTiming();
    remove_index(tree().index);
    state.ResumeTiming();
    if (!window.search()) state.SkipWithError("nothing found");
  }
}
BENCHMARK(BM_SearchWindow_First)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(with_spread);

void BM_SearchWindow_Repeat(benchmark::State& state) {
  WindowSearch window;
  window.search();
  for (auto _ : state)
    if (!window.search()) state.SkipWithError("nothing found");
}
BENCHMARK(BM_SearchWindow_Repeat)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(with_spread);

void BM_SearchWindow_AfterChange(benchmark::State& state) {
  WindowSearch window;
  window.search();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const OneChange change = change_one_gil(++round);
    state.ResumeTiming();
    window.search();
    state.PauseTiming();
    if (!change_found(change, window.hits())) state.SkipWithError("the change was not found");
    undo_change(change);
    window.search();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SearchWindow_AfterChange)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(with_spread);

// ripgrep, fixed strings ignoring case, over the same DIR.GIL files.
void run_ripgrep(benchmark::State& state) {
  SearchTree& t = tree();
  const QString rg = QStandardPaths::findExecutable(QStringLiteral("rg"));
  if (rg.isEmpty()) {
    state.SkipWithError("rg is missing: scripts/install-deps installs ripgrep");
    return;
  }
  const QStringList arguments{QStringLiteral("-i"), QStringLiteral("-F"), QStringLiteral("--no-ignore"),
                              QStringLiteral("-g"), QStringLiteral("DIR.GIL"), QStringLiteral("--"),
                              kWords, t.root};
  for (auto _ : state) {
    QProcess p;
    p.start(rg, arguments);
    p.waitForFinished(-1);
    if (p.exitCode() != 0) state.SkipWithError("rg found nothing");
    benchmark::DoNotOptimize(p.readAllStandardOutput());
  }
}
void BM_SearchAll_Ripgrep(benchmark::State& state) { run_ripgrep(state); }
BENCHMARK(BM_SearchAll_Ripgrep)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(with_spread);

// The built program's search, as a script runs it: a process of its own,
// with an index and settings of its own, searched once before to make the
// index.
void BM_SearchCommand_Repeat(benchmark::State& state) {
  SearchTree& t = tree();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CACHE_HOME"), t.dir.filePath(QStringLiteral("command-cache")));
  const QStringList arguments{QStringLiteral("--settings-dir"), t.dir.filePath(QStringLiteral("command-settings")),
                              QStringLiteral("--search"), kWords, QStringLiteral("--root"), t.root};
  QDir().mkpath(arguments[1]);
  const auto run = [&] {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VANDREL_EXE), arguments);
    p.waitForFinished(-1);
    benchmark::DoNotOptimize(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  };
  if (!run()) state.SkipWithError("vandrel --search found nothing");
  for (auto _ : state)
    if (!run()) state.SkipWithError("vandrel --search found nothing");
}
BENCHMARK(BM_SearchCommand_Repeat)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(with_spread);
// The reference, timed right after it.
void BM_SearchCommand_Ripgrep(benchmark::State& state) { run_ripgrep(state); }
BENCHMARK(BM_SearchCommand_Ripgrep)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(with_spread);

}  // namespace

}  // namespace vandrel::bench
