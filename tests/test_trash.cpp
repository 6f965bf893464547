// Delete and a copy that replaces a picture go to the desktop's trash, as
// its standard lays the trash out, so that GIO (what file managers use)
// reads back where each file came from; where no trash takes a picture,
// nothing is deleted or replaced. Everything happens in the test's own
// sandbox: its own home with its trash, a second file system with a trash
// of its own (ramfs) and one where GIO makes no trash (tmpfs).

#include "core/catalogue/catalogue.h"
#include "core/catalogue/directory_loader.h"
#include "core/catalogue/image_copy.h"
#include "core/catalogue/save_and_delete.h"
#include "support/fault_injection.h"
#include "support/test_files.h"
#include "support/trash_sandbox.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vandrel;
using namespace vandrel::testing;

namespace {

// A file system mounted on a directory for as long as it lives.
class Mount {
 public:
  Mount(const QString& dir, const char* type) : native_(QFile::encodeName(dir)) {
    QDir().mkpath(dir);
    mounted_ = ::mount(type, native_.constData(), type, 0, "mode=0755") == 0;
    if (!mounted_) error_ = QString::fromLocal8Bit(std::strerror(errno));
  }
  ~Mount() {
    if (mounted_) ::umount2(native_.constData(), MNT_DETACH);
  }
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;
  bool mounted() const { return mounted_; }
  const QString& error() const { return error_; }

 private:
  QByteArray native_;
  bool mounted_ = false;
  QString error_;
};

struct Sandbox {
  QTemporaryDir dir;
  QString home() const { return dir.filePath(QStringLiteral("home")); }
  // A second file system, where GIO makes a trash of the volume's own.
  QString volume() const { return dir.filePath(QStringLiteral("volume")); }
  // A file system GIO makes no trash on (it counts tmpfs as the system's).
  QString no_trash() const { return dir.filePath(QStringLiteral("tmpfs")); }
  std::unique_ptr<Mount> volume_mount;
  std::unique_ptr<Mount> no_trash_mount;
};

Sandbox* g_sandbox = nullptr;
QString g_no_namespace;

QString home_trash() { return g_sandbox->home() + QStringLiteral("/.local/share/Trash"); }
QString volume_trash() {
  return g_sandbox->volume() + QStringLiteral("/.Trash-") + QString::number(::getuid());
}

// Where a place's pictures are: beside the home, or on another file system.
QString root_of(const QString& place) {
  if (place == u"home") return g_sandbox->home() + QStringLiteral("/Pictures");
  if (place == u"volume") return g_sandbox->volume();
  return g_sandbox->no_trash();
}

bool mounted(const QString& place) {
  if (place == u"volume") return g_sandbox->volume_mount->mounted();
  if (place == u"tmpfs") return g_sandbox->no_trash_mount->mounted();
  return true;
}

// Empties a directory, a mount point included, links and all.
void empty(const QString& dir) {
  QDir d(dir);
  for (const QFileInfo& e :
       d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    if (e.isDir() && !e.isSymLink())
      QDir(e.absoluteFilePath()).removeRecursively();
    else
      d.remove(e.fileName());
  }
}

std::unique_ptr<Catalogue> open_directory(const QString& dir) {
  auto c = std::make_unique<Catalogue>();
  c->set_dir_text(dir + u'/');
  fill_catalogue(*c);
  c->set_current_name(c->file_name(1));
  return c;
}

bool is_symlink(const QString& path) {
  struct stat st;
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

class TestTrash : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void deleted_picture_comes_back_by_its_path_data();
  void deleted_picture_comes_back_by_its_path();
  void replaced_copy_puts_the_old_entry_in_the_trash_data();
  void replaced_copy_puts_the_old_entry_in_the_trash();
  void without_a_trash_nothing_is_deleted_data();
  void without_a_trash_nothing_is_deleted();
};

void TestTrash::init() {
  empty(g_sandbox->home());
  QDir().mkpath(g_sandbox->home() + QStringLiteral("/.local/share"));
  QDir().mkpath(root_of(QStringLiteral("home")));
  if (g_sandbox->volume_mount->mounted()) empty(g_sandbox->volume());
  if (g_sandbox->no_trash_mount->mounted()) empty(g_sandbox->no_trash());
}

void TestTrash::deleted_picture_comes_back_by_its_path_data() {
  QTest::addColumn<QString>("place");
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("name");
  const struct {
    const char* tag;
    const char* folder;
    const char* name;
  } names[] = {
      {"percent sign", "pics", "100% sure.jpg"},
      {"escaped-looking name", "pics", "a%20b.jpg"},
      {"blanks and letters outside ASCII", "été à la mer", "Ærø og Å.jpg"},
      {"line break in the directory", "two\nlines", "x.jpg"},
      {"a name like a pattern", "pics", "*.jpg"},
  };
  for (const char* place : {"home", "volume"})
    for (const auto& n : names)
      QTest::addRow("%s, %s", place, n.tag)
          << QString::fromLatin1(place) << QString::fromUtf8(n.folder) << QString::fromUtf8(n.name);
}

void TestTrash::deleted_picture_comes_back_by_its_path() {
  QFETCH(QString, place);
  QFETCH(QString, folder);
  QFETCH(QString, name);
  if (!mounted(place))
    VANDREL_SKIP_OR_FAIL(qPrintable(QStringLiteral("No second file system (needs root or a user namespace): ") +
                                    g_no_namespace + g_sandbox->volume_mount->error()));
  const QString dir = root_of(place) + u'/' + folder;
  const QString picture = dir + u'/' + name;
  QVERIFY(QDir().mkpath(dir));
  QVERIFY(write_bytes(picture, "the picture"));
  auto c = open_directory(dir);
  QCOMPARE(c->count(), 1);

  QCOMPARE(delete_current_image(*c), DeleteOutcome{DeleteKind::Deleted});
  QVERIFY(!QFileInfo::exists(picture));
  QCOMPARE(read_bytes((place == u"home" ? home_trash() : volume_trash()) + QStringLiteral("/files/") + name),
           QByteArray("the picture"));
  const QString wrong = trash_holds({picture});
  QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestTrash::replaced_copy_puts_the_old_entry_in_the_trash_data() {
  QTest::addColumn<QString>("place");
  QTest::addColumn<QString>("old");
  for (const char* place : {"home", "volume"})
    for (const char* old : {"file", "link to a file", "dangling link"})
      QTest::addRow("%s, %s", place, old) << QString::fromLatin1(place) << QString::fromLatin1(old);
}

void TestTrash::replaced_copy_puts_the_old_entry_in_the_trash() {
  QFETCH(QString, place);
  QFETCH(QString, old);
  if (!mounted(place))
    VANDREL_SKIP_OR_FAIL(qPrintable(QStringLiteral("No second file system (needs root or a user namespace): ") +
                                    g_no_namespace + g_sandbox->volume_mount->error()));
  const QString root = root_of(place);
  const QString pics = root + QStringLiteral("/pics");
  const QString copies = root + QStringLiteral("/copies 100%");
  const QString name = QStringLiteral("beach 50% été.jpg");
  const QString target = copies + u'/' + name;
  const QString elsewhere = root + QStringLiteral("/elsewhere.jpg");
  QVERIFY(QDir().mkpath(pics) && QDir().mkpath(copies));
  QVERIFY(write_bytes(pics + u'/' + name, "the new picture"));
  QVERIFY(write_bytes(elsewhere, "a picture the link points to"));
  if (old == u"file")
    QVERIFY(write_bytes(target, "the old picture"));
  else
    QVERIFY(QFile::link(old == u"dangling link" ? root + QStringLiteral("/nothing.jpg") : elsewhere, target));
  auto c = open_directory(pics);

  QCOMPARE(copy_current_picture(*c, copies), (CopyOutcome{CopyKind::Copied, copies}));
  // The copy is a file of its own; what a link pointed to is untouched.
  QVERIFY(!is_symlink(target));
  QCOMPARE(read_bytes(target), QByteArray("the new picture"));
  QCOMPARE(read_bytes(elsewhere), QByteArray("a picture the link points to"));
  QVERIFY(!QFileInfo::exists(root + QStringLiteral("/nothing.jpg")));
  // The old entry, whole, is in the trash under its own name.
  const QString trashed = (place == u"home" ? home_trash() : volume_trash()) + QStringLiteral("/files/") + name;
  if (old == u"file")
    QCOMPARE(read_bytes(trashed), QByteArray("the old picture"));
  else
    QVERIFY(is_symlink(trashed));
  // Nothing is left beside the copy.
  QCOMPARE(QDir(copies).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
           QStringList{name});
  const QString wrong = trash_holds({target});
  QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestTrash::without_a_trash_nothing_is_deleted_data() {
  QTest::addColumn<QString>("place");
  QTest::addColumn<QString>("blocker");  // a plain file where the trash would be
  QTest::newRow("home trash is a plain file") << "home" << home_trash();
  QTest::newRow("volume trash is a plain file") << "volume" << volume_trash();
  QTest::newRow("volume without a trash") << "tmpfs" << QString();
}

void TestTrash::without_a_trash_nothing_is_deleted() {
  QFETCH(QString, place);
  QFETCH(QString, blocker);
  if (!mounted(place))
    VANDREL_SKIP_OR_FAIL(qPrintable(QStringLiteral("No second file system (needs root or a user namespace): ") +
                                    g_no_namespace + g_sandbox->volume_mount->error()));
  const QString root = root_of(place);
  const QString pics = root + QStringLiteral("/pics");
  const QString copies = root + QStringLiteral("/copies");
  QVERIFY(QDir().mkpath(pics) && QDir().mkpath(copies));
  QVERIFY(write_bytes(pics + QStringLiteral("/a.jpg"), "the picture"));
  QVERIFY(write_bytes(copies + QStringLiteral("/a.jpg"), "the old copy"));
  if (!blocker.isEmpty()) QVERIFY(write_bytes(blocker, "not a trash"));
  auto c = open_directory(pics);

  const DeleteOutcome deleted = delete_current_image(*c);
  QVERIFY2(deleted.is(DeleteKind::NotTrashed), qPrintable(deleted.system_error));
  QVERIFY(!deleted.system_error.isEmpty());
  QCOMPARE(c->file_name(1), QStringLiteral("A.JPG"));
  QCOMPARE(read_bytes(pics + QStringLiteral("/a.jpg")), QByteArray("the picture"));

  const CopyOutcome copied = copy_current_picture(*c, copies);
  QVERIFY2(copied.is(CopyKind::NotTrashed), qPrintable(copied.system_error));
  QCOMPARE(copied.path, copies);
  QCOMPARE(read_bytes(copies + QStringLiteral("/a.jpg")), QByteArray("the old copy"));
  QCOMPARE(QDir(copies).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
           QStringList{QStringLiteral("a.jpg")});
  if (!blocker.isEmpty()) QCOMPARE(read_bytes(blocker), QByteArray("not a trash"));
}

int main(int argc, char* argv[]) {
  // A second file system is mounted in a user and mount namespace of the
  // test's own, which only a process with one thread may enter: before Qt
  // starts any.
  if (::geteuid() != 0) enter_own_mount_namespace(&g_no_namespace);
  int result = 0;
  {
    Sandbox sandbox;
    if (!sandbox.dir.isValid()) return 1;
    use_home_for_the_trash(sandbox.home());
    sandbox.volume_mount = std::make_unique<Mount>(sandbox.volume(), "ramfs");
    sandbox.no_trash_mount = std::make_unique<Mount>(sandbox.no_trash(), "tmpfs");
    g_sandbox = &sandbox;
    QCoreApplication app(argc, argv);
    TestTrash test;
    QTEST_SET_MAIN_SOURCE_PATH
    result = QTest::qExec(&test, argc, argv);
    // The mounts go before the sandbox that holds them.
    sandbox.volume_mount.reset();
    sandbox.no_trash_mount.reset();
    g_sandbox = nullptr;
  }
  return result;
}
#include "test_trash.moc"
