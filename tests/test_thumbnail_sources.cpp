// Where a thumbnail slot comes from before a decode: the preview embedded in
// a JPEG's EXIF block (used only when it fits the picture, turned by the
// picture's orientation) and the desktop's shared thumbnail cache (read when
// its entry describes the file as it is, written after a decode in the form
// the standard sets out, checked by independent readers and GLib's own).
// Anyone who writes to the cache can plant entries, links and FIFOs there:
// those are refused, and an entry is replaced whole or not at all.

#include "core/thumbnails/exif_preview.h"
#include "core/thumbnails/page_prefetch.h"
#include "core/thumbnails/shared_thumbnail_cache.h"
#include "core/thumbnails/thumbnail_entry.h"
#include "core/thumbnails/thumbnail_loader.h"
#include "support/exif_fixtures.h"
#include "support/fault_injection.h"
#include "support/picture_fixtures.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vandrel;
using namespace vandrel::fixtures;
using namespace vandrel::testing;

namespace {

const QSize kSlot(89, 89);

// Quadrants of four colours, so that any turn or mirror shows. `dim` halves
// them: the preview is told from the picture by its brightness.
QImage quadrants(QSize size, bool dim) {
  QImage image(size, QImage::Format_RGB32);
  const int v = dim ? 120 : 250;
  const int w = size.width() / 2;
  const int h = size.height() / 2;
  QPainter p(&image);
  p.fillRect(0, 0, w, h, QColor(v, 0, 0));
  p.fillRect(w, 0, size.width() - w, h, QColor(0, v, 0));
  p.fillRect(0, h, w, size.height() - h, QColor(0, 0, v));
  p.fillRect(w, h, size.width() - w, size.height() - h, QColor(v, v, v));
  return image;
}

// Which quadrant colour a pixel has ('r', 'g', 'b' or 'w'), and whether it
// is a dim one.
char colour_of(QRgb c) {
  const int r = qRed(c), g = qGreen(c), b = qBlue(c);
  if (r > 60 && g > 60 && b > 60) return 'w';
  if (r >= g && r >= b) return 'r';
  return g >= b ? 'g' : 'b';
}

// The four quadrants' colours, left to right and top to bottom.
QString pattern(const QImage& image) {
  QString out;
  for (const QPoint at : {QPoint(1, 1), QPoint(3, 1), QPoint(1, 3), QPoint(3, 3)})
    out += QChar::fromLatin1(
        colour_of(image.pixel(image.width() * at.x() / 4, image.height() * at.y() / 4)));
  return out;
}

bool dim(const QImage& image) {
  const QRgb c = image.pixel(image.width() / 4, image.height() / 4);
  return std::max({qRed(c), qGreen(c), qBlue(c)}) < 185;
}

ThumbnailSources previews_only() { return {true, QString()}; }
ThumbnailSources decode_only() { return {false, QString()}; }

bool set_mtime(const QString& path, const QDateTime& when) {
  QFile f(path);
  return f.open(QIODevice::ReadWrite) && f.setFileTime(when, QFileDevice::FileModificationTime);
}

QString entry_path(const QString& root, const QString& picture,
                   const QString& dir = QStringLiteral("normal")) {
  return root + u'/' + dir + u'/' +
         SharedThumbnailCache::entry_name(SharedThumbnailCache::file_uri(QFileInfo(picture)));
}

// The bytes of an entry of a solid picture with the given keys.
QByteArray entry_bytes(const QString& picture, const QString& mtime, QColor colour,
                       QSize size = QSize(128, 85), const QByteArray& file_size = {}) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return encode_thumbnail_entry(
      image, {SharedThumbnailCache::file_uri(QFileInfo(picture)), mtime.toLatin1(), file_size});
}

// A cache entry written by hand.
void write_entry(const QString& root, const QString& picture, const QString& mtime,
                 QColor colour, const QByteArray& file_size = {}) {
  QVERIFY(QDir().mkpath(root + QStringLiteral("/normal")));
  QVERIFY(write_file(entry_path(root, picture), entry_bytes(picture, mtime, colour,
                                                            QSize(128, 85), file_size)));
}

QByteArray read_all(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

quint32 png_crc(const QByteArray& bytes) {
  quint32 c = 0xffffffffu;
  for (const char b : bytes) {
    c ^= quint8(b);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xffffffffu;
}

// The PNG with a chunk of the given type and body put before its IEND.
QByteArray with_chunk_before_end(QByteArray png, const QByteArray& type, const QByteArray& body) {
  QByteArray chunk;
  for (int shift = 24; shift >= 0; shift -= 8) chunk += char((body.size() >> shift) & 0xff);
  chunk += type + body;
  const quint32 crc = png_crc(type + body);
  for (int shift = 24; shift >= 0; shift -= 8) chunk += char((crc >> shift) & 0xff);
  png.insert(png.size() - 12, chunk);
  return png;
}

// What GLib's own reader (gio, which the desktop's file managers use) says
// of the picture's entry under root, which must be a directory named
// "thumbnails": "TRUE", "FALSE", or the reason it said nothing.
QString glib_says_valid(const QString& root, const QString& picture) {
  const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
  if (gio.isEmpty()) return QStringLiteral("no gio (libglib2.0-bin, from scripts/install-deps)");
  QProcess info;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CACHE_HOME"), QFileInfo(root).absolutePath());
  info.setProcessEnvironment(env);
  info.start(gio, {QStringLiteral("info"), QStringLiteral("-a"),
                   QStringLiteral("thumbnail::is-valid"), picture});
  if (!info.waitForFinished(30000)) return QStringLiteral("gio did not answer");
  const QByteArray said = info.readAllStandardOutput();
  const qsizetype at = said.indexOf("thumbnail::is-valid: ");
  if (at < 0) return QStringLiteral("gio found no entry: ") + QString::fromLocal8Bit(said);
  return QString::fromLatin1(said.mid(at + 21).split('\n').first().trimmed());
}

QString mtime_of(const QString& path) {
  return QString::number(QFileInfo(path).lastModified().toSecsSinceEpoch());
}

bool solid(const QImage& image, QColor colour) {
  const QRgb c = image.pixel(image.width() / 2, image.height() / 2);
  return std::abs(qRed(c) - colour.red()) < 8 && std::abs(qGreen(c) - colour.green()) < 8 &&
         std::abs(qBlue(c) - colour.blue()) < 8;
}

}  // namespace

class TestThumbnailSources : public QObject {
  Q_OBJECT

 private slots:
  void preview_used_only_when_proportions_match_data();
  void preview_used_only_when_proportions_match();
  void preview_turned_by_orientation_data();
  void preview_turned_by_orientation();
  void exif_block_found_only_before_picture_data();

  void cache_hit_used();
  void stale_entry_replaced_data();
  void stale_entry_replaced();
  void entry_written_by_the_standard();
  void unwritable_cache_skipped();
  void nothing_written_for_the_cache_itself();
  void planted_entry_refused_data();
  void planted_entry_refused();
  void foreign_cache_directories_left_alone_data();
  void foreign_cache_directories_left_alone();
  void entry_replaced_whole_or_not_at_all();
  void page_made_ahead_data();
  void page_made_ahead();

 private:
  QTemporaryDir dir_;
  QString path(const QString& name) const { return dir_.filePath(name); }
};

void TestThumbnailSources::preview_used_only_when_proportions_match_data() {
  QTest::addColumn<QSize>("preview");
  QTest::addColumn<bool>("used");
  // The picture is 1200x800 (1.5).
  QTest::newRow("same shape") << QSize(150, 100) << true;
  QTest::newRow("rounded, within 1%") << QSize(160, 106) << true;
  QTest::newRow("beyond 1%") << QSize(160, 108) << false;
  QTest::newRow("4:3 preview of a 3:2 crop") << QSize(160, 120) << false;
  QTest::newRow("turned the other way") << QSize(100, 150) << false;
}

void TestThumbnailSources::preview_used_only_when_proportions_match() {
  QFETCH(QSize, preview);
  QFETCH(bool, used);
  const QString file = path(QStringLiteral("shape.jpg"));
  QVERIFY(write_file(file, jpeg_with_preview(quadrants(QSize(1200, 800), false),
                                             quadrants(preview, true), 1)));
  const QImage slot = ThumbnailLoader(previews_only()).load_one(file, kSlot);
  QCOMPARE(slot.size(), kSlot);
  QCOMPARE(dim(slot), used);
  QCOMPARE(pattern(slot), QStringLiteral("rgbw"));
}

void TestThumbnailSources::preview_turned_by_orientation_data() {
  QTest::addColumn<int>("orientation");
  for (int o = 1; o <= 8; ++o) QTest::addRow("orientation %d", o) << o;
}

void TestThumbnailSources::preview_turned_by_orientation() {
  QFETCH(int, orientation);
  const QString file = path(QStringLiteral("turned.jpg"));
  QVERIFY(write_file(file, jpeg_with_preview(quadrants(QSize(1200, 800), false),
                                             quadrants(QSize(150, 100), true), orientation)));
  // The picture itself, turned by Qt's own reader, says where each
  // quadrant belongs; a wide box keeps the turn visible.
  const QSize box(120, 60);
  const QImage decoded = ThumbnailLoader(decode_only()).load_one(file, box);
  const QImage from_preview = ThumbnailLoader(previews_only()).load_one(file, box);
  QVERIFY(!dim(decoded));
  QVERIFY(dim(from_preview));
  QCOMPARE(pattern(from_preview), pattern(decoded));
}

void TestThumbnailSources::exif_block_found_only_before_picture_data() {
  const QByteArray jpeg = jpeg_with_preview(quadrants(QSize(300, 200), false),
                                            quadrants(QSize(150, 100), true), 6);
  const ExifPreview preview = parse_exif_preview(exif_block_of(jpeg));
  QCOMPARE(preview.orientation, 6);
  QCOMPARE(QImage::fromData(preview.jpeg, "jpeg").size(), QSize(150, 100));
  // A plain JPEG, and an EXIF-looking segment after the picture data.
  const QByteArray plain = jpeg_bytes(quadrants(QSize(300, 200), false));
  QVERIFY(exif_block_of(plain).isEmpty());
  QVERIFY(exif_block_of(plain.left(plain.size() - 2) + jpeg.mid(2) ).isEmpty());
  QVERIFY(exif_block_of(jpeg.left(40)).isEmpty());
  QVERIFY(parse_exif_preview(QByteArray("Exif\0\0garbage", 13)).jpeg.isEmpty());
}

void TestThumbnailSources::cache_hit_used() {
  QTemporaryDir cache;
  const QString file = path(QStringLiteral("hit.jpg"));
  QVERIFY(write_photo_jpeg(file, QSize(600, 400)));
  write_entry(cache.path(), file, mtime_of(file), Qt::magenta);
  const QImage slot = ThumbnailLoader({false, cache.path()}).load_one(file, kSlot);
  QCOMPARE(slot.size(), kSlot);
  QVERIFY(solid(slot, Qt::magenta));
}

void TestThumbnailSources::stale_entry_replaced_data() {
  QTest::addColumn<bool>("older_mtime");
  QTest::newRow("older Thumb::MTime") << true;
  // The file was replaced within the entry's second: its size tells.
  QTest::newRow("same second, other size") << false;
}

void TestThumbnailSources::stale_entry_replaced() {
  QFETCH(bool, older_mtime);
  QTemporaryDir cache;
  const QString file = path(QStringLiteral("stale.jpg"));
  QVERIFY(write_photo_jpeg(file, QSize(600, 400)));
  const QDateTime when = QDateTime::fromSecsSinceEpoch(1'700'000'000);
  QVERIFY(set_mtime(file, when));
  // In the second row the entry claims the size of another file.
  write_entry(cache.path(), file,
              QString::number(when.toSecsSinceEpoch() - (older_mtime ? 60 : 0)), Qt::magenta,
              older_mtime ? QByteArray() : QByteArray("12"));
  const ThumbnailLoader loader({false, cache.path()});
  QVERIFY(!solid(loader.load_one(file, kSlot), Qt::magenta));
  // The entry now describes the file, and is what the next visit uses.
  const SharedThumbnailCache shared(cache.path());
  const QImage entry = shared.find(QFileInfo(file), kSlot);
  QVERIFY(!entry.isNull());
  QCOMPARE(entry.text(QStringLiteral("Thumb::MTime")), mtime_of(file));
  QVERIFY(!solid(entry, Qt::magenta));
}

void TestThumbnailSources::entry_written_by_the_standard() {
  QTemporaryDir cache;
  // Blanks, reserved characters and a non-ASCII letter, escaped as file
  // managers escape them.
  const QString file = path(QStringLiteral("été & co; (1)+x.jpg"));
  QVERIFY(write_photo_jpeg(file, QSize(900, 600)));
  const QString root = cache.filePath(QStringLiteral("thumbnails"));
  const QImage slot = ThumbnailLoader({true, root}).load_one(file, kSlot);
  QCOMPARE(slot.size(), kSlot);

  QProcess check;
  check.start(QStringLiteral(VANDREL_PYTHON),
              {QStringLiteral(VANDREL_TESTS_DIR "/thumbnail_standard_check.py"), root, file});
  QVERIFY(check.waitForFinished(60000));
  const QByteArray said = check.readAllStandardOutput() + check.readAllStandardError();
  if (said.contains("No module named 'PIL'"))
    QFAIL("the checker needs Python's PIL (python3-pil, from scripts/install-deps)");
  QVERIFY2(check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0, said.constData());
  // The URI is longer than 40 characters: GLib reads it only from tEXt.
  QVERIFY(SharedThumbnailCache::file_uri(QFileInfo(file)).size() >= 40);
  QCOMPARE(glib_says_valid(root, file), QStringLiteral("TRUE"));
  // No temporary file is left beside the entry.
  QCOMPARE(QDir(root + QStringLiteral("/normal")).entryList(QDir::Files).size(), 1);
}

void TestThumbnailSources::unwritable_cache_skipped() {
  // A cache root below a plain file can be made by nobody, root included.
  const QString blocker = path(QStringLiteral("not-a-directory"));
  QVERIFY(write_file(blocker, "x"));
  const QString file = path(QStringLiteral("unwritable.jpg"));
  QVERIFY(write_photo_jpeg(file, QSize(600, 400)));
  const QImage slot =
      ThumbnailLoader({false, blocker + QStringLiteral("/thumbnails")}).load_one(file, kSlot);
  QCOMPARE(slot.size(), kSlot);
  QVERIFY(!solid(slot, Qt::black));
}

void TestThumbnailSources::nothing_written_for_the_cache_itself() {
  QTemporaryDir cache;
  const QString inside = cache.filePath(QStringLiteral("large"));
  QVERIFY(QDir().mkpath(inside));
  const QString file = inside + QStringLiteral("/some-entry.png");
  QVERIFY(photo_like(QSize(256, 170)).save(file, "png"));
  const QImage slot = ThumbnailLoader({false, cache.path()}).load_one(file, kSlot);
  QCOMPARE(slot.size(), kSlot);
  QVERIFY(!QFileInfo::exists(cache.filePath(QStringLiteral("normal"))));
}

void TestThumbnailSources::planted_entry_refused_data() {
  QTest::addColumn<QString>("plant");
  QTest::newRow("link to a valid entry") << QStringLiteral("link");
  QTest::newRow("FIFO") << QStringLiteral("fifo");
  QTest::newRow("directory") << QStringLiteral("directory");
  QTest::newRow("over 512 KB") << QStringLiteral("large file");
  QTest::newRow("over 256 pixels") << QStringLiteral("large picture");
  QTest::newRow("URI as zTXt") << QStringLiteral("compressed keys");
  // Another name that a reader probing for the file would try.
  QTest::newRow("valid entry beside the name") << QStringLiteral("beside");
}

void TestThumbnailSources::planted_entry_refused() {
  QFETCH(QString, plant);
  QTemporaryDir sandbox;
  const QString root = sandbox.filePath(QStringLiteral("thumbnails"));
  QVERIFY(QDir().mkpath(root + QStringLiteral("/normal")));
  const QString file = sandbox.filePath(QStringLiteral("planted.jpg"));
  QVERIFY(write_photo_jpeg(file, QSize(600, 400)));
  const QString entry = entry_path(root, file);
  const QByteArray valid = entry_bytes(file, mtime_of(file), Qt::magenta);
  const QByteArray native = QFile::encodeName(entry);
  if (plant == QLatin1String("link")) {
    const QString target = sandbox.filePath(QStringLiteral("elsewhere.png"));
    QVERIFY(write_file(target, valid));
    QVERIFY(QFile::link(target, entry));
  } else if (plant == QLatin1String("fifo")) {
    QCOMPARE(::mkfifo(native.constData(), 0600), 0);
  } else if (plant == QLatin1String("directory")) {
    QVERIFY(QDir().mkpath(entry));
  } else if (plant == QLatin1String("large file")) {
    QVERIFY(write_file(entry, with_chunk_before_end(valid, "tEXt",
                                                    "Comment" + QByteArray(1, '\0') +
                                                        QByteArray(600 * 1024, 'x'))));
  } else if (plant == QLatin1String("large picture")) {
    QVERIFY(write_file(entry, entry_bytes(file, mtime_of(file), Qt::magenta, QSize(300, 200))));
  } else if (plant == QLatin1String("compressed keys")) {
    // Qt's writer stores the long URI as zTXt, which GLib does not read.
    QImage image(128, 85, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    image.setText(QStringLiteral("Thumb::URI"),
                  QString::fromLatin1(SharedThumbnailCache::file_uri(QFileInfo(file))));
    image.setText(QStringLiteral("Thumb::MTime"), mtime_of(file));
    QVERIFY(image.save(entry, "png"));
  } else {
    QVERIFY(write_file(entry + QStringLiteral(".png"), valid));
  }

  // A reader that waits on the FIFO is let go, so that the test fails
  // rather than hangs.
  const SharedThumbnailCache cache(root);
  QFuture<QImage> found = QtConcurrent::run([&] { return cache.find(QFileInfo(file), kSlot); });
  if (!QTest::qWaitFor([&] { return found.isFinished(); }, 10000)) {
    const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    found.waitForFinished();
    QFAIL("the reader waited on the entry");
  }
  QVERIFY(found.result().isNull());
  // The slot is decoded instead.
  QVERIFY(!solid(ThumbnailLoader({false, QString()}).load_one(file, kSlot), Qt::magenta));
}

void TestThumbnailSources::foreign_cache_directories_left_alone_data() {
  QTest::addColumn<QString>("setup");
  QTest::addColumn<bool>("written");
  // The link is replaced by the entry; the file it pointed to stays.
  QTest::newRow("link at the entry") << QStringLiteral("entry link") << true;
  QTest::newRow("thumbnails/ a link") << QStringLiteral("root link") << false;
  QTest::newRow("thumbnails/ writable by all") << QStringLiteral("root 0777") << false;
  QTest::newRow("normal/ a link") << QStringLiteral("normal link") << false;
  QTest::newRow("normal/ writable by the group") << QStringLiteral("normal 0770") << false;
}

void TestThumbnailSources::foreign_cache_directories_left_alone() {
  QFETCH(QString, setup);
  QFETCH(bool, written);
  QTemporaryDir sandbox;
  const QString root = sandbox.filePath(QStringLiteral("cache/thumbnails"));
  const QString elsewhere = sandbox.filePath(QStringLiteral("elsewhere"));
  QVERIFY(QDir().mkpath(elsewhere));
  const QString victim = elsewhere + QStringLiteral("/precious.txt");
  QVERIFY(write_file(victim, "precious"));
  const QString file = sandbox.filePath(QStringLiteral("picture.jpg"));
  QVERIFY(write_photo_jpeg(file, QSize(600, 400)));
  const QString entry = entry_path(root, file);

  QVERIFY(QDir().mkpath(sandbox.filePath(QStringLiteral("cache"))));
  if (setup == QLatin1String("root link")) {
    QVERIFY(QFile::link(elsewhere, root));
  } else {
    QVERIFY(QDir().mkdir(root));
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (setup == QLatin1String("normal link")) {
      QVERIFY(QFile::link(elsewhere, root + QStringLiteral("/normal")));
    } else {
      QVERIFY(QDir().mkdir(root + QStringLiteral("/normal")));
      QFile::setPermissions(root + QStringLiteral("/normal"),
                            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
  }
  const auto chmod = [](const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
  };
  if (setup == QLatin1String("entry link")) QVERIFY(QFile::link(victim, entry));
  if (setup == QLatin1String("root 0777")) QVERIFY(chmod(root, 0777));
  if (setup == QLatin1String("normal 0770")) QVERIFY(chmod(root + QStringLiteral("/normal"), 0770));

  QCOMPARE(ThumbnailLoader({false, root}).load_one(file, kSlot).size(), kSlot);
  QCOMPARE(read_all(victim), QByteArray("precious"));
  QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
           QStringList{QStringLiteral("precious.txt")});
  const QFileInfo made(entry);
  QCOMPARE(made.exists() && made.isFile() && !made.isSymLink(), written);
  if (written) QCOMPARE(glib_says_valid(root, file), QStringLiteral("TRUE"));
}

void TestThumbnailSources::entry_replaced_whole_or_not_at_all() {
  if (!can_kill_at_system_calls()) VANDREL_SKIP_OR_FAIL("no seccomp on this machine");
  QTemporaryDir sandbox;
  const QString root = sandbox.filePath(QStringLiteral("thumbnails"));
  const QString file = sandbox.filePath(QStringLiteral("replaced.jpg"));
  QVERIFY(write_photo_jpeg(file, QSize(600, 400)));
  const SharedThumbnailCache cache(root);
  QImage old(128, 85, QImage::Format_RGB32);
  old.fill(Qt::magenta);
  cache.store(QFileInfo(file), old);
  const QByteArray before = read_all(entry_path(root, file));
  QVERIFY(!before.isEmpty());

  // A program killed while writing the new entry leaves the old one whole
  // at the entry's name, where other programs read it.
  QVERIFY(set_mtime(file, QFileInfo(file).lastModified().addSecs(100)));
  QImage fresh(old.size(), QImage::Format_RGB32);
  fresh.fill(Qt::green);
  const ChildEnd end = run_killed_at(KillPoint::Writing, [&] {
    cache.store(QFileInfo(file), fresh);
    return true;
  });
  QVERIFY(end.killed);
  QCOMPARE(read_all(entry_path(root, file)), before);

  cache.store(QFileInfo(file), fresh);
  QVERIFY(solid(cache.find(QFileInfo(file), kSlot), Qt::green));
  QCOMPARE(glib_says_valid(root, file), QStringLiteral("TRUE"));
}

void TestThumbnailSources::page_made_ahead_data() {
  QTest::addColumn<QString>("asked");
  QTest::addColumn<bool>("given");
  QTest::newRow("the page made") << "same" << true;
  QTest::newRow("another page") << "other page" << false;
  QTest::newRow("another slot size") << "other box" << false;
  // Its thumbnail would be of the picture that was there.
  QTest::newRow("a file replaced since") << "file replaced" << false;
  QTest::newRow("stopped") << "stopped" << false;
}

// The next page is made ahead and given, equal to what loading it would
// give; any other page, or one whose files changed, is not.
void TestThumbnailSources::page_made_ahead() {
  QFETCH(QString, asked);
  QFETCH(bool, given);
  QTemporaryDir cache;
  QStringList paths;
  for (int k = 0; k < 3; ++k) {
    paths.append(path(QStringLiteral("ahead%1.jpg").arg(k)));
    QVERIFY(write_photo_jpeg(paths.last(), QSize(600 + 10 * k, 400)));
  }
  ThumbnailLoader loader({false, cache.path()});
  ThumbnailPagePrefetch prefetch(loader);
  prefetch.prepare(paths, kSlot);
  QSize box = kSlot;
  QStringList page = paths;
  if (asked == u"other page") page.removeLast();
  if (asked == u"other box") box = QSize(60, 60);
  if (asked == u"stopped") prefetch.stop();
  if (asked == u"file replaced") {
    prefetch.wait();
    QVERIFY(write_photo_jpeg(paths[1], QSize(300, 500)));
    QVERIFY(set_mtime(paths[1], QDateTime::currentDateTime().addSecs(5)));
  }
  const std::optional<QList<QFuture<QImage>>> made = prefetch.take(page, box);
  QCOMPARE(made.has_value(), given);
  QCOMPARE(prefetch.pages_taken(), given ? 1 : 0);
  // A loader of its own, as the first one's cache now holds the page.
  QTemporaryDir fresh_cache;
  if (made) {
    QList<QImage> pictures;
    for (QFuture<QImage> picture : *made) pictures.append(picture.result());
    QCOMPARE(pictures, ThumbnailLoader({false, fresh_cache.path()}).load(page, box));
  }
  // Whatever was made is given once.
  QVERIFY(!prefetch.take(page, box));
}

QTEST_GUILESS_MAIN(TestThumbnailSources)
#include "test_thumbnail_sources.moc"
