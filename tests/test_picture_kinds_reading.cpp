// Reading PNG, WebP, TIFF, HEIC and AVIF: the reader is chosen by the
// content (every file here is named .jpg), pictures come upright by their
// own orientation, scaled and partial decodes agree with the whole, damaged
// and oversized files are refused with the reason, and a HEIF thumbnail
// comes from the one the file embeds.

#include "core/pictures/picture_loader.h"
#include "core/thumbnails/thumbnail_loader.h"
#include "support/picture_fixtures.h"
#include "support/picture_kind_fixtures.h"
#include "support/process_memory.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

using namespace vandrel;
using namespace vandrel::fixtures;

namespace {

const QString kDamaged = QStringLiteral("The picture is damaged or of an unknown kind");

bool near(QRgb actual, QRgb expected, int tolerance = 48) {
  return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
         std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
         std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// 64 x 40 as stored: grey with a red square in the top-left corner, so a
// turn shows where the corner went.
QImage marked_corner() {
  QImage image(64, 40, QImage::Format_RGB32);
  image.fill(qRgb(128, 128, 128));
  QPainter(&image).fillRect(0, 0, 16, 16, Qt::red);
  return image;
}

QImage filled(QSize size, QColor colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

}  // namespace

class PictureKindsReading : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

  QString written(const QByteArray& bytes) {
    const QString path = dir_.filePath(QStringLiteral("picture.jpg"));
    if (!write_file(path, bytes)) return {};
    return path;
  }

  // Every kind, stored with its corner turned away by an orientation.
  static void kinds_table() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QPoint>("red_at");  // the stored corner, shown
    QTest::addColumn<bool>("decodes_parts");
    const QImage stored = marked_corner();
    const QSize wide(64, 40), tall(40, 64);
    const QPoint left(8, 8), right(55, 8), right_tall(31, 8);
    QTest::newRow("png") << png_bytes(stored) << wide << left << false;
    QTest::newRow("png eXIf 6") << png_bytes(stored, 6) << tall << right_tall << false;
    QTest::newRow("png eXIf 2") << png_bytes(stored, 2) << wide << right << false;
    QTest::newRow("webp lossy") << webp_bytes(stored) << wide << left << true;
    QTest::newRow("webp lossy EXIF 6") << webp_bytes(stored, false, 6) << tall << right_tall << true;
    QTest::newRow("webp lossless EXIF 2") << webp_bytes(stored, true, 2) << wide << right << true;
    QTest::newRow("tiff") << tiff_bytes(stored) << wide << left << false;
    QTest::newRow("tiff Orientation 6") << tiff_bytes(stored, 6) << tall << right_tall << false;
    QTest::newRow("heic") << heif_bytes(stored) << wide << left << false;
    QTest::newRow("heic irot") << heif_bytes(stored, false, 6) << tall << right_tall << false;
    QTest::newRow("heic imir") << heif_bytes(stored, false, 2) << wide << right << false;
    QTest::newRow("avif irot") << heif_bytes(stored, true, 6) << tall << right_tall << false;
  }

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  void shown_upright_whole_scaled_and_in_part_data() { kinds_table(); }
  void shown_upright_whole_scaled_and_in_part() {
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, shown);
    QFETCH(QPoint, red_at);
    QFETCH(bool, decodes_parts);
    QVERIFY(!bytes.isEmpty());
    const QString path = written(bytes);

    QString error;
    QCOMPARE(read_picture_size(path, &error), shown);
    const QImage whole = load_picture(path, &error);
    QVERIFY2(!whole.isNull(), qPrintable(error));
    QCOMPARE(whole.size(), shown);
    const QPoint opposite(shown.width() - 1 - red_at.x(), shown.height() - 1 - red_at.y());
    QVERIFY(near(whole.pixel(red_at), qRgb(255, 0, 0)));
    QVERIFY(near(whole.pixel(opposite), qRgb(128, 128, 128)));

    const QSize half = shown / 2;
    const QImage scaled = load_picture_scaled(path, half, &error);
    QCOMPARE(scaled.size(), half);
    QVERIFY(near(scaled.pixel(red_at / 2), qRgb(255, 0, 0)));
    QVERIFY(near(scaled.pixel(opposite / 2), qRgb(128, 128, 128)));

    // Odd corners: WebP crops from even ones.
    const QRect part = QRect(red_at.x() - 7, 3, 21, 25) & QRect(QPoint(0, 0), shown);
    QCOMPARE(picture_decodes_parts(path), decodes_parts);
    const QImage piece = load_picture_part(path, part, &error);
    QVERIFY2(!piece.isNull(), qPrintable(error));
    QCOMPARE(piece.size(), part.size());
    for (int y = 0; y < part.height(); y += 4)
      for (int x = 0; x < part.width(); x += 4)
        QVERIFY2(near(piece.pixel(x, y), whole.pixel(part.topLeft() + QPoint(x, y))),
                 qPrintable(QStringLiteral("at %1,%2").arg(x).arg(y)));
  }

  void damaged_files_are_refused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ours");  // read through our own wrapper: its error is known
    const QImage stored = photo_like(QSize(96, 64));
    QTest::newRow("png") << png_bytes(stored) << false;
    QTest::newRow("webp") << webp_bytes(stored) << true;
    QTest::newRow("webp lossless") << webp_bytes(stored, true) << true;
    QTest::newRow("tiff") << tiff_bytes(stored) << false;
    QTest::newRow("heic") << heif_bytes(stored) << true;
    QTest::newRow("avif") << heif_bytes(stored, true) << true;
  }
  void damaged_files_are_refused() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ours);
    // Cut inside the header: nothing to show.
    QString error;
    const QString head_only = written(bytes.left(24));
    QVERIFY(!read_picture_size(head_only, &error).isValid());
    QVERIFY(!error.isEmpty());
    QVERIFY(load_picture_scaled(head_only, QSize(20, 20)).isNull());

    // Cut in the picture data: at most a partial picture, never a crash.
    const QString cut = written(bytes.left(bytes.size() * 2 / 3));
    error.clear();
    const QImage image = load_picture(cut, &error);
    if (ours) {
      QVERIFY(image.isNull());
      QCOMPARE(error, kDamaged);
    } else if (image.isNull()) {
      QVERIFY(!error.isEmpty());
    }
    (void)load_picture_scaled(cut, QSize(30, 20));
    (void)load_picture_part(cut, QRect(10, 10, 30, 30));
  }

  void oversized_headers_are_refused_before_decoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("claimed");
    QTest::newRow("png past the widest side") << png_claiming({40000, 200}) << QSize(40000, 200);
    QTest::newRow("png over the bytes") << png_claiming({20000, 20000}) << QSize(20000, 20000);
    QTest::newRow("tiff over the bytes") << tiff_claiming({20000, 20000}) << QSize(20000, 20000);
    // A lossless WebP is held whole by its decoder at any output size.
    QTest::newRow("webp lossless") << webp_claiming({16384, 16384}) << QSize(16384, 16384);
    QTest::newRow("heic ispe") << heif_claiming({30000, 30000}) << QSize(30000, 30000);
  }
  void oversized_headers_are_refused_before_decoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, claimed);
    const QString path = written(bytes);
    const QString too_large = QStringLiteral("The picture is too large (%1 x %2 pixels)")
                                  .arg(claimed.width())
                                  .arg(claimed.height());
    QString error;
    QVERIFY(!read_picture_size(path, &error).isValid());
    QCOMPARE(error, too_large);
    error.clear();
    QVERIFY(load_picture(path, &error).isNull());
    QCOMPARE(error, too_large);
    error.clear();
    QVERIFY(load_picture_scaled(path, QSize(89, 89), &error).isNull());
    QCOMPARE(error, too_large);
  }

  // A text chunk claiming 1.6 GB in a file of a few hundred bytes: libpng
  // would allocate it all before finding the file short.
  void png_chunk_past_the_end_is_damaged() {
    QByteArray png = png_bytes(photo_like(QSize(16, 16)));
    const QByteArray chunk = QByteArray("\x60\00\x00\x4e", 4) + "iTXt" + QByteArray(64, 'x');
    png.insert(33, chunk);  // after the signature and IHDR
    const QString path = written(png);
    QFile peak(QStringLiteral("/proc/self/clear_refs"));
    QVERIFY(peak.open(QIODevice::WriteOnly) && peak.write("5") == 1);  // resets VmHWM
    peak.close();
    const qint64 before = testing::peak_resident_kb();
    QString error;
    QVERIFY(!read_picture_size(path, &error).isValid());
    QCOMPARE(error, kDamaged);
    QVERIFY(load_picture(path).isNull());
    QVERIFY2(testing::peak_resident_kb() - before < 64 * 1024,
             qPrintable(QStringLiteral("%1 kB more").arg(testing::peak_resident_kb() - before)));
  }

  // Every check is made on the size the boxes give; a coded stream of
  // another size must not come back as the picture.
  void heif_stream_of_another_size_is_damaged() {
    const QString path = written(heif_claiming({64, 48}));  // the stream is 64 x 64
    QCOMPARE(read_picture_size(path), QSize(64, 48));
    QString error;
    QVERIFY(load_picture(path, &error).isNull());
    QCOMPARE(error, kDamaged);
  }

  // The main picture is red, the thumbnail the file embeds blue: the colour
  // of the slot tells where it came from.
  void heif_thumbnail_comes_from_the_embedded_one_data() {
    QTest::addColumn<QSize>("thumbnail");
    QTest::addColumn<QSize>("slot");
    QTest::addColumn<bool>("embedded");
    QTest::newRow("covers the slot") << QSize(160, 120) << QSize(89, 89) << true;
    QTest::newRow("smaller than the slot") << QSize(160, 120) << QSize(300, 300) << false;
    QTest::newRow("another shape") << QSize(120, 120) << QSize(89, 89) << false;
  }
  void heif_thumbnail_comes_from_the_embedded_one() {
    QFETCH(QSize, thumbnail);
    QFETCH(QSize, slot);
    QFETCH(bool, embedded);
    const QString path = written(heif_bytes(filled({640, 480}, Qt::red), false, 1,
                                            filled(thumbnail, Qt::blue)));
    const ThumbnailLoader loader(ThumbnailSources{true, QString()});
    const QImage slot_image = loader.load_one(path, slot);
    QCOMPARE(slot_image.size(), slot);
    const QRgb centre = slot_image.pixel(slot.width() / 2, slot.height() / 2);
    QVERIFY(near(centre, embedded ? qRgb(0, 0, 255) : qRgb(255, 0, 0)));
  }
};

QTEST_GUILESS_MAIN(PictureKindsReading)
#include "test_picture_kinds_reading.moc"
