// Every writer under real faults: a full disk (a small tmpfs where one can be
// mounted, and everywhere a byte budget past which writes fail with ENOSPC),
// a read-only directory with read-only files, and a process killed while it
// writes. Each target file must afterwards be the old
// one or the new one, whole, and the writer must report success exactly when
// the new file is in place.

#include "core/options/settings.h"
#include "core/catalogue/catalogue.h"
#include "core/catalogue/description_file.h"
#include "core/catalogue/directory_loader.h"
#include "core/catalogue/image_copy.h"
#include "core/catalogue/save_and_delete.h"
#include "core/export/html_page.h"
#include "core/export/text_listing.h"
#include "core/lists/image_list.h"
#include "core/lists/list_file.h"
#include "support/outcome_string.h"
#include "support/fault_injection.h"
#include "support/test_files.h"
#include "support/trash_sandbox.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace vandrel;
using namespace vandrel::testing;

namespace {

// A text that takes several pages on disk: commas, quotes, lines and
// letters outside ASCII, as descriptions hold them.
QString big_text(int chars, QChar tag) {
  const QString piece = QStringLiteral("Sommer, \"Strand\" \u00e6r\u00f8 1997 <b>&</b> ") + tag + u'\n';
  QString out;
  while (out.size() < chars) out += piece;
  return out;
}

QByteArray picture_bytes(int size) {
  QByteArray bytes("GIF89a");
  for (int i = 0; bytes.size() < size; ++i) bytes += char(i * 7 + 3);
  return bytes;
}

// Everything a writer works with, made before the fault.
struct Scenario {
  QString dir;
  Catalogue catalogue;
  ImageList list;
  HtmlSettings html;
  ViewerSettings viewer;
  SettingsFiles files{QString()};

  QString path(const QString& rel) const { return dir + u'/' + rel; }
  void put(const QString& rel, const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(path(rel)).path());
    QVERIFY(write_bytes(path(rel), bytes));
  }

  // Two pictures, an older DIR.GIL, and the directory loaded and viewed.
  void viewed_directory(const QByteArray& dir_gil) {
    put("a.gif", picture_bytes(12 * 1024));
    put("b.jpg", picture_bytes(2 * 1024));
    put("DIR.GIL", dir_gil);
    catalogue.set_dir_text(dir);
    fill_catalogue(catalogue);
    catalogue.set_current_name(catalogue.file_name(1));
    catalogue.set_file_desc(2, big_text(12 * 1024, u'b'));
  }

  void listed_pictures() {
    list.add_list_entry(catalogue.dir_text(), big_text(8 * 1024, u'1'), QStringLiteral("A.GIF"));
    list.add_list_entry(catalogue.dir_text(), big_text(8 * 1024, u'2'), QStringLiteral("B.JPG"));
  }
};

const QByteArray kOldDirGil("@A.GIF\r\nold a, \"kept\"\r\n@B.JPG\r\nold b\r\n@END,0\r\n");

// The old file ends two bytes short of a page, so that any line appended
// runs onto a new page: on a full disk the append writes part of its line
// and fails.
QByteArray page_filling(const QByteArray& head) {
  QByteArray out = head;
  while (out.size() + 3 + 4 <= 4094) out += "-\r\n";
  out += QByteArray(4094 - out.size() - 2, 'x') + "\r\n";
  return out;
}

struct Writer {
  const char* name;
  QStringList targets;  // the first is written last, or alone
  QString guard_dir;    // the directory made read-only ("" for the scenario's own)
  bool big = false;     // the new content is larger than two pages
  QByteArray appended;  // for writers that append: the line they add
  bool reports = true;  // false: the writer tells nobody how it went
  std::function<void(Scenario&)> prepare;
  std::function<bool(Scenario&)> write;  // true when it reported success
};

const QList<Writer>& writers() {
  static const QList<Writer> all = {
      {"DIR.GIL save", {"DIR.GIL"}, {}, true, {}, true,
       [](Scenario& s) { s.viewed_directory(kOldDirGil); },
       [](Scenario& s) {
         return save_directory(s.catalogue, big_text(12 * 1024, u'a')) == SaveOutcome{SaveKind::Saved};
       }},
      {"DIR.GIL load block", {"DIR.GIL"}, {}, false,
       "@0\r\nThis will be deleted.\r\n@END,0\r\n", true,
       [](Scenario& s) {
         s.put("a.gif", picture_bytes(1024));
         s.put("DIR.GIL", page_filling(kOldDirGil));
         s.catalogue.set_dir_text(s.dir);
       },
       [](Scenario& s) { return fill_catalogue(s.catalogue).load_block.ok(); }},
      {"list file", {"vd_list.vdl"}, {}, true, {}, true,
       [](Scenario& s) {
         s.viewed_directory(kOldDirGil);
         s.listed_pictures();
         s.put("vd_list.vdl", "/OLD/\r\nold\r\nX.GIF\r\n");
       },
       [](Scenario& s) {
         return write_list_file(s.list, s.path("vd_list.vdl")).is(ListSaveKind::Saved);
       }},
      {"setclick.dat", {"setclick.dat"}, {}, false, {}, true,
       [](Scenario& s) { s.put("setclick.dat", " 1\r\n"); },
       [](Scenario& s) { return s.files.write_click_mode(ClickMode::AddToList).ok(); }},
      {"html.dat and viewit.dat", {"html.dat", "viewit.dat"}, {}, true, {}, true,
       [](Scenario& s) {
         s.put("html.dat", QByteArray("old\r\n").repeated(19));
         s.put("viewit.dat", "1\r\n1\r\n1\r\n");
         s.html.webtitle = big_text(16 * 1024, u't').replace(u'\n', u' ');
         s.viewer.gifshow.clear();
       },
       [](Scenario& s) { return s.files.save_options(s.html, s.viewer).ok(); }},
      {"piman.dat", {"piman.dat"}, {}, true, {}, true,
       [](Scenario& s) { s.put("piman.dat", "-\r\n"); },
       [](Scenario& s) {
         return s.files.write_browser(u'/' + QString(16 * 1024, u'v')).ok();
       }},
      {"setdir.dat", {"setdir.dat"}, {}, true, {}, true,
       [](Scenario& s) { s.put("setdir.dat", "/old/\r\n-\r\n"); },
       [](Scenario& s) {
         return s.files.write_last_directory(u'/' + QString(16 * 1024, u'd') + u'/').ok();
       }},
      {"setdir.dat append", {"setdir.dat"}, {}, false, "-\r\n", false,
       [](Scenario& s) { s.put("setdir.dat", page_filling("/old/\r\n")); },
       [](Scenario& s) { return s.files.open_remembered_directory() == u"/old/"; }},
      {"setscrn.dat", {"setscrn.dat"}, {}, false, {}, true,
       [](Scenario& s) { s.put("setscrn.dat", "640x480\r\n"); },
       [](Scenario& s) { return s.files.write_layout(kScreen800).ok(); }},
      {"setscrn.dat append", {"setscrn.dat"}, {}, false, "640x480\r\n", false,
       [](Scenario& s) { s.put("setscrn.dat", page_filling("800x600\r\n")); },
       [](Scenario& s) { return s.files.append_and_read_layout() == kScreen800; }},
      {"list.htm", {"list.htm"}, {}, true, {}, true,
       [](Scenario& s) {
         s.viewed_directory(kOldDirGil);
         s.put("list.htm", "<HTML>old</HTML>\r\n");
       },
       [](Scenario& s) {
         return write_directory_page(s.catalogue, s.html).is(DirectoryPageKind::Created);
       }},
      {"list_web.htm and its copies",
       {"VDHTML/list_web.htm", "VDHTML/a.gif", "VDHTML/b.jpg"}, "VDHTML", true, {}, true,
       [](Scenario& s) {
         s.viewed_directory(kOldDirGil);
         s.listed_pictures();
         s.put("VDHTML/list_web.htm", "<HTML>old</HTML>\r\n");
         s.put("VDHTML/a.gif", "old copy of a");
         s.put("VDHTML/b.jpg", "old copy of b");
       },
       [](Scenario& s) {
         const ListPageOutcome written = write_list_page(s.list, s.html, s.path("VDHTML"));
         return written.is(ListPageKind::Created) && written.count == 0;
       }},
      {"list.txt", {"list.txt"}, {}, true, {}, true,
       [](Scenario& s) {
         s.viewed_directory(kOldDirGil);
         s.put("list.txt", "old listing\r\n");
       },
       [](Scenario& s) { return write_text_listing(s.catalogue).is(TextListingKind::Created); }},
      {"copy of a picture", {"copies/a.gif"}, "copies", true, {}, true,
       [](Scenario& s) {
         s.viewed_directory(kOldDirGil);
         s.put("copies/a.gif", "old copy");
       },
       [](Scenario& s) {
         return copy_current_picture(s.catalogue, s.path("copies")).is(CopyKind::Copied);
       }},
  };
  return all;
}

enum class Fault {
  FullDisk,
  NearlyFullDisk,
  FullWriteBudget,
  NearlyFullWriteBudget,
  ReadOnly,
  KilledWriting,
  KilledWritten,
  KilledRenaming
};

bool needs_small_disk(Fault f) { return f == Fault::FullDisk || f == Fault::NearlyFullDisk; }
bool runs_out_of_room(Fault f) {
  return needs_small_disk(f) || f == Fault::FullWriteBudget || f == Fault::NearlyFullWriteBudget;
}

// A full disk made by a write budget takes the first bytes of a write, as a
// disk that fills up during it; a nearly full one leaves two pages.
constexpr qint64 kFullBudget = 2;
constexpr qint64 kNearlyFullBudget = 8 * 1024;

// Every file under a directory with its bytes, the filler left out.
QMap<QString, QByteArray> files_under(const QString& dir) {
  QMap<QString, QByteArray> out;
  QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (it.fileName() == SmallDisk::filler_name()) continue;
    out.insert(QDir(dir).relativeFilePath(path), read_bytes(path));
  }
  return out;
}

void restore(const QString& dir, const QMap<QString, QByteArray>& files) {
  for (const QString& rel : files_under(dir).keys())
    if (!files.contains(rel)) QFile::remove(dir + u'/' + rel);
  for (auto it = files.begin(); it != files.end(); ++it)
    write_bytes(dir + u'/' + it.key(), it.value());
}

QStringList catalogue_names(const QString& dir) {
  Catalogue c;
  c.set_dir_text(dir);
  fill_catalogue(c);
  QStringList names;
  for (int k = 1; k <= c.count(); ++k) names.append(c.file_name(k));
  return names;
}

}  // namespace

Q_DECLARE_METATYPE(Fault)

class TestFaultInjection : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void writer_under_fault_data();
  void writer_under_fault();
  void file_vanished_between_listing_and_use_data();
  void file_vanished_between_listing_and_use();
};

namespace {
QString g_no_namespace;  // why the process has no mount namespace of its own
QString g_home;          // the test's own home, whose trash takes replaced copies
}

void TestFaultInjection::initTestCase() {
  if (!g_no_namespace.isEmpty())
    qInfo("No mount namespace of our own (%s): the tmpfs rows cannot run",
          qPrintable(g_no_namespace));
}

void TestFaultInjection::writer_under_fault_data() {
  QTest::addColumn<int>("writer");
  QTest::addColumn<Fault>("fault");
  const struct {
    const char* name;
    Fault fault;
  } faults[] = {
      {"full disk", Fault::FullDisk},
      {"nearly full disk", Fault::NearlyFullDisk},
      {"full disk, write budget", Fault::FullWriteBudget},
      {"nearly full disk, write budget", Fault::NearlyFullWriteBudget},
      {"read-only directory and files", Fault::ReadOnly},
      {"killed while writing", Fault::KilledWriting},
      {"killed after writing", Fault::KilledWritten},
      {"killed at the rename", Fault::KilledRenaming},
  };
  for (int w = 0; w < writers().size(); ++w) {
    for (const auto& f : faults) {
      // Small files fit in the pages a nearly full disk has left.
      if ((f.fault == Fault::NearlyFullDisk || f.fault == Fault::NearlyFullWriteBudget) &&
          !writers()[w].big)
        continue;
      QTest::addRow("%s, %s", writers()[w].name, f.name) << w << f.fault;
    }
  }
}

void TestFaultInjection::writer_under_fault() {
  QFETCH(int, writer);
  QFETCH(Fault, fault);
  const Writer& w = writers()[writer];
  if (!can_kill_at_system_calls())
    VANDREL_SKIP_OR_FAIL("Seccomp faults are built for x86-64 only");

  // The small disk holds the home too, so that a replaced copy goes to the
  // home trash on the same disk (GIO makes no trash of a tmpfs volume).
  std::unique_ptr<SmallDisk> disk;
  if (needs_small_disk(fault)) {
    disk = std::make_unique<SmallDisk>(g_home, 128);
    if (!disk->mounted())
      VANDREL_SKIP_OR_FAIL(qPrintable(
          QStringLiteral("A small tmpfs cannot be mounted here (needs root or a user namespace): ") +
          disk->error()));
  }
  QTemporaryDir tmp(g_home + QStringLiteral("/row-XXXXXX"));
  QVERIFY(tmp.isValid());
  const QString dir = tmp.filePath(QStringLiteral("disk"));
  QVERIFY(QDir().mkpath(dir));

  Scenario s;
  s.dir = dir;
  s.files = SettingsFiles(dir);
  w.prepare(s);
  if (QTest::currentTestFailed()) return;
  const QMap<QString, QByteArray> before = files_under(dir);
  const QStringList pictures_before = catalogue_names(dir);
  restore(dir, before);  // listing the pictures appended a load block

  bool reported = false;
  bool killed = false;
  switch (fault) {
    case Fault::FullDisk:
    case Fault::NearlyFullDisk:
      QVERIFY(disk->fill(fault == Fault::FullDisk ? 0 : 8 * 1024));
      reported = w.write(s);
      disk->empty();
      break;
    case Fault::FullWriteBudget:
    case Fault::NearlyFullWriteBudget: {
      const BudgetEnd end =
          run_with_write_budget(fault == Fault::FullWriteBudget ? kFullBudget : kNearlyFullBudget,
                                [&] { return w.write(s); });
      QVERIFY2(end.ran, "the writer's process did not end by itself");
      QVERIFY2(end.refused, "the writer never ran out of room");
      reported = end.reported;
      break;
    }
    case Fault::ReadOnly: {
      // Files and directory both, so that appending in place fails too, for
      // root (the guard takes another user) as for an ordinary user.
      const QString guarded = w.guard_dir.isEmpty() ? dir : s.path(w.guard_dir);
      ReadOnlyFiles files(guarded);
      ReadOnlyDirectory guard(guarded);
      reported = w.write(s);
      break;
    }
    case Fault::KilledWriting:
    case Fault::KilledWritten:
    case Fault::KilledRenaming: {
      const KillPoint point = fault == Fault::KilledWriting   ? KillPoint::Writing
                              : fault == Fault::KilledWritten ? KillPoint::Written
                                                              : KillPoint::Renaming;
      const ChildEnd end = run_killed_at(point, [&] { return w.write(s); });
      killed = end.killed;
      reported = end.reported;
      break;
    }
  }
  const QMap<QString, QByteArray> after = files_under(dir);

  // The same write with the fault gone gives the new files.
  QMap<QString, QByteArray> fresh;
  if (w.appended.isEmpty()) {
    QVERIFY2(w.write(s), "the writer fails without a fault");
    fresh = files_under(dir);
  }
  auto is_new = [&](const QString& t) {
    return w.appended.isEmpty() ? after.value(t) == fresh.value(t)
                                : after.value(t) == before.value(t) + w.appended;
  };

  for (const QString& t : w.targets) {
    QVERIFY2(after.contains(t), qPrintable(t + " is gone"));
    QVERIFY2(after.value(t) == before.value(t) || is_new(t),
             qPrintable(QStringLiteral("%1 is neither the old file nor the new one: %2 bytes")
                            .arg(t)
                            .arg(after.value(t).size())));
  }
  const bool kill_fault = fault == Fault::KilledWriting || fault == Fault::KilledWritten ||
                          fault == Fault::KilledRenaming;
  // Appending writes and neither syncs nor renames.
  if (kill_fault && (w.appended.isEmpty() || fault == Fault::KilledWriting))
    QVERIFY2(killed, "the writer never reached the kill point");
  const QString primary = w.targets.first();
  qInfo("%s, %s; %s holds the %s file", killed ? "killed" : "ran to its end",
        !w.reports ? "reports nothing" : reported ? "reported success" : "reported failure",
        qPrintable(primary), after.value(primary) == before.value(primary) ? "old" : "new");
  if (killed) {
    QVERIFY2(after.value(primary) == before.value(primary), "killed, yet the new file is in place");
  } else {
    const bool write_fault = runs_out_of_room(fault) || fault == Fault::ReadOnly;
    QVERIFY2(!(write_fault && w.reports && reported), "success reported under the fault");
    if (w.reports)
      QCOMPARE(reported, is_new(primary));
  }
  if (!kill_fault) {
    // A failed write cleans up after itself.
    QCOMPARE(after.keys(), before.keys());
  }
  // Whatever a killed writer left behind is never taken for a picture.
  QCOMPARE(catalogue_names(dir), pictures_before);
}

void TestFaultInjection::file_vanished_between_listing_and_use_data() {
  QTest::addColumn<QString>("gone");
  QTest::newRow("the current picture") << "a.gif";
  QTest::newRow("DIR.GIL") << "DIR.GIL";
  QTest::newRow("the list file") << "vd_list.vdl";
}

void TestFaultInjection::file_vanished_between_listing_and_use() {
  QFETCH(QString, gone);
  QTemporaryDir tmp;
  Scenario s;
  s.dir = tmp.path();
  s.viewed_directory(kOldDirGil);
  s.listed_pictures();
  QVERIFY(write_list_file(s.list, s.path("vd_list.vdl")).is(ListSaveKind::Saved));
  QVERIFY(QFile::remove(s.path(gone)));

  if (gone == u"a.gif") {
    QCOMPARE(s.catalogue.file_name(1), QStringLiteral("A.GIF"));
    QCOMPARE(copy_current_picture(s.catalogue, tmp.path()).kind, CopyKind::Failed);
    QCOMPARE(delete_current_image(s.catalogue).kind, DeleteKind::Failed);
    QCOMPARE(s.catalogue.file_name(1), QStringLiteral("A.GIF"));
    QCOMPARE(write_directory_page(s.catalogue, s.html),
             DirectoryPageOutcome(DirectoryPageKind::Created));
    QCOMPARE(write_text_listing(s.catalogue), TextListingOutcome(TextListingKind::Created));
    QCOMPARE(write_list_page(s.list, s.html, s.path("VDHTML")).count, 1);
    QCOMPARE(save_directory(s.catalogue, QStringLiteral("still here")), SaveOutcome{SaveKind::Saved});
    QVERIFY(read_lines(s.path("DIR.GIL"))->contains(QStringLiteral("still here")));
  } else if (gone == u"DIR.GIL") {
    // Nothing of the file is left to lose: the save writes what is held.
    QCOMPARE(save_directory(s.catalogue, QStringLiteral("a again")), SaveOutcome{SaveKind::Saved});
    Catalogue again;
    again.set_dir_text(s.dir);
    fill_catalogue(again);
    QCOMPARE(again.file_desc(1), QStringLiteral("a again"));
    QCOMPARE(again.file_desc(2), s.catalogue.file_desc(2));
  } else {
    const QList<ListEntry> held = s.list.entries();
    QCOMPARE(read_list_file(s.list, s.path(gone)).outcome,
             ListOutcome(ListChangeKind::FileUnreadable));
    QCOMPARE(s.list.entries(), held);
  }
}

int main(int argc, char* argv[]) {
  // An ordinary user mounts the small tmpfs in a user and mount namespace of
  // its own, which only a process with one thread may enter: before Qt
  // starts any.
  if (::geteuid() != 0) enter_own_mount_namespace(&g_no_namespace);
  QTemporaryDir sandbox;
  if (!sandbox.isValid()) return 1;
  g_home = sandbox.filePath(QStringLiteral("home"));
  use_home_for_the_trash(g_home);
  QCoreApplication app(argc, argv);
  TestFaultInjection test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "test_fault_injection.moc"
