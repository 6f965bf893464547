// The search index as found in the cache: any bytes, a damaged copy of a
// real index, or one of another program.
//
// The input is the index file's bytes. A search through a small tree with
// that file as its index never fails for the file's sake (a damaged or
// foreign file is made anew), nor does the next one. The hits are not
// checked: what a record whose stamps match says is believed, and SQLite
// does not see every damage (a table and its index of paths that disagree
// read without complaint), so a damaged file can hide or repeat hits until
// its directories change.
//
// The tree lies at a fixed place, so that the records of a seed made from
// it (fuzz/corpus/fuzz_search_index/) name its directories and the
// fuzzer's changes reach the texts and stamps it reads. A seed is the
// index an empty input leaves: run the target with -runs=1 and no corpus,
// then copy /tmp/vandrel-fuzz-search-index/index/search-index.sqlite.

#include "core/search/search_all.h"
#include "fuzz_support.h"

using namespace vandrel;
using namespace vandrel::fuzzing;

namespace {

const QString kPlace = QStringLiteral("/tmp/vandrel-fuzz-search-index");

QString root() { return kPlace + QStringLiteral("/tree"); }
QString index_path() { return kPlace + QStringLiteral("/index/search-index.sqlite"); }

void make_tree() {
  const struct {
    const char* dir;
    const char* pictures[3];
    const char* gil;
  } dirs[] = {
      {"trip", {"beach.jpg", "hill.gif", nullptr},
       "@BEACH.JPG\r\nA sunset by the sea\r\n@HILL.GIF\r\nfog\r\n@END,0\r\n"},
      {"trip/day two", {"a.bmp", "b.png", nullptr},
       "@A.BMP\r\nfirst line\r\nthe sea again\r\n@B.PNG\r\nStra\xc3\x9f" "e am Meer\r\n@END,0\r\n"},
      {"old", {"c.jpg", nullptr, nullptr}, nullptr},
  };
  for (const auto& d : dirs) {
    const QString dir = root() + u'/' + QLatin1String(d.dir);
    QDir().mkpath(dir);
    for (const char* picture : d.pictures)
      if (picture) write_file(dir + u'/' + QLatin1String(picture), QByteArray());
    if (d.gil) write_file(dir + QStringLiteral("/DIR.GIL"), d.gil);
  }
  write_file(root() + QStringLiteral("/old/c.jpg.xmp"),
             "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF"
             " xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description"
             " rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:description>"
             "<rdf:Alt><rdf:li xml:lang=\"x-default\">sea shells</rdf:li></rdf:Alt>"
             "</dc:description></rdf:Description></rdf:RDF></x:xmpmeta>");
}

void remove_index() {
  for (const char* tail : {"", "-journal", "-wal", "-shm"})
    QFile::remove(index_path() + QLatin1String(tail));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  start(argc, argv);
  make_tree();
  QDir().mkpath(kPlace + QStringLiteral("/index"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  remove_index();
  if (size > 0) write_file(index_path(), input(data, size));
  // Half the inputs search with the sidecars' descriptions too.
  const bool shared = size % 2 == 1;
  const SearchRequest request{root(), QStringLiteral("SEA"), index_path(), shared};

  const SearchOutcome first = search_all_directories(request);
  check(first.status == SearchStatus::Found || first.status == SearchStatus::NothingFound,
        "a search is not stopped by its index");
  const SearchOutcome again = search_all_directories(request);
  check(again.status == SearchStatus::Found || again.status == SearchStatus::NothingFound,
        "the next search takes up the index left behind");
  return 0;
}
