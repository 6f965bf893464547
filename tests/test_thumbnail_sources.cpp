// Where a thumbnail slot comes from before a decode: the preview embedded in
// a JPEG's EXIF block (used only when it fits the picture, turned by the
// picture's orientation) and the desktop's shared thumbnail cache (read when
// its entry describes the file as it is, written after a decode in the form
// the standard sets out, checked by an independent reader).

#include "core/shows/exif_preview.h"
#include "core/shows/shared_thumbnail_cache.h"
#include "core/shows/thumbnail_loader.h"
#include "support/exif_fixtures.h"
#include "support/picture_fixtures.h"

#include <QDateTime>
#include <QDir>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vandrel;
using namespace vandrel::fixtures;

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

// A cache entry written by hand: a solid picture with the given keys.
void write_entry(const QString& root, const QString& picture, const QString& mtime,
                 QColor colour) {
  const QByteArray uri = SharedThumbnailCache::file_uri(QFileInfo(picture));
  QDir().mkpath(root + QStringLiteral("/normal"));
  QImage entry(128, 85, QImage::Format_RGB32);
  entry.fill(colour);
  entry.setText(QStringLiteral("Thumb::URI"), QString::fromLatin1(uri));
  entry.setText(QStringLiteral("Thumb::MTime"), mtime);
  QVERIFY(entry.save(root + QStringLiteral("/normal/") + SharedThumbnailCache::entry_name(uri),
                     "png"));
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
  write_entry(cache.path(), file,
              QString::number(when.toSecsSinceEpoch() - (older_mtime ? 60 : 0)), Qt::magenta);
  if (!older_mtime) {
    // The entry claims the size of another file.
    const QString entry = cache.filePath(QStringLiteral("normal/") +
                                         SharedThumbnailCache::entry_name(
                                             SharedThumbnailCache::file_uri(QFileInfo(file))));
    QImage image(entry);
    image.setText(QStringLiteral("Thumb::Size"), QStringLiteral("12"));
    QVERIFY(image.save(entry, "png"));
  }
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

QTEST_GUILESS_MAIN(TestThumbnailSources)
#include "test_thumbnail_sources.moc"
