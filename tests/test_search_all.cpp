// Search All Directories: the walk with its change checks, the index, the
// designed piece rule across a tree, and the job that runs it off the GUI
// thread.

#include "core/catalogue/catalogue.h"
#include "core/catalogue/description_search.h"
#include "core/catalogue/directory_loader.h"
#include "core/catalogue/description_file.h"
#include "core/search/gil_text.h"
#include "core/search/search_all.h"
#include "core/search/search_job.h"
#include "core/search/search_match.h"
#include "support/test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vandrel;
using namespace vandrel::testing;

namespace {

// A picture directory: empty picture files and a DIR.GIL of the given text.
void make_directory(const QString& dir, const QStringList& pictures, const QByteArray& gil) {
  QDir().mkpath(dir);
  for (const QString& name : pictures) write_bytes(dir + u'/' + name, QByteArray());
  if (!gil.isNull()) write_bytes(dir + QStringLiteral("/DIR.GIL"), gil);
}

// "directory relative to the root/picture: line" for each hit.
QStringList hits_of(const SearchOutcome& outcome, const QString& root) {
  QStringList out;
  for (const SearchHit& hit : outcome.hits)
    out.append(QDir(root).relativeFilePath(hit.directory + u'/' + hit.picture) + QStringLiteral(": ") +
               hit.line);
  return out;
}

// A DIR.GIL changed within the same second keeps its size here: the stamp
// must still tell.
void touch_later(const QString& path) {
  struct stat st;
  ::stat(QFile::encodeName(path).constData(), &st);
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  times[1].tv_sec += 5;
  ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// A sidecar as another program writes it: XMP with an x-default dc:description.
void write_sidecar(const QString& path, const QByteArray& text) {
  write_bytes(path, "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF"
                    " xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                    "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                    "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
                        text +
                        "</rdf:li></rdf:Alt></dc:description></rdf:Description></rdf:RDF></x:xmpmeta>");
}

}  // namespace

class TestSearchAll : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir tmp_;
  QString root_;
  QString index_;

  SearchOutcome search(const QString& words, const QString& root = QString()) {
    return search_all_directories({root.isEmpty() ? root_ : root, words, index_});
  }

 private slots:
  void init() {
    root_ = tmp_.path() + QStringLiteral("/tree-") + QString::number(QRandomGenerator::global()->generate());
    index_ = root_ + QStringLiteral("-cache/vandrel/search-index.sqlite");
    QDir().mkpath(root_);
  }

  void finds_across_directories_with_the_line_that_matches() {
    make_directory(root_ + QStringLiteral("/trip"), {QStringLiteral("beach.jpg"), QStringLiteral("Hill.GIF")},
                   "@BEACH.JPG\r\nA Sunset on the beach\r\n@HILL.GIF\r\nFog\r\n@0\r\nThis will be deleted.\r\n@END,0\r\n");
    make_directory(root_ + QStringLiteral("/old/1999"), {QStringLiteral("a.bmp"), QStringLiteral("b.jpg")},
                   "@A.BMP\r\nFirst line\r\nthe sunset over the harbour\r\nlast line\r\n"
                   "@GONE.JPG\r\nsunset of a picture no longer there\r\n@END,0\r\n");
    // A picture without a block is not described: it is not found by the default text.
    const SearchOutcome found = search(QStringLiteral("sunset"));
    QCOMPARE(found.status, SearchStatus::Found);
    QCOMPARE(hits_of(found, root_),
             QStringList({QStringLiteral("old/1999/a.bmp: the sunset over the harbour"),
                          QStringLiteral("trip/beach.jpg: A Sunset on the beach")}));
    QCOMPARE(found.directories, 4);
    QCOMPARE(search(QStringLiteral("This will be deleted")).status, SearchStatus::NothingFound);
    QCOMPARE(search(QStringLiteral("Enter Description")).status, SearchStatus::NothingFound);
    QCOMPARE(search(QStringLiteral("no longer there")).status, SearchStatus::NothingFound);
    // Empty words match every description, as the designed search's do.
    QCOMPARE(search(QString()).hits.size(), 3);
  }

  // The same words find the same descriptions as the designed search in
  // each directory.
  void piece_rule_is_the_designed_one_data() {
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("found");
    QTest::newRow("case") << QByteArray("SUNSET at sea") << QStringLiteral("sunSet") << true;
    QTest::newRow("sharp s itself") << QByteArray("Stra\xc3\x9f" "e") << QStringLiteral("STRAßE") << true;
    QTest::newRow("sharp s is not SS") << QByteArray("Stra\xc3\x9f" "e") << QStringLiteral("STRASSE") << false;
    QTest::newRow("SS is not sharp s") << QByteArray("STRASSE") << QStringLiteral("straße") << false;
    QTest::newRow("accented letters") << QByteArray("caf\xc3\xa9 \xc3\xa0 Paris") << QStringLiteral("CAFÉ À") << true;
    QTest::newRow("not trimmed") << QByteArray("sunset") << QStringLiteral(" sunset") << false;
    QTest::newRow("across a line break") << QByteArray("red\r\nsky") << QStringLiteral("red\nsky") << true;
    QTest::newRow("Windows-1252 file") << QByteArray("M\xfcnchen") << QStringLiteral("MÜNCHEN") << true;
    QTest::newRow("longer than the text") << QByteArray("sea") << QStringLiteral("seaside") << false;
    QTest::newRow("not a pattern") << QByteArray("a.c") << QStringLiteral("a?c") << false;
  }
  void piece_rule_is_the_designed_one() {
    QFETCH(QByteArray, description);
    QFETCH(QString, words);
    QFETCH(bool, found);
    const QString dir = root_ + QStringLiteral("/d");
    make_directory(dir, {QStringLiteral("x.jpg")}, "@X.JPG\r\n" + description + "\r\n@END,0\r\n");
    // Read from disk, then from the index.
    QCOMPARE(search(words).status == SearchStatus::Found, found);
    QCOMPARE(search(words).status == SearchStatus::Found, found);
    Catalogue catalogue;
    catalogue.set_dir_text(dir);
    fill_catalogue(catalogue);
    QCOMPARE(search_descriptions(catalogue, words) != 0, found);
  }

  // The byte search compares sixteen starts at a time: the words must be
  // found at every place, near the ends of the text and of each block, and
  // a place where only their first and last bytes stand is no hit.
  void byte_search_finds_the_words_wherever_they_stand_data() {
    QTest::addColumn<QByteArray>("words");  // upper-cased, as the search has them
    QTest::addColumn<QByteArray>("as_written");
    QTest::newRow("one letter") << QByteArray("K") << QByteArray("k");
    QTest::newRow("two letters") << QByteArray("OK") << QByteArray("oK");
    QTest::newRow("a block long") << QByteArray("SIXTEEN LETTERS!") << QByteArray("Sixteen letters!");
    QTest::newRow("longer than a block") << QByteArray("THE OLD LIGHTHOUSE KEEPER") << QByteArray("the Old lighthouse keeper");
    QTest::newRow("not letters at the ends") << QByteArray("[1999]") << QByteArray("[1999]");
    QTest::newRow("upper-cased UTF-8") << QByteArray("CAF\xc3\x89") << QByteArray("CAF\xc3\x89");
  }
  void byte_search_finds_the_words_wherever_they_stand() {
    QFETCH(QByteArray, words);
    QFETCH(QByteArray, as_written);
    // A near miss: the first and last bytes of the words with others between.
    QByteArray decoy = as_written;
    if (decoy.size() > 2) decoy[1] = '#';
    for (int length = int(words.size()); length < words.size() + 40; ++length) {
      for (int at = 0; at + words.size() <= length; ++at) {
        QByteArray text(length, 'x');
        text.replace(at, as_written.size(), as_written);
        const char* found = find_without_case(text, words);
        QVERIFY2(found && found - text.constData() == at, qPrintable(QStringLiteral("at %1 of %2").arg(at).arg(length)));
        if (decoy != as_written) {
          text.replace(at, decoy.size(), decoy);
          QVERIFY2(!find_without_case(text, words), qPrintable(QStringLiteral("decoy at %1 of %2").arg(at).arg(length)));
        }
      }
    }
    // Bytes that differ only in the case bit but are not letters are no match.
    QVERIFY(!find_without_case(QByteArray("{"), QByteArray("[")));
    QVERIFY(!find_without_case(QByteArray("@"), QByteArray("`")));
    QVERIFY(!find_without_case(QByteArray("short"), QByteArray("SHORTER")));
  }

  // The line shown for a hit is found in the bytes of an ASCII description
  // and in the decoded text of any other: both find the line the designed
  // rule finds.
  void the_line_shown_is_the_one_the_words_begin_in_data() {
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<QString>("words");
    QTest::newRow("first line") << QByteArray("the Lighthouse\nsecond") << QStringLiteral("lighthouse");
    QTest::newRow("a later line") << QByteArray("first\nold LIGHThouse here\nthird") << QStringLiteral("lighthouse");
    QTest::newRow("at a line's start") << QByteArray("a\nlighthouse") << QStringLiteral("LightHouse");
    QTest::newRow("over two lines") << QByteArray("a\nlight\nhouse") << QStringLiteral("light\nhouse");
    QTest::newRow("not there") << QByteArray("a\nlight house") << QStringLiteral("lighthouse");
    QTest::newRow("no words") << QByteArray("first\nsecond") << QString();
    QTest::newRow("no words, no text") << QByteArray() << QString();
    QTest::newRow("a text not ASCII") << QByteArray("caf\xc3\xa9\nStra\xc3\x9f" "e") << QStringLiteral("STRASSE");
    QTest::newRow("words not ASCII") << QByteArray("x\nstra\xc3\x9f" "e") << QStringLiteral("Stra\u00dfe");
  }
  void the_line_shown_is_the_one_the_words_begin_in() {
    QFETCH(QByteArray, description);
    QFETCH(QString, words);
    const SearchWords prepared(words);
    QCOMPARE(matching_line(QByteArrayView(description), prepared),
             matching_line(QString::fromUtf8(description), prepared));
  }

  // With sharing on, a picture DIR.GIL does not describe takes its
  // sidecar's description, as the open directory would; a change to a
  // sidecar is found without the directory changing.
  void sidecar_descriptions_count_when_shared() {
    const QString dir = root_ + QStringLiteral("/shared");
    make_directory(dir, {QStringLiteral("p.jpg"), QStringLiteral("q.jpg"), QStringLiteral("r.jpg")},
                   "@Q.JPG\r\nour own words\r\n@R.JPG\r\nEnter Description Here\r\n@END,0\r\n");
    write_sidecar(dir + QStringLiteral("/p.jpg.xmp"), "harbour at dawn\nsecond line");
    write_sidecar(dir + QStringLiteral("/q.jpg.xmp"), "harbour, but DIR.GIL says otherwise");
    write_sidecar(dir + QStringLiteral("/r.xmp"), "harbour at noon");
    const auto search_shared = [this](bool shared) {
      return search_all_directories({root_, QStringLiteral("HARBOUR"), index_, shared});
    };
    QCOMPARE(search_shared(false).status, SearchStatus::NothingFound);
    const QStringList both{QStringLiteral("shared/p.jpg: harbour at dawn"),
                           QStringLiteral("shared/r.jpg: harbour at noon")};
    QCOMPARE(hits_of(search_shared(true), root_), both);
    QCOMPARE(hits_of(search_shared(true), root_), both);  // from the index

    // Rewritten in place: the directory's own stamp does not change.
    write_sidecar(dir + QStringLiteral("/p.jpg.xmp"), "a lighthouse");
    touch_later(dir + QStringLiteral("/p.jpg.xmp"));
    QCOMPARE(hits_of(search_shared(true), root_), QStringList{both[1]});
    // The index made the other way is not taken as it stands.
    QCOMPARE(search_shared(false).status, SearchStatus::NothingFound);
  }

  // Names alike ignoring case are one picture to DIR.GIL: one hit however
  // many of them are listed, as read and as indexed.
  void names_alike_ignoring_case_are_one_picture() {
    make_directory(root_ + QStringLiteral("/mixed"),
                   {QStringLiteral("p.jpg"), QStringLiteral("P.JPG"), QStringLiteral("q.JPG")},
                   "@P.JPG\r\nsea\r\n@Q.JPG\r\nsea too\r\n@END,0\r\n");
    make_directory(root_ + QStringLiteral("/upper"), {QStringLiteral("P.JPG"), QStringLiteral("Q.JPG")},
                   "@P.JPG\r\nsea\r\n@END,0\r\n");
    for (int pass = 0; pass < 2; ++pass) {
      QStringList hits = hits_of(search(QStringLiteral("sea")), root_);
      hits.replaceInStrings(QStringLiteral("mixed/p.jpg"), QStringLiteral("mixed/P.JPG"));
      QCOMPARE(hits, QStringList({QStringLiteral("mixed/P.JPG: sea"), QStringLiteral("mixed/q.JPG: sea too"),
                                  QStringLiteral("upper/P.JPG: sea")}));
    }
  }

  // The texts of the whole index are searched while its records load, and
  // those of a corner of it are looked up once the records say which:
  // either way from the index, and a change shows in both.
  void a_corner_of_the_index_is_searched_as_the_whole_is() {
    for (int d = 0; d < 10; ++d)
      make_directory(root_ + QStringLiteral("/d%1").arg(d), {QStringLiteral("p.jpg")},
                     "@P.JPG\r\nsea " + QByteArray::number(d) + "\r\n@END,0\r\n");
    QCOMPARE(search(QStringLiteral("sea")).hits.size(), 10);
    const QString corner = root_ + QStringLiteral("/d3");
    const SearchOutcome part = search(QStringLiteral("sea"), corner);
    QCOMPARE(hits_of(part, root_), QStringList{QStringLiteral("d3/p.jpg: sea 3")});
    QCOMPARE(part.reread, 0);
    const SearchOutcome whole = search(QStringLiteral("sea 7"));
    QCOMPARE(hits_of(whole, root_), QStringList{QStringLiteral("d7/p.jpg: sea 7")});
    QCOMPARE(whole.reread, 0);

    const QString gil = corner + QStringLiteral("/DIR.GIL");
    write_bytes(gil, "@P.JPG\r\nsky 3\r\n@END,0\r\n");
    touch_later(gil);
    QCOMPARE(hits_of(search(QStringLiteral("sky"), corner), root_), QStringList{QStringLiteral("d3/p.jpg: sky 3")});
    QCOMPARE(search(QStringLiteral("sea")).hits.size(), 9);
    QCOMPARE(hits_of(search(QStringLiteral("sky")), root_), QStringList{QStringLiteral("d3/p.jpg: sky 3")});
  }

  void changes_on_disk_are_found_by_the_next_search() {
    make_directory(root_ + QStringLiteral("/a"), {QStringLiteral("p.jpg")}, "@P.JPG\r\nold text\r\n@END,0\r\n");
    make_directory(root_ + QStringLiteral("/b/c"), {QStringLiteral("q.jpg")}, "@Q.JPG\r\nold text\r\n@END,0\r\n");
    QCOMPARE(search(QStringLiteral("old")).hits.size(), 2);
    const SearchOutcome again = search(QStringLiteral("old"));
    QCOMPARE(again.hits.size(), 2);
    QCOMPARE(again.reread, 0);

    // An added directory deep in an unchanged tree.
    make_directory(root_ + QStringLiteral("/b/c/new"), {QStringLiteral("n.gif")}, "@N.GIF\r\nold news\r\n@END,0\r\n");
    QCOMPARE(hits_of(search(QStringLiteral("news")), root_), QStringList{QStringLiteral("b/c/new/n.gif: old news")});

    // An edited DIR.GIL of the same size, in an unchanged directory.
    const QString gil = root_ + QStringLiteral("/a/DIR.GIL");
    write_bytes(gil, "@P.JPG\r\nnew text\r\n@END,0\r\n");
    touch_later(gil);
    const SearchOutcome edited = search(QStringLiteral("text"));
    QCOMPARE(hits_of(edited, root_), QStringList({QStringLiteral("a/p.jpg: new text"),
                                                  QStringLiteral("b/c/q.jpg: old text")}));
    QCOMPARE(edited.reread, 1);

    // A removed directory.
    QVERIFY(QDir(root_ + QStringLiteral("/b")).removeRecursively());
    QCOMPARE(hits_of(search(QStringLiteral("text")), root_), QStringList{QStringLiteral("a/p.jpg: new text")});
    // A removed picture.
    QFile::remove(root_ + QStringLiteral("/a/p.jpg"));
    QCOMPARE(search(QStringLiteral("text")).status, SearchStatus::NothingFound);
  }

  void a_damaged_or_foreign_index_is_made_anew_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("garbage") << QStringLiteral("garbage");
    QTest::newRow("another program's database") << QStringLiteral("foreign");
    QTest::newRow("another version") << QStringLiteral("version");
    QTest::newRow("damaged pages") << QStringLiteral("pages");
    QTest::newRow("cut short") << QStringLiteral("cut");
  }
  void a_damaged_or_foreign_index_is_made_anew() {
    QFETCH(QString, damage);
    make_directory(root_ + QStringLiteral("/a"), {QStringLiteral("p.jpg")}, "@P.JPG\r\nfind me\r\n@END,0\r\n");
    for (int k = 0; k < 40; ++k)
      make_directory(root_ + QStringLiteral("/many/%1").arg(k), {QStringLiteral("p.jpg")},
                     "@P.JPG\r\n" + QByteArray(3000, 'x') + "\r\n@END,0\r\n");
    QCOMPARE(search(QStringLiteral("find me")).hits.size(), 1);
    if (damage == u"garbage") {
      QFile::remove(index_ + QStringLiteral("-wal"));
      QVERIFY(write_bytes(index_, QByteArray(10000, 'G')));
    } else if (damage == u"foreign" || damage == u"version") {
      QFile::remove(index_);
      QFile::remove(index_ + QStringLiteral("-wal"));
      QFile::remove(index_ + QStringLiteral("-shm"));
      sqlite3* db = nullptr;
      QCOMPARE(sqlite3_open(QFile::encodeName(index_).constData(), &db), SQLITE_OK);
      const char* sql = damage == u"foreign"
                            ? "CREATE TABLE dirs(x); INSERT INTO dirs VALUES(1);"
                            : "CREATE TABLE dirs(id INTEGER PRIMARY KEY, path BLOB);"
                              "PRAGMA application_id=1447318321; PRAGMA user_version=99;";
      QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    } else {
      // Written into the main file first, so that damage there is seen.
      sqlite3* db = nullptr;
      QCOMPARE(sqlite3_open(QFile::encodeName(index_).constData(), &db), SQLITE_OK);
      QCOMPARE(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
      QByteArray bytes = read_bytes(index_);
      QVERIFY(bytes.size() > 8 * 4096);
      if (damage == u"pages") {
        for (qsizetype i = 4096; i < bytes.size(); i += 4096) bytes.replace(i, 64, QByteArray(64, '\xA5'));
      } else {
        bytes.truncate(bytes.size() / 3);
      }
      QVERIFY(write_bytes(index_, bytes));
    }
    const SearchOutcome found = search(QStringLiteral("find me"));
    QCOMPARE(found.status, SearchStatus::Found);
    QCOMPARE(hits_of(found, root_), QStringList{QStringLiteral("a/p.jpg: find me")});
    QCOMPARE(search(QStringLiteral("find me")).reread, 0);
  }

  // Another search holds the index (as a search does while it writes its
  // changes): this one waits, then searches without it, and neither the
  // file nor the other's use of it is touched.
  void a_busy_index_is_left_to_its_user() {
    make_directory(root_ + QStringLiteral("/a"), {QStringLiteral("p.jpg")}, "@P.JPG\r\nsea\r\n@END,0\r\n");
    QCOMPARE(search(QStringLiteral("sea")).hits.size(), 1);
    const QByteArray native = QFile::encodeName(index_);
    struct stat before;
    QCOMPARE(::stat(native.constData(), &before), 0);
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(native.constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE dirs SET dir_size=dir_size", nullptr, nullptr, nullptr),
             SQLITE_OK);
    // A new directory: this search has something to write.
    make_directory(root_ + QStringLiteral("/b"), {QStringLiteral("q.jpg")}, "@Q.JPG\r\nsea\r\n@END,0\r\n");
    const SearchOutcome busy = search(QStringLiteral("sea"));
    struct stat after;
    QCOMPARE(::stat(native.constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    const QStringList both{QStringLiteral("a/p.jpg: sea"), QStringLiteral("b/q.jpg: sea")};
    QCOMPARE(hits_of(busy, root_), both);
    QVERIFY(!busy.index_error.isEmpty());

    const SearchOutcome next = search(QStringLiteral("sea"));
    QCOMPARE(hits_of(next, root_), both);
    QVERIFY2(next.index_error.isEmpty(), qPrintable(next.index_error));
    QCOMPARE(next.reread, 2);  // the root and b, which the busy search could not record
  }

  // The index is only a cache: one that cannot be written costs time, not
  // hits, and the outcome says why once.
  void an_index_that_cannot_be_kept_costs_no_hit_data() {
    QTest::addColumn<QString>("cache");
    QTest::newRow("cannot be made") << QStringLiteral("unmade");
    QTest::newRow("read-only") << QStringLiteral("read-only");
    QTest::newRow("full") << QStringLiteral("full");
  }
  void an_index_that_cannot_be_kept_costs_no_hit() {
    QFETCH(QString, cache);
    make_directory(root_ + QStringLiteral("/a"), {QStringLiteral("p.jpg")}, "@P.JPG\r\nsea\r\n@END,0\r\n");
    QCOMPARE(search(QStringLiteral("sea")).hits.size(), 1);
    // A change, to be written.
    make_directory(root_ + QStringLiteral("/b"), {QStringLiteral("q.jpg")},
                   "@Q.JPG\r\nsea\r\n" + QByteArray(300000, 'w') + "\r\n@END,0\r\n");
    const QString cache_dir = QFileInfo(index_).absolutePath();
    const QStringList both{QStringLiteral("a/p.jpg: sea"), QStringLiteral("b/q.jpg: sea")};
    SearchOutcome outcome;
    if (cache == u"unmade") {
      const QString kept = index_;
      index_ = root_ + QStringLiteral("-file/vandrel/search-index.sqlite");
      QVERIFY(write_bytes(root_ + QStringLiteral("-file"), "a file, not a directory"));
      outcome = search(QStringLiteral("sea"));
      index_ = kept;
    } else if (cache == u"read-only") {
      // As root, the guard searches as an ordinary user, who must reach the tree.
      ::chmod(QFile::encodeName(tmp_.path()).constData(), 0755);
      ReadOnlyDirectory read_only(cache_dir);
      outcome = search(QStringLiteral("sea"));
    } else {
      // The disk fills: no file may grow past the index's present size.
      struct rlimit old;
      ::getrlimit(RLIMIT_FSIZE, &old);
      const auto old_signal = std::signal(SIGXFSZ, SIG_IGN);
      struct rlimit full = old;
      full.rlim_cur = rlim_t(QFileInfo(index_).size());
      QCOMPARE(::setrlimit(RLIMIT_FSIZE, &full), 0);
      outcome = search(QStringLiteral("sea"));
      ::setrlimit(RLIMIT_FSIZE, &old);
      std::signal(SIGXFSZ, old_signal);
    }
    QCOMPARE(outcome.status, SearchStatus::Found);
    QCOMPARE(hits_of(outcome, root_), both);
    QVERIFY(!outcome.index_error.isEmpty());
    // The index left as it was serves the next search.
    const SearchOutcome next = search(QStringLiteral("sea"));
    QCOMPARE(hits_of(next, root_), both);
    QVERIFY2(next.index_error.isEmpty(), qPrintable(next.index_error));
    QCOMPARE(search(QStringLiteral("sea")).reread, 0);
  }

  // Directories whose DIR.GIL is one file (links, hard links) share its
  // texts: the index holds them once, and each directory finds its own
  // pictures in them.
  void a_description_file_of_many_directories_is_kept_once_data() {
    QTest::addColumn<bool>("hard");
    QTest::newRow("links") << false;
    QTest::newRow("hard links") << true;
  }
  void a_description_file_of_many_directories_is_kept_once() {
    QFETCH(bool, hard);
    constexpr int kPictures = 1500, kDirectories = 8;
    QByteArray gil;
    for (int p = 0; p < kPictures; ++p)
      gil += "@P" + QByteArray::number(p) + ".JPG\r\n" + (p % 100 == 0 ? "the lighthouse " : "") +
             QByteArray(1000, 'a' + p % 26) + "\r\n";
    gil += "@END,0\r\n";
    const QString master = root_ + QStringLiteral("-master.gil");
    QVERIFY(write_bytes(master, gil));
    for (int d = 0; d < kDirectories; ++d) {
      const QString dir = root_ + QStringLiteral("/d%1").arg(d);
      // Each directory holds a different half of the pictures.
      QStringList pictures;
      for (int p = d % 2; p < kPictures; p += 2) pictures.append(QStringLiteral("p%1.jpg").arg(p));
      make_directory(dir, pictures, QByteArray());
      const QString link = dir + QStringLiteral("/DIR.GIL");
      QVERIFY(hard ? ::link(QFile::encodeName(master).constData(), QFile::encodeName(link).constData()) == 0
                   : QFile::link(master, link));
    }
    const SearchOutcome found = search(QStringLiteral("LIGHTHOUSE"));
    // p0, p100, ... are even: the directories of even number hold them.
    QCOMPARE(found.hits.size(), kDirectories / 2 * kPictures / 100);
    QCOMPARE(found.hits.first().picture, QStringLiteral("p0.jpg"));
    QCOMPARE(found.hits.first().line, QStringLiteral("the lighthouse ") + QString(1000, u'a'));
    const qint64 bytes = QFileInfo(index_).size();
    QVERIFY2(bytes <= 3 * gil.size(), qPrintable(QStringLiteral("%1 against %2").arg(bytes).arg(gil.size())));
    QCOMPARE(hits_of(search(QStringLiteral("LIGHTHOUSE")), root_), hits_of(found, root_));

    // Changed, the file is read again, and its old texts go.
    QByteArray changed = gil;
    changed.replace("the lighthouse", "the harbour wall");
    QVERIFY(write_bytes(master, changed));
    touch_later(master);
    QCOMPARE(search(QStringLiteral("LIGHTHOUSE")).status, SearchStatus::NothingFound);
    QCOMPARE(search(QStringLiteral("harbour wall")).hits.size(), found.hits.size());
    QVERIFY(QFileInfo(index_).size() <= 3 * gil.size());
  }

  // A large DIR.GIL is read in pieces of whole blocks, each decoded as the
  // whole file would be: what it describes is what the whole file says.
  void a_description_file_read_in_pieces_says_what_it_says_whole_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("CR LF") << QByteArray("@A.JPG\r\nfirst\r\nsecond\r\n@B.JPG\r\nthird\r\n@END,0\r\n");
    QTest::newRow("LF and a lone CR") << QByteArray("@A.JPG\nfirst\rsecond\n@B.JPG\rthird\r@C.JPG\nx\n");
    QTest::newRow("text before the first block") << QByteArray("notes\r\nmore notes\r\n@A.JPG\r\nfirst\r\n");
    QTest::newRow("a block longer than a piece") << QByteArray("@A.JPG\r\n" + QByteArray(300, 'x') + "\r\n@B.JPG\r\ny\r\n");
    QTest::newRow("not UTF-8 only in a later piece")
        << QByteArray("@A.JPG\r\ncaf\xc3\xa9 " + QByteArray(200, 'x') + "\r\n@B.JPG\r\nM\xfcnchen\r\n");
    QTest::newRow("UTF-8 throughout")
        << QByteArray("@A.JPG\r\ncaf\xc3\xa9 " + QByteArray(200, 'x') + "\r\n@B.JPG\r\nM\xc3\xbcnchen\r\n");
    QTest::newRow("an at sign inside a line") << QByteArray("@A.JPG\r\nmail me @ home\r\n @B.JPG\r\n");
  }
  void a_description_file_read_in_pieces_says_what_it_says_whole() {
    QFETCH(QByteArray, text);
    const QString path = root_ + QStringLiteral("/DIR.GIL");
    QVERIFY(write_bytes(path, text));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    QHash<QString, QString> pieced;
    int pieces = 0;
    const bool read = read_gil_pieces(fd, text.size(), [&](const QHash<QString, QString>& blocks, qint64) {
      ++pieces;
      for (auto it = blocks.constBegin(); it != blocks.constEnd(); ++it) {
        QVERIFY2(!pieced.contains(it.key()), qPrintable(it.key()));
        pieced.insert(it.key(), it.value());
      }
    }, 16);
    ::close(fd);
    QVERIFY(read);
    QCOMPARE(pieced, description_file::parse_text(decode_text(text)));
    QVERIFY(pieces > 1 || !text.contains("\n@"));
  }

  // A DIR.GIL its own directory alone reads is taken from its bytes when
  // it is plain ASCII: what the index keeps of it is what the general
  // reading (decoded, parsed, then kept) keeps, whichever way it is read.
  void a_description_file_read_with_its_directory_says_what_it_says_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("CR LF") << QByteArray("@A.JPG\r\nfirst\r\nsecond\r\n@B.GIF\r\nthird\r\n@END,0\r\n");
    QTest::newRow("LF, no end of the last line") << QByteArray("@A.JPG\nfirst\n@B.JPG\nlast");
    QTest::newRow("a lone CR") << QByteArray("@A.JPG\nfirst\rsecond\n@B.JPG\rthird\r@C.JPG\nx\n");
    QTest::newRow("text before the first block") << QByteArray("notes\r\n@x\r\n@A.JPG\r\nfirst\r\n");
    QTest::newRow("no block") << QByteArray("notes only\r\n");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blank, empty and default blocks")
        << QByteArray("@A.JPG\r\n \r\n\r\n@B.JPG\r\n@C.JPG\r\nEnter Description Here\r\n@D.JPG\r\nd\r\n");
    QTest::newRow("names not a picture's or not upper case")
        << QByteArray("@a.jpg\r\nlow\r\n@A.TXT\r\ntext\r\n@A.PNG\r\npng\r\n@END,0\r\n");
    QTest::newRow("two blocks of one name") << QByteArray("@A.JPG\r\none\r\n@B.JPG\r\nb\r\n@A.JPG\r\ntwo\r\n");
    QTest::newRow("a name line at the end") << QByteArray("@A.JPG\r\na\r\n@B.JPG");
    QTest::newRow("an at sign inside a line") << QByteArray("@A.JPG\r\nmail me @ home\r\n @B.JPG\r\n");
    QTest::newRow("a NUL") << QByteArray("@A.JPG\r\nnul \0 here\r\n", 20);
    QTest::newRow("not ASCII") << QByteArray("@A.JPG\r\ncaf\xc3\xa9\r\n@B.JPG\r\nM\xfcnchen\r\n");
    // Looked at eight bytes at a time: one odd byte far into a long line.
    for (int at : {37, 38, 40, 43, 44})
      QTest::newRow(qPrintable(QStringLiteral("one byte not ASCII at %1").arg(at)))
          << (QByteArray("@A.JPG\r\n") + QByteArray(at, 'x') + "\xe9" + QByteArray(20, 'y') + "\r\n");
    QTest::newRow("a lone CR far into a line")
        << (QByteArray("@A.JPG\r\n") + QByteArray(41, 'x') + "\r" + QByteArray(20, 'y') + "\r\n");
  }
  void a_description_file_read_with_its_directory_says_what_it_says() {
    QFETCH(QByteArray, text);
    QVERIFY(write_bytes(root_ + QStringLiteral("/DIR.GIL"), text));
    const int dir = ::open(QFile::encodeName(root_).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(dir >= 0);
    const std::shared_ptr<const ReadGil> read = read_own_gil(dir, "DIR.GIL");
    ::close(dir);
    QVERIFY(read);
    QByteArray keys;
    const GilPiece general =
        gil_piece_of(description_file::parse_text(decode_text(text)), text.size(), &keys);
    // The same entries, in any order.
    const auto entries = [](const GilPiece& piece) {
      QMap<QByteArray, QByteArray> out;
      const QList<QByteArray> names = piece.names.split('\0');
      const QList<QByteArray> texts = piece.descriptions.split('\0');
      const QList<QByteArray> upper = piece.upper.split('\0');
      for (qsizetype i = 0; i + 1 < names.size(); ++i)
        out.insert(names[i], texts.value(i) + '|' + upper.value(i));
      return out;
    };
    QCOMPARE(entries(read->piece), entries(general));
    QCOMPARE(read->piece.folded, general.folded);
    const auto sorted = [](const QByteArray& blob) {
      QList<QByteArray> list = blob.split('\0');
      std::sort(list.begin(), list.end());
      return list;
    };
    QCOMPARE(sorted(read->keys), sorted(keys));
  }

  void an_unreadable_directory_is_counted() {
    make_directory(root_ + QStringLiteral("/open"), {QStringLiteral("p.jpg")}, "@P.JPG\r\nsea\r\n@END,0\r\n");
    const QString closed = root_ + QStringLiteral("/closed");
    make_directory(closed, {QStringLiteral("p.jpg")}, "@P.JPG\r\nsea\r\n@END,0\r\n");
    // As root, permissions stop nobody: the search runs as an ordinary user.
    const bool as_root = ::geteuid() == 0;
    if (as_root) {
      ::chmod(QFile::encodeName(tmp_.path()).constData(), 0777);
      QDir up(tmp_.path());
      while (up.cdUp() && up.path() != QLatin1String("/")) open_for_others(up.path());
      for (const QString& d : {root_, root_ + QStringLiteral("/open")})
        ::chmod(QFile::encodeName(d).constData(), 0755);
      for (const QString& f : {root_ + QStringLiteral("/open/DIR.GIL"), root_ + QStringLiteral("/open/p.jpg")})
        open_for_others(f);
    }
    ::chmod(QFile::encodeName(closed).constData(), 0);
    if (as_root) QCOMPARE(::seteuid(65534), 0);
    const SearchOutcome outcome = search(QStringLiteral("sea"));
    const SearchOutcome again = search(QStringLiteral("sea"));
    if (as_root) QCOMPARE(::seteuid(0), 0);
    ::chmod(QFile::encodeName(closed).constData(), 0755);
    QCOMPARE(outcome.status, SearchStatus::Found);
    QCOMPARE(outcome.unreadable, 1);
    QCOMPARE(hits_of(outcome, root_), QStringList{QStringLiteral("open/p.jpg: sea")});
    // Still unreadable: counted again, not taken from the index.
    QCOMPARE(again.unreadable, 1);
    QCOMPARE(hits_of(again, root_), QStringList{QStringLiteral("open/p.jpg: sea")});
    // Readable again: read at the next search, its hits found.
    const SearchOutcome opened = search(QStringLiteral("sea"));
    QCOMPARE(opened.unreadable, 0);
    QCOMPARE(hits_of(opened, root_), QStringList({QStringLiteral("closed/p.jpg: sea"),
                                                  QStringLiteral("open/p.jpg: sea")}));
  }

  void links_are_followed_once_and_hidden_places_skipped() {
    make_directory(root_ + QStringLiteral("/a"), {QStringLiteral("p.jpg")}, "@P.JPG\r\nlooped\r\n@END,0\r\n");
    QVERIFY(QFile::link(root_, root_ + QStringLiteral("/a/up")));       // a loop to the root
    QVERIFY(QFile::link(QStringLiteral("."), root_ + QStringLiteral("/a/self")));
    QVERIFY(QFile::link(root_ + QStringLiteral("/a/up/a"), root_ + QStringLiteral("/elsewhere")));
    make_directory(root_ + QStringLiteral("/.hidden"), {QStringLiteral("p.jpg")}, "@P.JPG\r\nlooped\r\n@END,0\r\n");
    // The index's own directory, inside the tree searched.
    index_ = root_ + QStringLiteral("/cache/search-index.sqlite");
    make_directory(root_ + QStringLiteral("/cache"), {QStringLiteral("p.jpg")}, "@P.JPG\r\nlooped\r\n@END,0\r\n");
    const SearchOutcome outcome = search(QStringLiteral("looped"));
    QCOMPARE(outcome.hits.size(), 1);
    QCOMPARE(outcome.directories, 2);
    QCOMPARE(search(QStringLiteral("looped")).hits.size(), 1);
  }

  // Names that cannot be turned into a path again are passed over, as the
  // program passes them over when it opens a directory.
  void undecodable_names_are_passed_over() {
    make_directory(root_ + QStringLiteral("/a"), {QStringLiteral("ok.jpg")},
                   "@OK.JPG\r\nharbour\r\n@\xE9T\xE9.JPG\r\nharbour in summer\r\n@END,0\r\n");
    const QByteArray native = QFile::encodeName(root_);
    // Made byte by byte: Qt would make the bytes valid text.
    ::close(::open((native + "/a/\xE9t\xE9.jpg").constData(), O_WRONLY | O_CREAT, 0644));
    QCOMPARE(::mkdir((native + "/b\xFF").constData(), 0755), 0);
    const int fd = ::open((native + "/b\xFF/DIR.GIL").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QVERIFY(::write(fd, "@X.JPG\r\nharbour\r\n", 17) == 17);
    ::close(fd);
    ::close(::open((native + "/b\xFF/x.jpg").constData(), O_WRONLY | O_CREAT, 0644));
    const SearchOutcome outcome = search(QStringLiteral("harbour"));
    QCOMPARE(hits_of(outcome, root_), QStringList{QStringLiteral("a/ok.jpg: harbour")});
  }

  void a_root_that_is_not_a_directory_is_told() {
    QCOMPARE(search(QStringLiteral("x"), root_ + QStringLiteral("/nowhere")).status, SearchStatus::NoSuchRoot);
    write_bytes(root_ + QStringLiteral("/file"), "x");
    QCOMPARE(search(QStringLiteral("x"), root_ + QStringLiteral("/file")).status,
             SearchStatus::RootNotDirectory);
    QCOMPARE(search(QStringLiteral("x"), root_ + QStringLiteral("/file/below")).status,
             SearchStatus::NoSuchRoot);
  }

  // A search stopped part way has written the directories it read: the
  // next one must still list those whose subdirectories it did not reach.
  void a_search_stopped_part_way_leaves_nothing_stale() {
    for (int k = 0; k < 200; ++k)
      make_directory(root_ + QStringLiteral("/d%1/sub").arg(k), {QStringLiteral("p.jpg")},
                     "@P.JPG\r\nwave\r\n@END,0\r\n");
    std::atomic<bool> cancelled{false};
    const SearchOutcome stopped = search_all_directories(
        {root_, QStringLiteral("wave"), index_}, &cancelled, [&](int done, int) {
          if (done >= 64) cancelled = true;
        });
    QCOMPARE(stopped.status, SearchStatus::Cancelled);
    const SearchOutcome next = search(QStringLiteral("wave"));
    QCOMPARE(next.hits.size(), 200);
    QCOMPARE(next.directories, 401);
  }

  void cancel_stops_and_a_new_search_replaces_a_running_one() {
    for (int k = 0; k < 200; ++k)
      make_directory(root_ + QStringLiteral("/d%1").arg(k), {QStringLiteral("p.jpg")}, "@P.JPG\r\nwave\r\n@END,0\r\n");
    std::atomic<bool> cancelled{true};
    QCOMPARE(search_all_directories({root_, QStringLiteral("wave"), index_}, &cancelled).status,
             SearchStatus::Cancelled);

    SearchJob job(index_);
    QSignalSpy finished(&job, &SearchJob::finished);
    job.start(root_, QStringLiteral("wave"));
    QVERIFY(job.running());
    job.cancel();
    QVERIFY(!job.running());
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).value<SearchOutcome>().status, SearchStatus::Cancelled);
    job.start(root_, QStringLiteral("nothing like it"));
    job.start(root_, QStringLiteral("wave"));
    QVERIFY(finished.wait(20000));
    job.wait_for_idle();
    QCoreApplication::processEvents();
    QCOMPARE(finished.size(), 2);
    const SearchOutcome last = finished.at(1).at(0).value<SearchOutcome>();
    QCOMPARE(last.status, SearchStatus::Found);
    QCOMPARE(last.hits.size(), 200);
  }

};

QTEST_GUILESS_MAIN(TestSearchAll)
#include "test_search_all.moc"
