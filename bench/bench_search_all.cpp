// Search All Directories over a tree of 5000 directories with 20
// descriptions each (BENCH_SEARCH_DIRS makes it smaller), against ripgrep
// going through the same DIR.GIL files ignoring case, timed in the same run:
// the first search (no index yet), a repeat, and a search after one DIR.GIL
// changed. The first search also reports the index's size against the
// DIR.GIL files' (counter index_to_gil).

#include "bench_fixtures.h"
#include "core/search/search_all.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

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

void BM_SearchAll_AfterChange(benchmark::State& state) {
  SearchTree& t = tree();
  search_tree(state);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A new description in one directory, which the search must find.
    const QByteArray mark = "LIGHTHOUSE keeper " + QByteArray::number(++round);
    QFile file(t.changed_gil);
    file.open(QIODevice::ReadWrite);
    QByteArray text = file.readAll();
    text.replace("@END,0\r\n", "@IMG_CHANGE.JPG\r\n" + mark + "\r\n@END,0\r\n");
    QFile(QFileInfo(t.changed_gil).absolutePath() + QStringLiteral("/IMG_CHANGE.JPG")).open(QIODevice::WriteOnly);
    file.seek(0);
    file.write(text);
    file.resize(text.size());
    file.close();
    state.ResumeTiming();
    const SearchOutcome outcome = search_tree(state);
    state.PauseTiming();
    bool found = false;
    for (const SearchHit& hit : outcome.hits) found = found || hit.line.contains(QString::fromLatin1(mark));
    if (!found) state.SkipWithError("the change was not found");
    // Back as it was, and the index with it.
    text.replace("@IMG_CHANGE.JPG\r\n" + mark + "\r\n", "");
    QFile::remove(QFileInfo(t.changed_gil).absolutePath() + QStringLiteral("/IMG_CHANGE.JPG"));
    QFile back(t.changed_gil);
    back.open(QIODevice::WriteOnly | QIODevice::Truncate);
    back.write(text);
    back.close();
    search_tree(state);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SearchAll_AfterChange)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(with_spread);

// ripgrep, fixed strings ignoring case, over the same DIR.GIL files.
void BM_SearchAll_Ripgrep(benchmark::State& state) {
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
BENCHMARK(BM_SearchAll_Ripgrep)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(with_spread);

}  // namespace

}  // namespace vandrel::bench
