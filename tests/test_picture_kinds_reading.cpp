// Reading PNG, WebP, TIFF, HEIC and AVIF: the reader is chosen by the
// content (every file here is named .jpg), pictures come upright by their
// own orientation, scaled and partial decodes agree with the whole, damaged
// and oversized files are refused with the reason, and a HEIF thumbnail
// comes from the one the file embeds.

#include "core/pictures/heif_boxes.h"
#include "core/pictures/picture_loader.h"
#include "core/thumbnails/thumbnail_loader.h"
#include "support/picture_fixtures.h"
#include "support/picture_kind_fixtures.h"
#include "support/process_memory.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <libheif/heif.h>

#include <QtEndian>

#include <array>
#include <cstdlib>
#include <memory>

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

// One colour a quarter, so that the quarters show how a picture was turned.
QImage quartered(QSize size, const std::array<QColor, 4>& colours) {
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  const int w = size.width() / 2, h = size.height() / 2;
  painter.fillRect(0, 0, w, h, colours[0]);
  painter.fillRect(w, 0, size.width() - w, h, colours[1]);
  painter.fillRect(0, h, w, size.height() - h, colours[2]);
  painter.fillRect(w, h, size.width() - w, size.height() - h, colours[3]);
  return image;
}

// The picture's quarters and, quarter for quarter, its reduced copy's.
const std::array<QColor, 4> kPictureQuarters{Qt::red, Qt::green, Qt::blue, Qt::yellow};
const std::array<QColor, 4> kReducedQuarters{Qt::cyan, Qt::magenta, Qt::white, Qt::black};

// Where a classic little-endian TIFF keeps the offset of the IFD after the
// first, and the value of the first IFD's SubIFD entry; -1 where it has none.
qsizetype next_ifd_field(const QByteArray& tiff) {
  const quint32 first = qFromLittleEndian<quint32>(tiff.constData() + 4);
  return first + 2 + 12 * qFromLittleEndian<quint16>(tiff.constData() + first);
}
qsizetype sub_ifd_field(const QByteArray& tiff) {
  const quint32 first = qFromLittleEndian<quint32>(tiff.constData() + 4);
  const int entries = qFromLittleEndian<quint16>(tiff.constData() + first);
  for (int i = 0; i < entries; ++i) {
    const qsizetype entry = first + 2 + 12 * i;
    if (qFromLittleEndian<quint16>(tiff.constData() + entry) == 330) return entry + 8;
  }
  return -1;
}

// The primary image as libheif's own decoders give it on the calling
// thread alone (HEVC by its libde265 decoder of one worker thread), turned
// to 8-bit RGBA by libheif: what a decode on every core must give to the
// bit, alpha included.
QImage decoded_on_one_thread(const QString& path, bool avif) {
  std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(),
                                                                     heif_context_free);
  heif_context_set_max_decoding_threads(context.get(), 0);
  heif_image_handle* handle = nullptr;
  if (heif_context_read_from_file(context.get(), QFile::encodeName(path).constData(), nullptr)
              .code != heif_error_Ok ||
      heif_context_get_primary_image_handle(context.get(), &handle).code != heif_error_Ok)
    return {};
  std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> owned(
      handle, heif_image_handle_release);
  std::unique_ptr<heif_decoding_options, decltype(&heif_decoding_options_free)> options(
      heif_decoding_options_alloc(), heif_decoding_options_free);
  // AV1 has one decoder here, dav1d.
  options->decoder_id = avif ? nullptr : "libde265";
  heif_image* image = nullptr;
  if (heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                        options.get())
          .code != heif_error_Ok)
    return {};
  int stride = 0;
  const uint8_t* data = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
  const QImage copy = QImage(data, heif_image_get_width(image, heif_channel_interleaved),
                             heif_image_get_height(image, heif_channel_interleaved), stride,
                             QImage::Format_RGBA8888)
                          .copy();
  heif_image_release(image);
  return copy;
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
    QTest::newRow("tiff over the bytes") << tiff_claiming({30000, 30000}) << QSize(30000, 30000);
    // A lossless WebP is held whole by its decoder at any output size.
    QTest::newRow("webp lossless") << webp_claiming({16384, 16384}) << QSize(16384, 16384);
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

  // A decode is planned by what the decoder and the copies after it hold,
  // not by 4 bytes a pixel: a grey or 16-bit buffer is converted whole
  // before it is scaled, and Qt's reader of an animation holds its canvas
  // besides the frame. Each header claims a size only.
  void decodes_are_planned_by_what_they_hold_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("claimed");
    QTest::addColumn<bool>("size_read");  // within the limit whole, unscaled
    // 100 MB, then 400 MB more as 32-bit RGB to be scaled.
    QTest::newRow("grey PNG") << png_claiming({10000, 10000}, 8, 0) << QSize(10000, 10000) << true;
    // 415 MB, then as much again premultiplied to be scaled.
    QTest::newRow("16-bit RGBA PNG")
        << png_claiming({7200, 7200}, 16, 6) << QSize(7200, 7200) << true;
    // 200 MB, then 800 MB as 64-bit RGBA to be scaled.
    QTest::newRow("16-bit grey TIFF")
        << tiff_claiming({10000, 10000}, 16) << QSize(10000, 10000) << true;
    // The canvas and the frame, 324 MB each, and the copy to be scaled.
    QTest::newRow("animated WebP") << animated_webp_claiming({9000, 9000}) << QSize(9000, 9000)
                                   << false;
  }
  void decodes_are_planned_by_what_they_hold() {
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, claimed);
    QFETCH(bool, size_read);
    const QString path = written(bytes);
    const QString too_large = QStringLiteral("The picture is too large (%1 x %2 pixels)")
                                  .arg(claimed.width())
                                  .arg(claimed.height());
    QString error;
    QCOMPARE(read_picture_size(path, &error), size_read ? claimed : QSize());
    if (!size_read) QCOMPARE(error, too_large);
    error.clear();
    QVERIFY(load_picture_scaled(path, QSize(89, 89), &error).isNull());
    QCOMPARE(error, too_large);
  }

  // A phone's 48-megapixel HEIC, admitted whole, is admitted scaled to a
  // window too: libheif has let go of its planes before the picture is
  // scaled, so the two peaks are not one. (Grey, which heif-enc codes
  // quickly; its planes are the smallest, the copies the same.)
  void phone_sized_heic_is_shown_scaled() {
    QImage grey(8000, 6000, QImage::Format_Grayscale8);
    grey.fill(100);
    const QString png = dir_.filePath(QStringLiteral("phone.png"));
    const QString heic = dir_.filePath(QStringLiteral("phone.heic"));
    QVERIFY(grey.save(png));
    grey = QImage();
    QCOMPARE(QProcess::execute(QStringLiteral("heif-enc"),
                               {QStringLiteral("-q"), QStringLiteral("10"), QStringLiteral("-p"),
                                QStringLiteral("preset=ultrafast"), QStringLiteral("-o"), heic, png}),
             0);
    QString error;
    QCOMPARE(read_picture_size(heic, &error), QSize(8000, 6000));
    const QImage fitted = load_picture_scaled(heic, QSize(800, 600), &error);
    QVERIFY2(!fitted.isNull(), qPrintable(error));
    QCOMPARE(fitted.size(), QSize(800, 600));
  }

  // An animation's size comes from its header; its first frame is shown.
  void animated_webp_shows_its_first_frame() {
    const QString path = written(animated_webp_claiming({64, 48}));
    QCOMPARE(read_picture_size(path), QSize(64, 48));
    QString error;
    const QImage image = load_picture_scaled(path, QSize(32, 24), &error);
    QVERIFY2(!image.isNull(), qPrintable(error));
    QCOMPARE(image.size(), QSize(32, 24));
    QVERIFY(near(image.pixel(0, 0), QColor(Qt::darkCyan).rgb()));
  }

  // HEIF files put together around a real coded tile: the size every
  // check is made on must be the size the decoder builds.
  void heif_sizes_that_agree_decode_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("heic, one coded image") << heif_coded({64, 64}, {64, 64}) << QSize(64, 64);
    QTest::newRow("heic, grid of 2 x 2")
        << heif_grid({2, 2}, {128, 128}, {128, 128})
        << QSize(128, 128);
    QTest::newRow("heic, grid cut at the right and bottom")
        << heif_grid({2, 2}, {120, 100}, {120, 100})
        << QSize(120, 100);
    QTest::newRow("avif, grid of 3 x 1")
        << heif_grid({3, 1}, {192, 64}, {192, 64}, {64, 64}, true)
        << QSize(192, 64);
  }
  void heif_sizes_that_agree_decode() {
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, shown);
    QVERIFY(!bytes.isEmpty());
    const QString path = written(bytes);
    QString error;
    QCOMPARE(read_picture_size(path, &error), shown);
    const QImage image = load_picture(path, &error);
    QVERIFY2(!image.isNull(), qPrintable(error));
    QCOMPARE(image.size(), shown);
    QVERIFY(near(image.pixel(shown.width() - 1, shown.height() - 1), QColor(Qt::darkCyan).rgb()));
  }

  // A full-size decode runs on every core: a grid's tiles side by side, an
  // HEVC stream's rows on libde265's worker threads, the turn from YCbCr to
  // RGB and the RGBA layout in bands of rows. The pixels are those of
  // libheif's own decoders and conversion on one thread, colours included:
  // the file's nclx before the stream's, each matrix and range, each chroma
  // layout, alpha, and a turned picture.
  void heif_decoded_on_every_core_as_on_one_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("avif");
    const QImage photo = photo_like({640, 480});
    QImage see_through = photo.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < see_through.height(); ++y)
      for (int x = 0; x < see_through.width(); ++x)
        see_through.setPixel(x, y, (see_through.pixel(x, y) & 0xffffffu) | uint(x * 255 / 639) << 24);
    QTest::newRow("heic, one coded image in wavefront rows") << heif_bytes(photo) << false;
    // The file's nclx box saying other colours than the stream's (BT.601,
    // full range): libheif turns the picture by the box.
    const auto with_nclx = [&photo](int matrix, bool full_range, int primaries = -1) {
      QByteArray bytes = heif_bytes(photo, false, 1, {}, 60, {nullptr, true});
      const qsizetype colr = bytes.indexOf("colrnclx");
      if (colr < 0) return QByteArray();
      if (primaries >= 0) {
        bytes[colr + 8] = 0;
        bytes[colr + 9] = char(primaries);
      }
      bytes[colr + 12] = 0;  // the matrix, after the primaries and transfer
      bytes[colr + 13] = char(matrix);
      bytes[colr + 14] = full_range ? char(0x80) : char(0);
      return bytes;
    };
    QTest::newRow("heic, BT.709 limited range in the file's nclx") << with_nclx(1, false) << false;
    QTest::newRow("heic, BT.2020 full range in the file's nclx") << with_nclx(9, true) << false;
    QTest::newRow("heic, identity matrix in the file's nclx (turned by libheif)")
        << with_nclx(0, true) << false;
    // Primaries of a reserved value: libheif refuses to hand the box over
    // (and once left it allocated), yet turns the picture by its matrix.
    QTest::newRow("heic, reserved primaries in the file's nclx")
        << with_nclx(9, true, 3) << false;
    QTest::newRow("heic, 4:4:4") << heif_bytes(photo, false, 1, {}, 60, {"444"}) << false;
    QTest::newRow("heic, 4:2:2") << heif_bytes(photo, false, 1, {}, 60, {"422"}) << false;
    QTest::newRow("heic with alpha") << heif_bytes(see_through) << false;
    QTest::newRow("heic turned by irot") << heif_bytes(photo, false, 6) << false;
    QTest::newRow("heic, grid of 4 x 3") << heif_grid({4, 3}, {256, 192}, {256, 192}) << false;
    QTest::newRow("avif, one coded image") << heif_bytes(photo, true) << true;
    QTest::newRow("avif, grid of 3 x 2")
        << heif_grid({3, 2}, {192, 128}, {192, 128}, {64, 64}, true) << true;
  }
  void heif_decoded_on_every_core_as_on_one() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, avif);
    QVERIFY(!bytes.isEmpty());
    const QString path = written(bytes);
    const QImage reference = decoded_on_one_thread(path, avif);
    QVERIFY(!reference.isNull());
    QString error;
    const QImage image = load_picture(path, &error);
    QVERIFY2(!image.isNull(), qPrintable(error));
    QCOMPARE(image.convertToFormat(QImage::Format_RGBA8888), reference);
  }

  // Each lie is refused as damage before anything is decoded, by size
  // alone: the decoder would have built what the grid or the stream says.
  void heif_sizes_that_disagree_are_damaged_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("grid builds 32000 x 32000 under an ispe of 1000 x 1000")
        << heif_grid({2, 2}, {32000, 32000}, {1000, 1000}, {16000, 16000});
    QTest::newRow("grid builds more than its ispe")
        << heif_grid({2, 2}, {128, 128}, {100, 100});
    QTest::newRow("tiles say more than their stream")
        << heif_grid({2, 2}, {32000, 32000}, {32000, 32000}, {16000, 16000});
    QTest::newRow("tiles do not cover the grid")
        << heif_grid({2, 2}, {300, 300}, {300, 300});
    QTest::newRow("a column of tiles past the grid")
        << heif_grid({2, 2}, {64, 128}, {64, 128});
    QTest::newRow("heic stream larger than its ispe")
        << heif_coded({512, 512}, {64, 64});
    QTest::newRow("heic stream smaller than its ispe") << heif_claiming({64, 48});
    QTest::newRow("avif stream larger than its ispe")
        << heif_coded({512, 512}, {64, 64}, true);
    QTest::newRow("avif grid builds more than its ispe")
        << heif_grid({2, 1}, {128, 64}, {100, 64}, {64, 64}, true);
  }
  void heif_sizes_that_disagree_are_damaged() {
    QFETCH(QByteArray, bytes);
    QVERIFY(!bytes.isEmpty());
    const QString path = written(bytes);
    QString error;
    QVERIFY(!read_picture_size(path, &error).isValid());
    QCOMPARE(error, kDamaged);
    error.clear();
    QVERIFY(load_picture_scaled(path, QSize(40, 40), &error).isNull());
    QCOMPARE(error, kDamaged);
  }

  // libheif's reading of the item table slows with the square of the
  // items: a header past the limits is refused before it is given one.
  void heif_header_of_too_many_items_is_refused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("items of no picture")
        << heif_coded({64, 64}, {64, 64}, false, kMaxHeifItems);
    QTest::newRow("tiles, each an item and a reference")
        << heif_grid({33, 32}, {64 * 33, 64 * 32}, {64 * 33, 64 * 32});
  }
  void heif_header_of_too_many_items_is_refused() {
    QFETCH(QByteArray, bytes);
    QVERIFY(!bytes.isEmpty());
    const QString path = written(bytes);
    QString error;
    QVERIFY(!read_picture_size(path, &error).isValid());
    QCOMPARE(error, QStringLiteral("The picture's header holds more items than a picture needs"));
    QVERIFY(load_embedded_thumbnail(path, QSize(8, 8)).isNull());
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

  // The thumbnail comes from the header and its own coded image alone: a
  // grid too large to decode (18 x 18 tiles of 512 pixels, 85 megapixels)
  // still gives it.
  void heif_thumbnail_of_a_picture_too_large_to_decode() {
    HeifLayout layout;
    layout.coded = layout.tile_ispe = {512, 512};
    layout.grid = {18, 18};
    layout.output = layout.ispe = {9216, 9216};
    layout.thumbnail = true;
    const QString path = written(heif_built(layout));
    QString error;
    QVERIFY(load_picture(path, &error).isNull());
    QCOMPARE(error, QStringLiteral("The picture is too large (9216 x 9216 pixels)"));
    QCOMPARE(load_embedded_thumbnail(path, QSize(64, 64)).size(), QSize(512, 512));
  }

  // A TIFF's reduced-resolution copy fills the slot when it may stand for
  // the picture, turned by the picture's Orientation; otherwise the picture
  // is decoded. The colour of each quarter of the slot tells which was
  // used, and where the picture decoded by Qt has that quarter.
  void tiff_thumbnail_from_its_reduced_image_data() {
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("reduced_size");
    QTest::addColumn<bool>("sub_ifd");
    QTest::addColumn<bool>("reduced_bit");
    QTest::addColumn<int>("own_orientation");
    QTest::addColumn<bool>("used");
    const QSize half(100, 50);
    QTest::newRow("next IFD of the chain") << 1 << half << false << true << 0 << true;
    for (int o = 1; o <= 8; ++o)
      QTest::addRow("SubIFD, Orientation %d", o) << o << half << true << true << 0 << true;
    QTest::newRow("own Orientation the picture's")
        << 6 << half << true << true << 6 << true;
    QTest::newRow("own Orientation another") << 6 << half << true << true << 1 << false;
    QTest::newRow("another shape") << 1 << QSize(100, 100) << true << true << 0 << false;
    QTest::newRow("smaller than the slot") << 1 << QSize(20, 10) << true << true << 0 << false;
    QTest::newRow("a second page, not reduced") << 1 << half << false << false << 0 << false;
  }
  void tiff_thumbnail_from_its_reduced_image() {
    QFETCH(int, orientation);
    QFETCH(QSize, reduced_size);
    QFETCH(bool, sub_ifd);
    QFETCH(bool, reduced_bit);
    QFETCH(int, own_orientation);
    QFETCH(bool, used);
    const QString path = written(tiff_with_reduced(
        quartered({200, 100}, kPictureQuarters), orientation,
        {{quartered(reduced_size, kReducedQuarters), sub_ifd, reduced_bit, own_orientation}}));
    const QSize slot(40, 40);
    const QImage picture = load_picture(path).scaled(slot);
    const QImage thumbnail = ThumbnailLoader(ThumbnailSources{true, QString()}).load_one(path, slot);
    QCOMPARE(thumbnail.size(), slot);
    for (const QPoint at : {QPoint(10, 10), QPoint(30, 10), QPoint(10, 30), QPoint(30, 30)}) {
      const auto quarter = std::find_if(kPictureQuarters.begin(), kPictureQuarters.end(),
                                        [&](QColor c) { return near(picture.pixel(at), c.rgb()); });
      QVERIFY(quarter != kPictureQuarters.end());
      const QColor expected =
          used ? kReducedQuarters[size_t(quarter - kPictureQuarters.begin())] : *quarter;
      QVERIFY2(near(thumbnail.pixel(at), expected.rgb()),
               qPrintable(QStringLiteral("at %1,%2").arg(at.x()).arg(at.y())));
    }
  }

  // Offsets that point past the file, back at the first IFD or into the
  // pixels: the reduced image is passed over and the picture decoded.
  void tiff_damaged_offsets_to_the_reduced_image_data() {
    QTest::addColumn<bool>("sub_ifd");
    QTest::addColumn<quint32>("offset");
    for (const bool sub : {false, true}) {
      const char* where = sub ? "SubIFD" : "next IFD";
      QTest::addRow("%s past the end", where) << sub << quint32(0xfffffff0);
      QTest::addRow("%s at the first IFD", where) << sub << quint32(0);
      QTest::addRow("%s in the pixels", where) << sub << quint32(8);
      QTest::addRow("%s at an odd byte inside", where) << sub << quint32(1001);
    }
  }
  void tiff_damaged_offsets_to_the_reduced_image() {
    QFETCH(bool, sub_ifd);
    QFETCH(quint32, offset);
    QByteArray bytes =
        tiff_with_reduced(quartered({200, 100}, kPictureQuarters), 1,
                          {{quartered({100, 50}, kReducedQuarters), sub_ifd, true, 0}});
    const qsizetype field = sub_ifd ? sub_ifd_field(bytes) : next_ifd_field(bytes);
    QVERIFY(field > 0);
    // 0 stands for the first IFD's own offset: a loop.
    qToLittleEndian(offset ? offset : qFromLittleEndian<quint32>(bytes.constData() + 4),
                    bytes.data() + field);
    const QString path = written(bytes);
    QVERIFY(load_embedded_thumbnail(path, QSize(80, 40)).isNull());
    const QImage thumbnail =
        ThumbnailLoader(ThumbnailSources{true, QString()}).load_one(path, QSize(40, 40));
    QVERIFY(near(thumbnail.pixel(10, 10), kPictureQuarters[0].rgb()));
  }
};

QTEST_GUILESS_MAIN(PictureKindsReading)
#include "test_picture_kinds_reading.moc"
