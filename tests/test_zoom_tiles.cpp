// The zoomed picture's pixels without a window: a JPEG decoded a rectangle
// at a time at an eighth of its size, turned upright, and the tiles made of
// it off the window's thread, kept within their bound, dropped when no
// longer on screen.

#include "core/display/current_picture.h"
#include "core/display/zoom_tiles.h"
#include "core/pictures/jpeg_region.h"
#include "core/pictures/picture_loader.h"
#include "support/held_gate.h"
#include "support/image_difference.h"
#include "support/large_jpeg.h"
#include "support/picture_fixtures.h"
#include "support/picture_kind_fixtures.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace vandrel;
using namespace vandrel::fixtures;
using namespace vandrel::testing;

namespace {

// The sharp pieces of a drawing put together over `part` at `eighths`/8.
QImage put_together(const ZoomTiles::Drawing& d, QRect part, int eighths) {
  const double f = eighths / 8.0;
  QImage out(QSize(int(std::round(part.width() * f)), int(std::round(part.height() * f))),
             QImage::Format_RGB32);
  out.fill(Qt::black);
  for (const ZoomTiles::Piece& piece : d.pieces) {
    const QPoint at = ((piece.at.topLeft() - QPointF(part.topLeft())) * f).toPoint();
    for (int y = 0; y < piece.image.height(); ++y)
      for (int x = 0; x < piece.image.width(); ++x)
        if (out.rect().contains(at + QPoint(x, y)))
          out.setPixel(at + QPoint(x, y), piece.image.pixel(x, y));
  }
  return out;
}

}  // namespace

class TestZoomTiles : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void region_matches_a_whole_decode_data();
  void region_matches_a_whole_decode();
  void damaged_or_other_files_data();
  void damaged_or_other_files();
  void sharp_tiles_arrive_over_what_is_at_hand_data();
  void sharp_tiles_arrive_over_what_is_at_hand();
  void pictures_without_regions_decode_whole_once_data();
  void pictures_without_regions_decode_whole_once();
  void panning_back_needs_no_decode();
  void tiles_no_longer_on_screen_are_never_decoded();
  void memory_bound_drops_the_least_recently_drawn();

 private:
  QTemporaryDir tmp_;
  QString large_;  // 6000 x 3000: decoded in tiles
};

void TestZoomTiles::initTestCase() {
  large_ = tmp_.filePath(QStringLiteral("large.jpg"));
  QVERIFY(write_large_jpeg(large_, QSize(6000, 3000), {.quality = 85}));
}

void TestZoomTiles::region_matches_a_whole_decode_data() {
  QTest::addColumn<int>("orientation");
  QTest::addColumn<int>("eighths");
  QTest::addColumn<QRectF>("share");  // of the scaled upright picture
  QTest::addColumn<bool>("progressive");
  const QRectF middle(0.31, 0.27, 0.4, 0.35), corner(0.6, 0.55, 0.4, 0.45), all(0, 0, 1, 1);
  for (int orientation : {1, 3, 5, 6, 8}) {
    for (int eighths : {1, 3, 8}) {
      QTest::addRow("orientation %d, %d/8, middle", orientation, eighths)
          << orientation << eighths << middle << false;
      QTest::addRow("orientation %d, %d/8, bottom right", orientation, eighths)
          << orientation << eighths << corner << false;
    }
  }
  QTest::addRow("whole at 8/8") << 1 << 8 << all << false;
  QTest::addRow("whole at 1/8, turned") << 6 << 1 << all << false;
  QTest::addRow("progressive, 8/8") << 1 << 8 << corner << true;
  QTest::addRow("progressive, 3/8") << 1 << 3 << middle << true;
}

void TestZoomTiles::region_matches_a_whole_decode() {
  QFETCH(int, orientation);
  QFETCH(int, eighths);
  QFETCH(QRectF, share);
  QFETCH(bool, progressive);
  // Odd sides, so that scaling rounds and the crop is off block bounds.
  const QString path = tmp_.filePath(QStringLiteral("o%1.jpg").arg(orientation));
  QVERIFY(progressive ? write_file(path, progressive_jpeg_bytes(photo_like(QSize(901, 613), 7)))
                      : write_photo_jpeg(path, QSize(901, 613), orientation, 7));
  const QSize upright = read_picture_size(path);
  const QSize scaled = jpeg_scaled_size(upright, eighths);
  const QRect rect = QRect(int(share.x() * scaled.width()), int(share.y() * scaled.height()),
                           int(std::ceil(share.width() * scaled.width())),
                           int(std::ceil(share.height() * scaled.height()))) &
                     QRect(QPoint(0, 0), scaled);
  const JpegRegion region = decode_jpeg_region(path, rect, eighths);
  QCOMPARE(region.outcome, JpegRegion::Decoded);
  QCOMPARE(region.image.size(), rect.size());
  // Qt's reader turns the whole picture; scaled smoothly to the same
  // eighth, it differs from libjpeg's scaled IDCT only by a little.
  QImage reference = load_picture(path);
  if (eighths != 8)
    reference = reference.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const double same = mean_difference(region.image, reference.copy(rect));
  // Exact at its own size; scaled, well under a part taken one pixel off
  // (1.3 to 9 here).
  const double off = mean_difference(region.image, reference.copy(rect.translated(1, 1)));
  QVERIFY2(same < (eighths == 8 ? 0.01 : 1.2),
           qPrintable(QStringLiteral("%1 (one pixel off: %2)").arg(same).arg(off)));
}

void TestZoomTiles::damaged_or_other_files_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QRect>("rect");
  QTest::addColumn<int>("outcome");
  const QRect middle(100, 80, 200, 150);
  QTest::newRow("cut short: what was read, grey beyond")
      << truncated_jpeg(QSize(640, 480), 0.4) << middle << int(JpegRegion::Decoded);
  QTest::newRow("damaged marker") << jpeg_with_corrupt_marker(QSize(640, 480)) << middle
                                  << int(JpegRegion::Failed);
  QTest::newRow("a BMP") << bmp_bytes(photo_like(QSize(640, 480))) << middle
                         << int(JpegRegion::NotRegionJpeg);
  QTest::newRow("part beyond the picture")
      << jpeg_bytes(photo_like(QSize(640, 480))) << QRect(600, 400, 100, 100)
      << int(JpegRegion::Failed);
  QTest::newRow("empty file") << QByteArray() << middle << int(JpegRegion::NotRegionJpeg);
  // 65500 x 65500 progressive: its coefficients alone pass the decode limit.
  QTest::newRow("progressive, over the limit")
      << progressive_jpeg_claiming(QSize(65500, 65500)) << middle << int(JpegRegion::Failed);
  QTest::newRow("only the start marker")
      << QByteArray("\xff\xd8\xff", 3) << middle << int(JpegRegion::Failed);
}

void TestZoomTiles::damaged_or_other_files() {
  QFETCH(QByteArray, bytes);
  QFETCH(QRect, rect);
  QFETCH(int, outcome);
  const QString path = tmp_.filePath(QStringLiteral("damaged"));
  QVERIFY(write_file(path, bytes));
  const JpegRegion region = decode_jpeg_region(path, rect, 8);
  QCOMPARE(int(region.outcome), outcome);
  if (outcome == JpegRegion::Decoded) {
    QCOMPARE(region.image.size(), rect.size());
    // Rows past the cut are grey, not noise from memory.
    const QRgb last = region.image.pixel(rect.width() / 2, rect.height() - 1);
    QVERIFY(qAbs(qRed(last) - qGreen(last)) < 8 && qAbs(qGreen(last) - qBlue(last)) < 8);
  } else {
    QVERIFY(region.image.isNull());
    QVERIFY(!region.error.isEmpty());
  }
}

void TestZoomTiles::sharp_tiles_arrive_over_what_is_at_hand_data() {
  QTest::addColumn<double>("scale");
  QTest::addColumn<int>("eighths");
  QTest::newRow("an eighth") << 0.1 << 1;
  QTest::newRow("three eighths") << 0.3 << 3;
  QTest::newRow("own size") << 1.0 << 8;
  QTest::newRow("enlarged") << 3.0 << 8;
}

void TestZoomTiles::sharp_tiles_arrive_over_what_is_at_hand() {
  QFETCH(double, scale);
  QFETCH(int, eighths);
  auto picture = CurrentPicture::open(large_);
  QVERIFY(picture && picture->shown_in_parts());
  ZoomTiles tiles(picture);
  const QImage backdrop = load_picture_scaled(large_, QSize(600, 300));
  tiles.set_backdrop(backdrop);
  // Off tile bounds at every level.
  const QRect part(1733, 911, int(1100 / scale), int(700 / scale));
  const ZoomTiles::Drawing first = tiles.visible(part, scale);
  QVERIFY(!first.sharp);
  QCOMPARE(first.pieces.size(), 1);
  QCOMPARE(first.pieces[0].image, backdrop);
  QCOMPARE(first.pieces[0].at, QRectF(0, 0, 6000, 3000));

  QSignalSpy arrived(&tiles, &ZoomTiles::arrived);
  QTRY_VERIFY_WITH_TIMEOUT(tiles.visible(part, scale).sharp, 30000);
  QVERIFY(arrived.count() > 0);
  const ZoomTiles::Drawing d = tiles.visible(part, scale);
  // Only sharp tiles now, at the eighth the scale needs, covering the part.
  QRectF covered;
  for (const ZoomTiles::Piece& piece : d.pieces) {
    QVERIFY(qAbs(piece.image.width() - piece.at.width() * eighths / 8) < 1);
    covered |= piece.at;
  }
  QVERIFY(covered.contains(QRectF(part & QRect(0, 0, 6000, 3000))));
  // Their pixels are the picture's there.
  const QRect on = part & QRect(0, 0, 6000, 3000);
  QImage reference = load_picture_part(large_, on);
  if (eighths != 8)
    reference = reference.scaled(put_together(d, on, eighths).size(), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
  const double difference = mean_difference(put_together(d, on, eighths), reference);
  QVERIFY2(difference < 6, qPrintable(QString::number(difference)));
}

void TestZoomTiles::pictures_without_regions_decode_whole_once_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("in_parts");
  QTest::addColumn<int>("decodes");
  QTest::newRow("a JPEG small enough to decode whole")
      << "small.jpg" << jpeg_bytes(photo_like(QSize(1600, 1200))) << false << 1;
  // Shown in parts, but not by the JPEG decoder: it says so once, and the
  // picture is decoded whole instead.
  QImage flat(4200, 4100, QImage::Format_RGB32);
  flat.fill(QColor(40, 90, 160));
  QTest::newRow("a large WebP") << "large.webp" << webp_bytes(flat, true) << true << 2;
}

void TestZoomTiles::pictures_without_regions_decode_whole_once() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(bool, in_parts);
  QFETCH(int, decodes);
  const QString path = tmp_.filePath(name);
  QVERIFY(write_file(path, bytes));
  auto picture = CurrentPicture::open(path);
  QVERIFY(picture);
  QCOMPARE(picture->shown_in_parts(), in_parts);
  const QSize size = picture->size();
  HeldGate gate(false);
  ZoomTiles tiles(picture);
  QVERIFY(!tiles.visible(QRect(100, 100, 400, 300), 2.0).sharp);
  QTRY_VERIFY_WITH_TIMEOUT(tiles.visible(QRect(100, 100, 400, 300), 2.0).sharp, 30000);
  const ZoomTiles::Drawing d = tiles.visible(QRect(900, 700, 400, 300), 0.5);
  QVERIFY(d.sharp);
  QCOMPARE(d.pieces.size(), 1);
  QCOMPARE(d.pieces[0].image.size(), size);
  QCOMPARE(gate.passed(), decodes);
  // The picture keeps it for the fitted drawing after the zoom.
  QVERIFY(picture->decoded_whole());
}

void TestZoomTiles::panning_back_needs_no_decode() {
  auto picture = CurrentPicture::open(large_);
  QVERIFY(picture);
  HeldGate gate(false);
  ZoomTiles tiles(picture);
  const QRect here(0, 0, 1500, 1000), there(4200, 1900, 1500, 1000);
  QTRY_VERIFY_WITH_TIMEOUT(tiles.visible(here, 1.0).sharp, 30000);
  QTRY_VERIFY_WITH_TIMEOUT(tiles.visible(there, 1.0).sharp, 30000);
  const int decodes = gate.passed();
  QVERIFY(tiles.visible(here, 1.0).sharp);
  QVERIFY(tiles.visible(here.translated(20, 20), 1.0).sharp);
  QCoreApplication::processEvents();
  QCOMPARE(gate.passed(), decodes);
}

void TestZoomTiles::tiles_no_longer_on_screen_are_never_decoded() {
  auto picture = CurrentPicture::open(large_);
  QVERIFY(picture);
  HeldGate gate;
  ZoomTiles tiles(picture);
  // Three places in turn, the decodes of the first two already at the
  // gate; only the last is still on screen when the gate opens.
  const QRect a(0, 0, 1000, 1000), b(2600, 0, 1000, 1000), c(5000, 2000, 1000, 1000);
  tiles.visible(a, 1.0);
  QTRY_COMPARE(gate.waiting(), 1);
  tiles.visible(b, 1.0);
  QTRY_COMPARE(gate.waiting(), 2);
  tiles.visible(c, 1.0);
  gate.open();
  QTRY_VERIFY_WITH_TIMEOUT(tiles.visible(c, 1.0).sharp, 30000);
  // c's 3 x 3 tiles at 8/8 (5000 / 512 = 9.8), nothing of a or b.
  QCOMPARE(tiles.tiles_held(), 9);
}

void TestZoomTiles::memory_bound_drops_the_least_recently_drawn() {
  const QString path = tmp_.filePath(QStringLiteral("huge.jpg"));
  QVERIFY(write_large_jpeg(path, QSize(8192, 6144)));
  auto picture = CurrentPicture::open(path);
  QVERIFY(picture);
  ZoomTiles tiles(picture);
  // Quarters of 48 tiles of 1 MB each: three quarters are more than the bound.
  const QRect q1(0, 0, 4096, 3072), q2(4096, 0, 4096, 3072), q3(0, 3072, 4096, 3072);
  for (const QRect& q : {q1, q2, q3}) {
    QTRY_VERIFY_WITH_TIMEOUT(tiles.visible(q, 1.0).sharp, 60000);
    QVERIFY2(tiles.held_bytes() <= ZoomTiles::kHeldBytes, qPrintable(QString::number(tiles.held_bytes())));
  }
  // The first quarter went; the second, drawn after it, stayed.
  QVERIFY(tiles.visible(q2, 1.0).sharp);
  QVERIFY(!tiles.visible(q1, 1.0).sharp);
}

QTEST_MAIN(TestZoomTiles)

#include "test_zoom_tiles.moc"
