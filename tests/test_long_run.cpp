// A long session of mixed core operations on one directory: descriptions
// typed and saved, the directory opened again, list adds, saves and loads,
// searches and exports. After every save each description typed must be in
// DIR.GIL and read back equal, and memory must not keep growing.

#include "core/catalogue/catalogue.h"
#include "core/catalogue/description_file.h"
#include "core/catalogue/description_search.h"
#include "core/catalogue/directory_loader.h"
#include "core/catalogue/save_and_delete.h"
#include "core/export/html_page.h"
#include "core/export/text_listing.h"
#include "core/lists/image_list.h"
#include "core/lists/list_file.h"
#include "support/outcome_string.h"
#include "support/picture_fixtures.h"
#include "support/process_memory.h"
#include "support/sanitizer.h"
#include "support/test_files.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <random>

using namespace vandrel;
using namespace vandrel::fixtures;
using namespace vandrel::testing;

namespace {

constexpr int kOperations = 4000;

// The description as DIR.GIL gives it back: lines that begin with "@" get
// the writer's blank, a lone carriage return is a line break, and a text of
// nothing but blanks and line breaks is the default.
QString as_read_back(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  static const QRegularExpression name_like(QStringLiteral("^@"),
                                            QRegularExpression::MultilineOption);
  text.replace(name_like, QStringLiteral(" @"));
  const bool blank = std::all_of(text.begin(), text.end(),
                                 [](QChar c) { return c == u' ' || c == u'\n'; });
  return blank ? Catalogue::kDefaultDescription : text;
}

class Session {
 public:
  Session() : random_(20240613) {}

  QString typed_text() {
    static const QStringList pieces = {
        "sunset", "at the beach,", "\"quoted\"", "\u00e6r\u00f8", "\u65e5\u672c", "<b>",
        "&amp;", "\n", "\r\n", "@not a name", "  ", "1997", "", ";", "\\", "\t"};
    QString text;
    const int n = int(random_() % 12);
    for (int i = 0; i < n; ++i) {
      if (!text.isEmpty()) text += u' ';
      text += pieces[int(random_() % pieces.size())];
    }
    return text;
  }
  int pick(int n) { return 1 + int(random_() % unsigned(n)); }
  unsigned roll() { return random_() % 100; }


 private:
  std::mt19937 random_;
};

}  // namespace

class TestLongRun : public QObject {
  Q_OBJECT

 private slots:
  void mixed_operations_keep_every_description();
};

void TestLongRun::mixed_operations_keep_every_description() {
  // In memory where the system has it: the run is about the program, not
  // about waiting for the disk to sync each save.
  QTemporaryDir tmp(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                        ? QStringLiteral("/dev/shm/test_long_run-XXXXXX")
                        : QString());
  QVERIFY(tmp.isValid());
  const QString dir = tmp.filePath(QStringLiteral("pictures"));
  QVERIFY(QDir().mkpath(dir));
  const QStringList names = {"harbour.jpg", "Boat.bmp", "lanterns.gif", "with blank.jpg",
                             "caf\u00e9.gif", "amp&er.bmp", "quote\".jpg", "z-last.gif",
                             "Stra\u00dfe.jpg", "one more.bmp", "night.gif", "house.jpg"};
  for (int i = 0; i < names.size(); ++i) {
    const QImage image = photo_like(QSize(32, 24), quint32(i + 1));
    const QString type = image_type(names[i]);
    const QByteArray bytes = type == u"GIF"   ? gif_bytes(image)
                             : type == u"BMP" ? bmp_bytes(image)
                                              : jpeg_bytes(image);
    QVERIFY(write_bytes(dir + u'/' + names[i], bytes));
  }
  const QString list_path = tmp.filePath(QStringLiteral("vd_list.vdl"));
  const QString export_folder = tmp.filePath(QStringLiteral("VDHTML"));

  Session session;
  Catalogue c;
  c.set_dir_text(dir);
  QVERIFY(fill_catalogue(c).load_block.ok());
  c.set_current_name(c.file_name(1));
  const int n = c.count();
  QCOMPARE(n, names.size());

  // What the catalogue holds, and what the last save put into DIR.GIL.
  QHash<QString, QString> held;
  for (int k = 1; k <= n; ++k) held.insert(c.file_name(k), c.file_desc(k));
  QHash<QString, QString> saved = held;
  QString box = c.file_desc(1);  // the description box
  ImageList list;
  QList<ListEntry> list_saved;
  bool have_list_file = false;

  int saves = 0, reloads = 0, list_loads = 0, exports = 0, searches = 0;
  qint64 rss_start = 0;
  for (int op = 0; op < kOperations; ++op) {
    if (op == kOperations / 10) rss_start = resident_kb();  // after warming up
    const unsigned r = session.roll();
    if (r < 35) {  // step to another picture and type into its box
      c.store_current_description(box);
      held[c.file_name(c.cur_index())] = box;
      const int k = session.pick(n);
      c.set_cur_index(k);
      c.set_current_name(c.file_name(k));
      box = session.typed_text();
    } else if (r < 50) {  // Save directory
      QCOMPARE(save_directory(c, box), SaveOutcome{SaveKind::Saved});
      held[c.file_name(c.cur_index())] = box;
      saved = held;
      ++saves;
      Catalogue fresh;
      fresh.set_dir_text(dir);
      for (int k = 1; k <= n; ++k) fresh.append_entry(c.file_name(k));
      QVERIFY(read_descriptions(fresh));
      for (int k = 1; k <= n; ++k)
        QCOMPARE(fresh.file_desc(k), as_read_back(saved.value(fresh.file_name(k))));
      // The catalogue now holds what the file gives back.
      for (int k = 1; k <= n; ++k) c.set_file_desc(k, fresh.file_desc(k));
      for (int k = 1; k <= n; ++k) held[c.file_name(k)] = c.file_desc(k);
      saved = held;
      box = c.file_desc(c.cur_index());
    } else if (r < 55) {  // open the directory again: what was not saved is gone
      const DirectoryLoad load = fill_catalogue(c);
      QVERIFY(load.load_block.ok());
      c.set_current_name(c.file_name(1));
      for (int k = 1; k <= n; ++k)
        QCOMPARE(c.file_desc(k), as_read_back(saved.value(c.file_name(k))));
      for (int k = 1; k <= n; ++k) held[c.file_name(k)] = c.file_desc(k);
      box = c.file_desc(1);
      ++reloads;
    } else if (r < 70) {  // Add to List
      const ListChange change = list.add_list_entry(c.dir_text(), box, c.file_name(c.cur_index()));
      if (list.list_count() >= ImageList::kLastCell && change.new_names.isEmpty())
        QCOMPARE(change.outcome, ListOutcome(ListChangeKind::Full));
    } else if (r < 75) {  // Save a List
      QCOMPARE(write_list_file(list, list_path), ListSaveOutcome(ListSaveKind::Saved));
      list_saved = list.entries();
      for (ListEntry& e : list_saved) e.desc = on_one_line(e.desc);
      have_list_file = true;
    } else if (r < 80 && have_list_file) {  // Load a List into an empty one
      list.erase_list();
      QCOMPARE(read_list_file(list, list_path).outcome, ListOutcome(ListChangeKind::Done));
      QCOMPARE(list.entries(), list_saved);
      ++list_loads;
    } else if (r < 82) {
      list.erase_list();
    } else if (r < 88) {
      QCOMPARE(write_directory_page(c, HtmlSettings()),
               DirectoryPageOutcome(DirectoryPageKind::Created));
      ++exports;
    } else if (r < 93) {
      QCOMPARE(write_text_listing(c), TextListingOutcome(TextListingKind::Created));
      ++exports;
    } else if (r < 94 && list.entry_count() > 0) {
      QCOMPARE(write_list_page(list, HtmlSettings(), export_folder).kind, ListPageKind::Created);
      ++exports;
    } else {
      const QString text = session.typed_text().left(6);
      const int found = search_descriptions(c, text);
      int want = 0;
      for (int k = 1; k <= n && want == 0; ++k) {
        const QString d = c.file_desc(k);
        if (text.isEmpty() ? !d.isEmpty() : d.toUpper().contains(text.toUpper())) want = k;
      }
      QCOMPARE(found, want);
      ++searches;
    }
  }
  const qint64 rss_end = resident_kb();
  const qint64 peak = peak_resident_kb();
  qInfo("%d operations: %d saves checked, %d reloads, %d list loads, %d exports, %d searches",
        kOperations, saves, reloads, list_loads, exports, searches);
  qInfo("memory: %lld KiB resident after warming up, %lld KiB at the end, peak %lld KiB",
        rss_start, rss_end, peak);
  QVERIFY(saves > 100);
  // The sanitizer keeps freed memory in quarantine; its leak check stands in.
  if (!kAddressSanitizer)
    QVERIFY2(rss_end - rss_start < 16 * 1024, "memory keeps growing");
}

QTEST_GUILESS_MAIN(TestLongRun)
#include "test_long_run.moc"
