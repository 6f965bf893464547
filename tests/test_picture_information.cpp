// What a picture tells about itself. exiftool, the independent writer,
// puts every field into pictures of each kind made at test time; hostile
// blocks are written byte by byte or through exiv2.

#include "core/information/description_source.h"
#include "core/information/picture_information.h"
#include "support/picture_fixtures.h"
#include "support/picture_kind_fixtures.h"
#include "support/test_files.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <exiv2/exiv2.hpp>

#include <sys/stat.h>

using namespace vandrel;
using namespace vandrel::testing;

// Lets DescriptionSource serve as a column type for QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(vandrel::DescriptionSource)

namespace {

// -m makes exiftool ignore minor errors, so warnings do not fail the call. On any failure, the
// arguments and exiftool's error output are logged before returning false.
bool exiftool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("exiftool"), QStringList{QStringLiteral("-q"), QStringLiteral("-m"),
                                                  QStringLiteral("-overwrite_original")} + args);
  if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
    return true;
  qWarning() << "exiftool" << args << p.readAllStandardError();
  return false;
}

// One fixed 64 × 48 picture in a single colour. Every kind is encoded from it, so tests expect 64
// × 48 unless an orientation turns it.
QImage stored_picture() {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(QColor(90, 140, 200));
  return image;
}

// The picture of a kind, as a file: made by our fixtures (exiftool writes
// into pictures, it does not make them).
QByteArray picture_bytes(const QString& kind) {
  // Gives an empty array for a kind not listed here. reads_every_field also treats an empty result
  // as the HEIF encoder being unable to make the kind, and skips the row.
  const QImage image = stored_picture();
  if (kind == u"jpg") return fixtures::jpeg_bytes(image);
  if (kind == u"png") return fixtures::png_bytes(image);
  if (kind == u"webp") return fixtures::webp_bytes(image);
  if (kind == u"tif") return fixtures::tiff_bytes(image);
  if (kind == u"heic") return fixtures::heif_bytes(image);
  // The same HEIF helper with true makes the AVIF row's file.
  if (kind == u"avif") return fixtures::heif_bytes(image, true);
  if (kind == u"gif") return fixtures::gif_bytes(image);
  if (kind == u"bmp") return fixtures::bmp_bytes(image);
  return {};
}

// Every field the window shows, as a camera and a photo program write them.
const QStringList kEveryField = {
    QStringLiteral("-EXIF:Orientation#=6"),
    QStringLiteral("-EXIF:DateTimeOriginal=2024:05:01 10:20:30"),
    QStringLiteral("-EXIF:OffsetTimeOriginal=+02:00"),
    QStringLiteral("-EXIF:Make=Maker & Sons"),
    QStringLiteral("-EXIF:Model=Model <X>"),
    QStringLiteral("-EXIF:LensModel=Lens 12-40mm F2.8"),
    QStringLiteral("-EXIF:ExposureTime=1/250"),
    QStringLiteral("-EXIF:FNumber=5.6"),
    QStringLiteral("-EXIF:ISO=400"),
    QStringLiteral("-EXIF:FocalLength=25"),
    QStringLiteral("-EXIF:FocalLengthIn35mmFormat=50"),
    QStringLiteral("-EXIF:Flash#=25"),
    QStringLiteral("-EXIF:GPSLatitude=48.8584"),
    QStringLiteral("-EXIF:GPSLatitudeRef=N"),
    QStringLiteral("-EXIF:GPSLongitude=2.2945"),
    QStringLiteral("-EXIF:GPSLongitudeRef=E"),
    QStringLiteral("-EXIF:GPSAltitude=35.5"),
    QStringLiteral("-EXIF:GPSAltitudeRef#=0"),
    QStringLiteral("-XMP-xmp:Rating=4"),
    QStringLiteral("-XMP-dc:Subject=tower"),
    QStringLiteral("-XMP-dc:Subject=Paris"),
};

// The latitude and longitude must lie within 1e-5 degrees of the expected values. The altitude
// must be present exactly when one is expected, and then within 1e-6. QVERIFY in a helper returns
// only from the helper, so the calling test goes on after a failure here.
void compare_position(const std::optional<GpsPosition>& got, double lat, double lon,
                      std::optional<double> alt) {
  QVERIFY(got.has_value());
  QVERIFY2(std::abs(got->latitude - lat) < 1e-5, qPrintable(QString::number(got->latitude, 'f', 8)));
  QVERIFY2(std::abs(got->longitude - lon) < 1e-5, qPrintable(QString::number(got->longitude, 'f', 8)));
  QCOMPARE(got->altitude.has_value(), alt.has_value());
  if (alt) QVERIFY(std::abs(*got->altitude - *alt) < 1e-6);
}

}  // namespace

class TestPictureInformation : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before all tests, so a missing exiftool fails the whole run at once instead of every
  // test separately.
  void initTestCase() {
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty(),
             "exiftool (libimage-exiftool-perl) is needed");
  }

  void reads_every_field_data();
  void reads_every_field();
  void reads_xmp_when_exif_is_silent();
  void south_west_below_sea_and_iptc_keywords();
  void gif_and_bmp_tell_their_file_and_size_data();
  void gif_and_bmp_tell_their_file_and_size();
  void hostile_blocks();
  void out_of_range_values_left_out();
  void not_a_regular_file();
  void description_source_data();
  void description_source();
  void parses_dates_data();
  void parses_dates();
};

void TestPictureInformation::reads_every_field_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QSize>("shown");
  // Turned by their EXIF orientation; HEIF goes by its own boxes, not EXIF.
  QTest::newRow("JPEG") << "jpg" << QSize(48, 64);
  QTest::newRow("PNG") << "png" << QSize(48, 64);
  QTest::newRow("WebP") << "webp" << QSize(48, 64);
  QTest::newRow("TIFF") << "tif" << QSize(48, 64);
  QTest::newRow("HEIC") << "heic" << QSize(64, 48);
  QTest::newRow("AVIF") << "avif" << QSize(64, 48);
}

void TestPictureInformation::reads_every_field() {
  QFETCH(QString, kind);
  QFETCH(QSize, shown);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("IMG_0001.") + kind);
  const QByteArray bytes = picture_bytes(kind);
  if (bytes.isEmpty()) QSKIP("this libheif cannot encode the kind");
  QVERIFY(write_bytes(path, bytes));
  // exiftool writes every field into the file our fixtures made, then the reader must find each
  // one again.
  QVERIFY(exiftool(kEveryField + QStringList{path}));

  const PictureInformation info = read_picture_information(path);
  QCOMPARE(info.name, QStringLiteral("IMG_0001.") + kind);
  // folder is the absolute path of the temporary directory, not the file's own path.
  QCOMPARE(info.folder, QFileInfo(dir.path()).absoluteFilePath());
  QCOMPARE(info.file_bytes, QFileInfo(path).size());
  // The modification time is taken after exiftool rewrote the file, so both values come from the
  // same write.
  QCOMPARE(info.modified, QFileInfo(path).lastModified());
  QCOMPARE(info.pixels, shown);
  QCOMPARE(info.orientation, 6);
  QVERIFY(info.taken.has_value());
  // +02:00 gives 2 × 3600 = 7200 seconds.
  QCOMPARE(*info.taken, (DateTaken{QDate(2024, 5, 1), QTime(10, 20, 30), 7200}));
  QCOMPARE(info.maker, QStringLiteral("Maker & Sons"));
  QCOMPARE(info.model, QStringLiteral("Model <X>"));
  QCOMPARE(info.lens, QStringLiteral("Lens 12-40mm F2.8"));
  // 1/250 s is 0.004 seconds. Doubles are compared within 1e-9, not exactly.
  QVERIFY(info.exposure_seconds && std::abs(*info.exposure_seconds - 0.004) < 1e-9);
  QVERIFY(info.f_number && std::abs(*info.f_number - 5.6) < 1e-9);
  QCOMPARE(info.iso, std::optional<int>(400));
  QVERIFY(info.focal_length_mm && std::abs(*info.focal_length_mm - 25) < 1e-9);
  QCOMPARE(info.focal_length_35mm, std::optional<int>(50));
  QCOMPARE(info.flash, std::optional<int>(25));
  compare_position(info.gps, 48.8584, 2.2945, 35.5);
  QCOMPARE(info.rating, std::optional<int>(4));
  // The two Subject entries arrive as keywords in the order they were written.
  QCOMPARE(info.keywords, (QStringList{"tower", "Paris"}));
  QVERIFY(!info.damaged);
  // geo_uri gives latitude and longitude six decimals each and altitude one decimal: 35.5.
  QCOMPARE(geo_uri(*info.gps), QStringLiteral("geo:48.858400,2.294500,35.5"));
}

// A picture an editor saved with XMP only: every field comes from there.
void TestPictureInformation::reads_xmp_when_exif_is_silent() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("edited.jpg"));
  QVERIFY(write_bytes(path, picture_bytes(QStringLiteral("jpg"))));
  QVERIFY(exiftool({QStringLiteral("-XMP-exif:DateTimeOriginal=2023-01-02T03:04:05-05:00"),
                    QStringLiteral("-XMP-tiff:Make=XMP Maker"),
                    QStringLiteral("-XMP-tiff:Model=XMP Model"),
                    QStringLiteral("-XMP-exifEX:LensModel=XMP Lens"),
                    QStringLiteral("-XMP-exif:ExposureTime=1/60"),
                    QStringLiteral("-XMP-exif:FNumber=2.8"),
                    QStringLiteral("-XMP-exif:ISO=800"),
                    QStringLiteral("-XMP-exif:FocalLength=35"),
                    QStringLiteral("-XMP-exif:FocalLengthIn35mmFormat=52"),
                    QStringLiteral("-XMP-exif:FlashFired=True"),
                    QStringLiteral("-XMP-exif:GPSLatitude=33.8688 S"),
                    QStringLiteral("-XMP-exif:GPSLongitude=151.2093 E"),
                    QStringLiteral("-XMP-exif:GPSAltitude=12"),
                    QStringLiteral("-XMP-exif:GPSAltitudeRef#=1"),
                    QStringLiteral("-XMP-xmp:Rating=-1"),
                    QStringLiteral("-XMP-dc:Subject=harbour"), path}));
  const PictureInformation info = read_picture_information(path);
  // -05:00 gives -5 × 3600 = -18000 seconds.
  QCOMPARE(*info.taken, (DateTaken{QDate(2023, 1, 2), QTime(3, 4, 5), -5 * 3600}));
  QCOMPARE(info.maker, QStringLiteral("XMP Maker"));
  QCOMPARE(info.model, QStringLiteral("XMP Model"));
  QCOMPARE(info.lens, QStringLiteral("XMP Lens"));
  QVERIFY(info.exposure_seconds && std::abs(*info.exposure_seconds - 1.0 / 60) < 1e-9);
  QVERIFY(info.f_number && std::abs(*info.f_number - 2.8) < 1e-9);
  QCOMPARE(info.iso, std::optional<int>(800));
  QVERIFY(info.focal_length_mm && std::abs(*info.focal_length_mm - 35) < 1e-9);
  QCOMPARE(info.focal_length_35mm, std::optional<int>(52));
  // The XMP FlashFired value True comes out as flash 1.
  QCOMPARE(info.flash, std::optional<int>(1));
  // The "S" on the latitude makes it negative. Altitude reference 1, below sea level in EXIF,
  // turns 12 into -12.
  compare_position(info.gps, -33.8688, 151.2093, -12.0);
  // A rating of -1 is kept rather than treated as out of range.
  QCOMPARE(info.rating, std::optional<int>(-1));
  QCOMPARE(info.keywords, QStringList{"harbour"});
}

void TestPictureInformation::south_west_below_sea_and_iptc_keywords() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("valley.jpg"));
  QVERIFY(write_bytes(path, picture_bytes(QStringLiteral("jpg"))));
  QVERIFY(exiftool({QStringLiteral("-EXIF:GPSLatitude=36.2461"), QStringLiteral("-EXIF:GPSLatitudeRef=S"),
                    QStringLiteral("-EXIF:GPSLongitude=116.8167"), QStringLiteral("-EXIF:GPSLongitudeRef=W"),
                    QStringLiteral("-EXIF:GPSAltitude=86"), QStringLiteral("-EXIF:GPSAltitudeRef#=1"),
                    QStringLiteral("-IPTC:Keywords=desert"), QStringLiteral("-IPTC:Keywords=salt"), path}));
  const PictureInformation info = read_picture_information(path);
  // S and W make both coordinates negative, and altitude reference 1 turns 86 into -86.
  compare_position(info.gps, -36.2461, -116.8167, -86.0);
  QCOMPARE(geo_uri(*info.gps), QStringLiteral("geo:-36.246100,-116.816700,-86.0"));
  // With no XMP subject, the IPTC keywords are read, in the order written.
  QCOMPARE(info.keywords, (QStringList{"desert", "salt"}));
  // Fields never written stay absent, and a missing orientation tag reads as 0.
  QVERIFY(!info.taken && info.maker.isEmpty() && !info.rating && info.orientation == 0);
}

void TestPictureInformation::gif_and_bmp_tell_their_file_and_size_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("GIF") << "gif";
  QTest::newRow("BMP") << "bmp";
}

void TestPictureInformation::gif_and_bmp_tell_their_file_and_size() {
  QFETCH(QString, kind);
  QTemporaryDir dir;
  // The upper-case extension checks that the kind is recognised regardless of the extension's
  // case.
  const QString path = dir.filePath(QStringLiteral("OLD.") + kind.toUpper());
  QVERIFY(write_bytes(path, picture_bytes(kind)));
  const PictureInformation info = read_picture_information(path);
  QCOMPARE(info.name, QStringLiteral("OLD.") + kind.toUpper());
  QCOMPARE(info.file_bytes, QFileInfo(path).size());
  // These kinds carry no metadata here, yet name, size and pixels are still read.
  QCOMPARE(info.pixels, QSize(64, 48));
  QVERIFY(!info.taken && !info.gps && info.keywords.isEmpty() && !info.damaged);
}

// Each file still tells what can be read, and promptly.
void TestPictureInformation::hostile_blocks() {
  QTemporaryDir dir;
  QElapsedTimer clock;
  // One clock covers all four files, so the 20-second limit at the end bounds every read together.
  clock.start();

  // A HEIC whose EXIF block is larger than any packet read: seen, not read.
  const QString big = dir.filePath(QStringLiteral("big.heic"));
  const QByteArray heic = picture_bytes(QStringLiteral("heic"));
  QVERIFY(!heic.isEmpty());
  QVERIFY(write_bytes(big, heic));
  // 1536 × 1024 = 1,572,864 bytes of 'x'. The "<=" form makes exiftool take ImageDescription's
  // value from this file.
  QVERIFY(write_bytes(dir.filePath(QStringLiteral("big.txt")), QByteArray(1536 * 1024, 'x')));
  QVERIFY(exiftool({QStringLiteral("-EXIF:Make=Big"),
                    QStringLiteral("-EXIF:ImageDescription<=") + dir.filePath(QStringLiteral("big.txt")),
                    big}));
  // The size still comes from the picture itself, while the oversized EXIF block is marked damaged
  // and its Make is not read.
  PictureInformation info = read_picture_information(big);
  QCOMPARE(info.pixels, QSize(64, 48));
  QVERIFY(info.maker.isEmpty());
  QVERIFY(info.damaged);

  // An entity bomb in the XMP segment: the EXIF still reads.
  const QString bomb = dir.filePath(QStringLiteral("bomb.jpg"));
  QVERIFY(write_bytes(bomb, picture_bytes(QStringLiteral("jpg"))));
  QVERIFY(exiftool({QStringLiteral("-EXIF:Make=Still read"), bomb}));
  // Each entity level refers to the one before it ten times. a0 is 15 characters, so a11 would
  // expand to 15 × 10^11 characters.
  QByteArray doc = "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a0 \"laughlaughlaugh\">";
  for (int i = 1; i < 12; ++i) {
    doc += "<!ENTITY a" + QByteArray::number(i) + " \"";
    for (int j = 0; j < 10; ++j) doc += "&a" + QByteArray::number(i - 1) + ';';
    doc += "\">";
  }
  doc += "]><x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/"
         "02/22-rdf-syntax-ns#\"><rdf:Description xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
         "xmp:Rating=\"&a11;\"/></rdf:RDF></x:xmpmeta>";
  // The XMP APP1 identifier is the namespace followed by a NUL. It has 28 characters, so a length
  // of 29 copies the terminator too.
  const QByteArray body = QByteArray("http://ns.adobe.com/xap/1.0/", 29) + doc;
  // The APP1 marker, then a two-byte big-endian length that counts the length bytes themselves,
  // hence the + 2.
  const QByteArray segment = QByteArray("\xFF\xE1", 2) + char((body.size() + 2) >> 8) +
                             char((body.size() + 2) & 0xFF) + body;
  const QByteArray jpeg = read_bytes(bomb);
  // The segment goes right after the two start-of-image bytes, ahead of the segments exiftool
  // wrote.
  QVERIFY(write_bytes(bomb, jpeg.left(2) + segment + jpeg.mid(2)));
  info = read_picture_information(bomb);
  QCOMPARE(info.maker, QStringLiteral("Still read"));
  // The entity is not expanded, so no rating is read from the bomb.
  QVERIFY(!info.rating);
  QCOMPARE(info.pixels, QSize(64, 48));

  // An EXIF block whose first directory points past its end, and one cut
  // short: no field, no crash, the picture's size still told.
  const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
  QVERIFY(write_bytes(broken, picture_bytes(QStringLiteral("jpg"))));
  QVERIFY(exiftool({QStringLiteral("-EXIF:Make=Broken"), QStringLiteral("-EXIF:Model=M"), broken}));
  QByteArray bytes = read_bytes(broken);
  // The TIFF header starts right after the six-byte "Exif\0\0" identifier. A failed indexOf gives
  // -1 + 6 = 5, so tiff > 6 also shows the identifier was found.
  const qsizetype tiff = bytes.indexOf(QByteArray("Exif\0\0", 6)) + 6;
  QVERIFY(tiff > 6);
  QByteArray pointed = bytes;
  // Bytes 4 to 7 of the TIFF header hold the offset of the first directory. A first byte of 'M'
  // marks big-endian order and anything else little-endian, so the same large offset is written in
  // the file's own order.
  pointed.replace(tiff + 4, 4, bytes.at(tiff) == 'M' ? QByteArray("\x7F\xFF\xFF\xF0", 4)
                                                       : QByteArray("\xF0\xFF\xFF\x7F", 4));
  QVERIFY(write_bytes(broken, pointed));
  info = read_picture_information(broken);
  QVERIFY(info.maker.isEmpty());
  QCOMPARE(info.pixels, QSize(64, 48));
  // This starts again from the unchanged bytes, so only the entry count is altered. The test
  // relies on the first directory beginning at offset 8, right after the header.
  QByteArray cut = bytes;
  cut.replace(tiff + 8, 2, QByteArray("\x7F\xFF", 2));  // 32767 entries in a few bytes
  QVERIFY(write_bytes(broken, cut));
  info = read_picture_information(broken);
  QCOMPARE(info.pixels, QSize(64, 48));
  QVERIFY(clock.elapsed() < 20000);
}

// Values no camera writes, put in through exiv2 as a hostile file would.
void TestPictureInformation::out_of_range_values_left_out() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("odd.jpg"));
  QVERIFY(write_bytes(path, picture_bytes(QStringLiteral("jpg"))));
  {
    // exiv2 writes the values as given. The image is released at the end of this block, so the
    // file is complete before it is read.
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    // 9 lies outside EXIF's orientations 1 to 8, and is expected to read as 0.
    exif["Exif.Image.Orientation"] = uint16_t(9);
    // 10000 characters must come back cut to kMaxFieldChars.
    exif["Exif.Image.Make"] = std::string(10000, 'M');
    // Month 13, hour 25 and minute 61 each make the date unusable, so no date is kept.
    exif["Exif.Photo.DateTimeOriginal"] = "2024:13:45 25:61:00";
    // A zero denominator gives no f-number, and a zero exposure gives no exposure time.
    exif["Exif.Photo.FNumber"] = Exiv2::URational(56, 0);
    exif["Exif.Photo.ExposureTime"] = Exiv2::URational(0, 1);
    Exiv2::URationalValue latitude;
    // 95 degrees lies beyond 90, so no position is kept even though the longitude is valid.
    latitude.read("95/1 0/1 0/1");
    exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude"), &latitude);
    Exiv2::URationalValue longitude;
    longitude.read("10/1 0/1 0/1");
    exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLongitude"), &longitude);
    Exiv2::XmpData& xmp = image->xmpData();
    // 7 lies above the top of the rating scale, so no rating is kept.
    xmp["Xmp.xmp.Rating"] = "7";
    Exiv2::XmpArrayValue words(Exiv2::xmpBag);
    // 150 keywords of 300 letters each, cycling a to z. The count must be capped at kMaxKeywords
    // and each keyword cut to kMaxFieldChars.
    for (int i = 0; i < 150; ++i) words.read(std::string(300, char('a' + i % 26)));
    xmp.add(Exiv2::XmpKey("Xmp.dc.subject"), &words);
    image->writeMetadata();
  }
  const PictureInformation info = read_picture_information(path);
  QCOMPARE(info.orientation, 0);
  QCOMPARE(info.maker.size(), kMaxFieldChars);
  QVERIFY(!info.taken);
  QVERIFY(!info.f_number);
  QVERIFY(!info.exposure_seconds);
  QVERIFY(!info.gps);
  QVERIFY(!info.rating);
  QCOMPARE(info.keywords.size(), kMaxKeywords);
  QCOMPARE(info.keywords.first().size(), kMaxFieldChars);
}

void TestPictureInformation::not_a_regular_file() {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("pipe.jpg"));
  // A named pipe carrying a picture's name. The reader must report name only, size -1 and invalid
  // pixels, rather than read it as a file.
  QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const PictureInformation info = read_picture_information(fifo);
  QCOMPARE(info.name, QStringLiteral("pipe.jpg"));
  QCOMPARE(info.file_bytes, qint64(-1));
  QVERIFY(!info.pixels.isValid());
  // A path that does not exist reports the same -1 size.
  QCOMPARE(read_picture_information(dir.filePath(QStringLiteral("gone.jpg"))).file_bytes, qint64(-1));
}

void TestPictureInformation::description_source_data() {
  // text is the description now shown, as_read is DIR.GIL's copy, shared is the text read from
  // elsewhere, and sidecar says whether a .xmp file exists.
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("as_read");
  QTest::addColumn<QString>("shared");
  QTest::addColumn<bool>("sidecar");
  QTest::addColumn<DescriptionSource>("source");
  const QString def = QStringLiteral("Enter Description Here");
  using S = DescriptionSource;
  // The default prompt counts as no description, just as the empty text does.
  QTest::newRow("default text") << def << def << "" << false << S::None;
  QTest::newRow("empty") << "" << "" << "" << false << S::None;
  QTest::newRow("as DIR.GIL holds it") << "beach" << "beach" << "" << false << S::DescriptionFile;
  // Text that differs from DIR.GIL's copy is reported as not saved.
  QTest::newRow("typed since") << "beach at dusk" << "beach" << "" << false << S::NotSaved;
  // Typing over a shared text is not saved, even when a sidecar exists.
  QTest::newRow("typed over a shared text") << "mine" << def << "theirs" << true << S::NotSaved;
  // With a sidecar the shared text is credited to it; without one, to the picture. The picture
  // itself carries no description here, so the choice rests on the .xmp file alone.
  QTest::newRow("shared from a sidecar") << "theirs" << def << "theirs" << true << S::Sidecar;
  QTest::newRow("shared from the picture") << "theirs" << def << "theirs" << false << S::Picture;
  // Once the text equals DIR.GIL's copy, DIR.GIL wins over the sidecar.
  QTest::newRow("shared, then saved") << "theirs" << "theirs" << "theirs" << true
                                      << S::DescriptionFile;
}

void TestPictureInformation::description_source() {
  QFETCH(QString, text);
  QFETCH(QString, as_read);
  QFETCH(QString, shared);
  QFETCH(bool, sidecar);
  QFETCH(DescriptionSource, source);
  QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("p.jpg"));
  QVERIFY(write_bytes(picture, picture_bytes(QStringLiteral("jpg"))));
  // -o writes a new file, p.jpg.xmp, holding only the description, and leaves the picture
  // untouched.
  if (sidecar)
    QVERIFY(exiftool({QStringLiteral("-XMP-dc:Description=theirs"), QStringLiteral("-o"),
                      picture + QStringLiteral(".xmp")}));
  QCOMPARE(vandrel::description_source(EntryTexts{text, as_read, shared}, picture), source);
}

void TestPictureInformation::parses_dates_data() {
  QTest::addColumn<QString>("date");
  QTest::addColumn<QString>("offset");
  QTest::addColumn<bool>("valid");
  QTest::addColumn<QString>("time");
  QTest::addColumn<int>("offset_seconds");  // -1: none
  QTest::newRow("EXIF, no offset") << "2024:05:01 10:20:30" << "" << true << "10:20:30" << -1;
  // -03:30 is -(3 × 3600 + 30 × 60) = -12600 seconds.
  QTest::newRow("EXIF with its offset") << "2024:05:01 10:20:30" << "-03:30" << true << "10:20:30"
                                        << -12600 + 86400 * 0;
  QTest::newRow("XMP, Z") << "2024-05-01T10:20:30Z" << "" << true << "10:20:30" << 0;
  // The fraction of a second is dropped. +05:45 is 5 × 3600 + 45 × 60 = 20700 seconds.
  QTest::newRow("XMP, fraction and offset") << "2024-05-01T10:20:30.25+05:45" << "" << true
                                            << "10:20:30" << 20700;
  // Missing seconds read as 00.
  QTest::newRow("XMP, minutes only") << "2024-05-01T10:20" << "" << true << "10:20:00" << -1;
  // A date with no time leaves the time invalid, so the time column is empty.
  QTest::newRow("date only") << "2024-05-01" << "" << true << "" << -1;
  QTest::newRow("blank EXIF date") << "    :  :     :  :  " << "" << false << "" << -1;
  QTest::newRow("month 13") << "2024:13:01 10:20:30" << "" << false << "" << -1;
  // +25:00 is out of range: the date and time are kept and only the offset is dropped.
  QTest::newRow("offset out of range") << "2024:05:01 10:20:30" << "+25:00" << true << "10:20:30" << -1;
}

void TestPictureInformation::parses_dates() {
  QFETCH(QString, date);
  QFETCH(QString, offset);
  QFETCH(bool, valid);
  QFETCH(QString, time);
  QFETCH(int, offset_seconds);
  // parse_date_taken is reached through the EXIF of a picture.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("d.jpg"));
  QVERIFY(write_bytes(path, picture_bytes(QStringLiteral("jpg"))));
  {
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    // Strings with a 'T' or without any ':' are XMP dates and go into photoshop:DateCreated; the
    // rest go into EXIF DateTimeOriginal. So "2024-05-01" goes to XMP, and the blank EXIF date,
    // which has colons, goes to EXIF.
    if (date.contains(u'T') || !date.contains(u':'))
      image->xmpData()["Xmp.photoshop.DateCreated"] = date.toStdString();
    else
      image->exifData()["Exif.Photo.DateTimeOriginal"] = date.toStdString();
    // An offset is always written as EXIF OffsetTimeOriginal, whichever field holds the date.
    if (!offset.isEmpty()) image->exifData()["Exif.Photo.OffsetTimeOriginal"] = offset.toStdString();
    image->writeMetadata();
  }
  const auto taken = read_picture_information(path).taken;
  QCOMPARE(taken.has_value(), valid);
  if (!valid) return;
  QCOMPARE(taken->date, QDate(2024, 5, 1));
  // An invalid time is compared as an empty string, matching the empty time column of date-only
  // rows.
  QCOMPARE(taken->time.isValid() ? taken->time.toString(QStringLiteral("HH:mm:ss")) : QString(), time);
  // An absent offset is compared as -1, the column's mark for none.
  QCOMPARE(taken->offset_seconds.value_or(-1), offset_seconds);
}

QTEST_GUILESS_MAIN(TestPictureInformation)
#include "test_picture_information.moc"
