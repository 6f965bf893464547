// Descriptions shared with other programs through XMP sidecars and the
// pictures' own metadata. exiftool is the independent reader and writer:
// it writes the fixtures and reads what we write.

#include "core/sharing/seen_shared_texts.h"
#include "core/sharing/shared_description.h"
#include "core/sharing/xmp_packet.h"
#include "support/picture_kind_fixtures.h"
#include "support/test_files.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrent>

#include <sys/stat.h>
#include <unistd.h>

using namespace vandrel;
using namespace vandrel::testing;

// Lets QTest::addColumn and QFETCH carry SharedSource values in the data rows.
Q_DECLARE_METATYPE(vandrel::SharedSource)

namespace {

// exiftool's output for the arguments; fails the test where it fails.
QByteArray exiftool(const QStringList& args) {
  // Blocks up to 60 s; a timeout, a crash and a non-zero exit are treated alike.
  QProcess p;
  p.start(QStringLiteral("exiftool"), args);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    qWarning() << "exiftool" << args << p.readAllStandardError();
    // A text no expected value equals, so any comparison made with it fails instead of passing on
    // empty output.
    return QByteArray("<exiftool failed>");
  }
  return p.readAllStandardOutput();
}

// The raw value exiftool reads for a tag (-b: no escaping of line breaks).
QString exiftool_value(const QString& file, const QString& tag) {
  // The tag is passed as "-TAG" after -b; the file comes last.
  return QString::fromUtf8(exiftool({QStringLiteral("-b"), u'-' + tag, file}));
}

bool write_jpeg(const QString& path) {
  // A 16×16 JPEG with no metadata of its own, so every text a case reads is one that case put
  // there.
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  return image.save(path, "JPEG");
}

QByteArray checksum(const QString& path) {
  // SHA-256 of the whole file, compared before and after a write to prove the picture's bytes were
  // left as they were.
  return QCryptographicHash::hash(read_bytes(path), QCryptographicHash::Sha256);
}

QString xmp_packet(const QString& description_alt, const QString& extra_attributes = {}) {
  // %1 is the inside of rdf:Alt and %2 extra attributes on rdf:Description (namespaces and
  // properties); the two-argument arg() fills both in one pass, so a "%" in either text is not
  // taken as a placeholder.
  return QStringLiteral(
             "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
             "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
             "rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" %2>"
             "<dc:description><rdf:Alt>%1</rdf:Alt></dc:description>"
             "</rdf:Description></rdf:RDF></x:xmpmeta>")
      .arg(description_alt, extra_attributes);
}

QString x_default(const QString& text) {
  // The text goes in unescaped, so an entity reference such as "&e;" stays a reference for the
  // parser to meet.
  return QStringLiteral("<rdf:li xml:lang=\"x-default\">%1</rdf:li>").arg(text);
}

// A JPEG with an APP1 XMP segment holding the packet as it is.
QByteArray jpeg_with_xmp_segment(const QByteArray& jpeg, const QByteArray& packet) {
  // The explicit length 29 takes the identifier's terminating NUL too, which must sit between the
  // identifier and the packet.
  const QByteArray body = QByteArray("http://ns.adobe.com/xap/1.0/", 29) + packet;
  QByteArray segment("\xFF\xE1", 2);
  // A two-byte big-endian length that counts its own two bytes, hence the +2.
  segment.append(char((body.size() + 2) >> 8)).append(char((body.size() + 2) & 0xFF)).append(body);
  // The segment goes straight after the two-byte start-of-image marker, ahead of every other
  // segment.
  return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray utf16(const QString& text) {
  // A little-endian byte-order mark, then the string's UTF-16 code units as they are held in
  // memory: two bytes each, hence size() * 2.
  return QByteArray("\xFF\xFE", 2) +
         QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

QByteArray billion_laughs() {
  // a0 is the 20-byte "laugh" run; each of a1 to a11 refers ten times to the one before.
  QByteArray doc = "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a0 \"laughlaughlaughlaugh\">";
  for (int i = 1; i < 12; ++i) {
    doc += "<!ENTITY a" + QByteArray::number(i) + " \"";
    for (int j = 0; j < 10; ++j) doc += "&a" + QByteArray::number(i - 1) + ';';
    doc += "\">";
  }
  // Fully expanded, &a11; would be 10^11 copies of a0, 2×10^12 bytes, from a document of about 1
  // KB.
  return doc + "]>" + xmp_packet(x_default(QStringLiteral("&a11;"))).toUtf8();
}

// A packet of `bytes` bytes or a little more: whitespace between its
// elements, as editors pad them, after the description.
QByteArray xmp_of_size(const QString& text, qsizetype bytes) {
  // Trace: a packet of 300 bytes asked for 1000 gets 700 spaces, exactly 1000; asked for fewer
  // than it already has, it gets none and stays larger.
  QByteArray packet = xmp_packet(x_default(text)).toUtf8();
  const qsizetype pad = std::max<qsizetype>(0, bytes - packet.size());
  // Inserted before </rdf:RDF>, the blanks follow the description and stay inside the packet.
  return packet.insert(packet.indexOf("</rdf:RDF>"), QByteArray(pad, ' '));
}

QImage small_picture() {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  return image;
}

// A JPEG whose IPTC caption, padded to `bytes`, is spread over as many
// APP13 segments as it takes (readers join them).
QByteArray jpeg_with_iptc_caption(const QString& text, qsizetype bytes) {
  // The caption is padded with spaces up to `bytes`, so the size past or within the limit is set
  // by the row while its start stays the text read back.
  QByteArray caption = text.toUtf8();
  caption += QByteArray(std::max<qsizetype>(0, bytes - caption.size()), ' ');
  QByteArray iptc("\x1c\x02\x78\x80\x04", 5);  // 2:120, a four-byte length follows
  // The QByteArray in second place makes each + a concatenation of bytes; char + char alone would
  // add as integers.
  iptc += char(caption.size() >> 24) + QByteArray(1, char(caption.size() >> 16)) +
          char(caption.size() >> 8) + char(caption.size());
  iptc += caption;
  QByteArray irb("8BIM\x04\x04\0\0", 8);
  irb += char(iptc.size() >> 24) + QByteArray(1, char(iptc.size() >> 16)) + char(iptc.size() >> 8) +
         char(iptc.size());
  irb += iptc;
  // The resource block is padded to an even length.
  if (irb.size() & 1) irb += '\0';
  QByteArray segments;
  // Pieces of at most 60000 bytes keep each segment's 16-bit length in range: a 130,000-byte block
  // gives three segments of 60000, 60000 and 10000 bytes.
  for (qsizetype at = 0; at < irb.size(); at += 60000) {
    // Each segment repeats the 14-byte identifier, NUL included, before its piece.
    const QByteArray body = QByteArray("Photoshop 3.0\0", 14) + irb.mid(at, 60000);
    segments += QByteArray("\xff\xed", 2) + char((body.size() + 2) >> 8) +
                char((body.size() + 2) & 0xff) + body;
  }
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  small_picture().save(&buffer, "JPEG");
  // As with the XMP segment, these go directly after the start-of-image marker.
  return jpeg.left(2) + segments + jpeg.mid(2);
}

}  // namespace

class TestSharedDescription : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Every comparison here goes through exiftool, so without it the whole run stops at once.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty(),
             "exiftool (libimage-exiftool-perl) is needed");
  }

  void reads_in_order_data();
  void reads_in_order();
  void exiftool_reads_what_we_write_data();
  void exiftool_reads_what_we_write();
  void reads_what_exiftool_wrote();
  void merge_keeps_other_properties();
  void writes_the_sidecar_the_text_came_from_data();
  void writes_the_sidecar_the_text_came_from();
  void unchanged_data();
  void unchanged();
  void failed_writes_change_nothing();
  void symlinked_sidecar_is_replaced();
  void hostile_packets_refused_data();
  void hostile_packets_refused();
  void hostile_embedded_packet();
  void embedded_metadata_past_the_limit_data();
  void embedded_metadata_past_the_limit();
  void existing_sidecars_data();
  void existing_sidecars();
  void reads_in_parallel();
  void reads_heif_metadata();
  void seen_texts_are_kept_between_runs();
  void source_stamp_sees_every_write();
};

// Each row puts its texts where exiftool writes them: the sidecars, and the
// picture's XMP, IPTC and EXIF. An empty cell writes nothing there.
void TestSharedDescription::reads_in_order_data() {
  QTest::addColumn<QString>("sidecar");
  QTest::addColumn<QString>("name_sidecar");
  QTest::addColumn<QString>("xmp");
  QTest::addColumn<QString>("iptc");
  QTest::addColumn<QString>("exif");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<SharedSource>("source");

  using S = SharedSource;
  // The order the rows pin: NAME.EXT.xmp, then NAME.xmp, then the picture's XMP, IPTC and EXIF;
  // camera boilerplate and blank texts are passed over, trailing blanks are trimmed, and a row
  // with only boilerplate reads as None.
  QTest::newRow("sidecar first") << "side" << "name" << "x" << "i" << "e" << "side" << S::Sidecar;
  QTest::newRow("then NAME.xmp") << "" << "name" << "x" << "i" << "e" << "name" << S::NameSidecar;
  QTest::newRow("boilerplate sidecar passed over")
      << "SONY DSC" << "" << "x" << "i" << "e" << "x" << S::EmbeddedXmp;
  QTest::newRow("embedded XMP") << "" << "" << "x" << "i" << "e" << "x" << S::EmbeddedXmp;
  QTest::newRow("then IPTC") << "" << "" << "" << "i" << "e" << "i" << S::Iptc;
  QTest::newRow("then EXIF") << "" << "" << "" << "" << "e" << "e" << S::Exif;
  QTest::newRow("padded EXIF") << "" << "" << "" << "" << "on the pier      " << "on the pier"
                               << S::Exif;
  QTest::newRow("blank XMP passed over") << "" << "" << "   " << "" << "e" << "e" << S::Exif;
  QTest::newRow("boilerplate, any case and spacing")
      << "" << "" << " olympus digital camera " << "DIGITAL CAMERA" << "e" << "e" << S::Exif;
  QTest::newRow("only boilerplate") << "" << "" << "" << "KODAK Digital Still Camera"
                                    << "OLYMPUS DIGITAL CAMERA" << "" << S::None;
  QTest::newRow("nothing") << "" << "" << "" << "" << "" << "" << S::None;
  QTest::newRow("non-ASCII IPTC and EXIF")
      << "" << "" << "" << "Café à Zürich" << "São Paulo" << "Café à Zürich" << S::Iptc;
  QTest::newRow("multi-line embedded")
      << "" << "" << "first line\nsecond line" << "" << "" << "first line\nsecond line"
      << S::EmbeddedXmp;
}

void TestSharedDescription::reads_in_order() {
  QFETCH(QString, sidecar);
  QFETCH(QString, name_sidecar);
  QFETCH(QString, xmp);
  QFETCH(QString, iptc);
  QFETCH(QString, exif);
  QFETCH(QString, expected);
  QFETCH(SharedSource, source);

  QTemporaryDir dir;
  // The uppercase name makes NAME.xmp IMG_0001.xmp, a file distinct from IMG_0001.JPG.xmp.
  const QString picture = dir.filePath(QStringLiteral("IMG_0001.JPG"));
  QVERIFY(write_jpeg(picture));
  // The charset options make exiftool store IPTC as UTF-8 and mark it so, which the non-ASCII row
  // needs.
  QStringList args{QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                   QStringLiteral("-charset"), QStringLiteral("iptc=UTF8"),
                   QStringLiteral("-IPTC:CodedCharacterSet=UTF8")};
  if (!xmp.isEmpty()) args << QStringLiteral("-XMP-dc:Description=") + xmp;
  if (!iptc.isEmpty()) args << QStringLiteral("-IPTC:Caption-Abstract=") + iptc;
  if (!exif.isEmpty()) args << QStringLiteral("-EXIF:ImageDescription=") + exif;
  exiftool(args << picture);
  // -o makes a new sidecar holding only this description; the picture is not touched.
  if (!sidecar.isEmpty())
    exiftool({QStringLiteral("-q"), QStringLiteral("-XMP-dc:Description=") + sidecar,
              QStringLiteral("-o"), picture + QStringLiteral(".xmp")});
  if (!name_sidecar.isEmpty())
    exiftool({QStringLiteral("-q"), QStringLiteral("-XMP-dc:Description=") + name_sidecar,
              QStringLiteral("-o"), dir.filePath(QStringLiteral("IMG_0001.xmp"))});

  const SharedDescription got = read_shared_description(picture);
  QCOMPARE(got.text, expected);
  QCOMPARE(got.source, source);
  // The sidecars alone never look into the picture.
  const bool from_sidecar = source == SharedSource::Sidecar || source == SharedSource::NameSidecar;
  // read_sidecar_description consults only the two sidecars, so embedded-only rows give None
  // there.
  QCOMPARE(read_sidecar_description(picture).source, from_sidecar ? source : SharedSource::None);
}

void TestSharedDescription::exiftool_reads_what_we_write_data() {
  QTest::addColumn<QString>("text");
  // Rows that need escaping (markup, quotes, "]]>"), line breaks, text outside ASCII, and a text
  // that begins like a language prefix.
  QTest::newRow("plain") << "A walk by the river";
  QTest::newRow("non-ASCII") << "Grüße aus Köln — 東京の桜 🌸";
  QTest::newRow("multi-line") << "Line one\nLine two\n\nLine four";
  QTest::newRow("markup characters") << "<b>Tom & \"Jerry\"</b> 'x' ]]>";
  QTest::newRow("looks like a language prefix") << "lang=de Hallo";
}

// A new sidecar, and one merged into: exiftool reads the text back exactly.
void TestSharedDescription::exiftool_reads_what_we_write() {
  QFETCH(QString, text);
  QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("walk.jpg"));
  QVERIFY(write_jpeg(picture));
  const QByteArray before = checksum(picture);

  const auto written = write_sidecar_description(picture, text);
  // The first write makes NAME.EXT.xmp; the second merges into it and is still Written.
  QCOMPARE(written.kind, SidecarWriteKind::Written);
  QCOMPARE(written.path, picture + QStringLiteral(".xmp"));
  QCOMPARE(exiftool_value(written.path, QStringLiteral("XMP-dc:Description")), text);

  QCOMPARE(write_sidecar_description(picture, text + QStringLiteral(" again")).kind,
           SidecarWriteKind::Written);
  QCOMPARE(exiftool_value(written.path, QStringLiteral("XMP-dc:Description")),
           text + QStringLiteral(" again"));
  QCOMPARE(read_sidecar_description(picture).text, text + QStringLiteral(" again"));
  // The picture's checksum proves only the sidecar was written.
  QCOMPARE(checksum(picture), before);
  // Only the sidecar was added: no temporary file is left.
  QCOMPARE(entries(dir.path()), QStringList({QStringLiteral("walk.jpg"), QStringLiteral("walk.jpg.xmp")}));
}

void TestSharedDescription::reads_what_exiftool_wrote() {
  const QString text = QStringLiteral("Ünïcödé line\nсекунда строка\n\t indented");
  QTemporaryDir dir;
  const QString in_sidecar = dir.filePath(QStringLiteral("a.jpg"));
  const QString in_picture = dir.filePath(QStringLiteral("b.jpg"));
  QVERIFY(write_jpeg(in_sidecar));
  QVERIFY(write_jpeg(in_picture));
  exiftool({QStringLiteral("-q"), QStringLiteral("-XMP-dc:Description=") + text,
            QStringLiteral("-o"), in_sidecar + QStringLiteral(".xmp")});
  exiftool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
            QStringLiteral("-XMP-dc:Description=") + text, in_picture});

  // Read both ways: from a sidecar, and embedded in the picture, with tabs, line breaks and
  // Cyrillic kept.
  QCOMPARE(read_shared_description(in_sidecar).text, text);
  QCOMPARE(read_shared_description(in_sidecar).source, SharedSource::Sidecar);
  QCOMPARE(read_shared_description(in_picture).text, text);
  QCOMPARE(read_shared_description(in_picture).source, SharedSource::EmbeddedXmp);
}

// Subjects, a rating, another language and another program's namespace all
// survive our write, as exiftool reads them.
void TestSharedDescription::merge_keeps_other_properties() {
  QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("p.jpg"));
  const QString sidecar = picture + QStringLiteral(".xmp");
  QVERIFY(write_jpeg(picture));
  // The sidecar holds an x-default and a German description, subjects, a rating, and a property in
  // a namespace of its own.
  QVERIFY(write_bytes(
      sidecar,
      xmp_packet(x_default(QStringLiteral("old")) +
                     QStringLiteral("<rdf:li xml:lang=\"de\">Alt</rdf:li>"),
                 QStringLiteral("xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
                                "xmlns:vfoo=\"http://example.com/vfoo/1.0/\" xmp:Rating=\"4\" "
                                "vfoo:Label=\"kept label\""))
          .replace(QStringLiteral("<dc:description>"),
                   QStringLiteral("<dc:subject><rdf:Bag><rdf:li>alpha</rdf:li><rdf:li>beta</"
                                  "rdf:li></rdf:Bag></dc:subject><dc:description>"))
          .toUtf8()));
  ::chmod(QFile::encodeName(sidecar).constData(), 0640);

  QCOMPARE(write_sidecar_description(picture, QStringLiteral("new")).kind,
           SidecarWriteKind::Written);
  QCOMPARE(exiftool_value(sidecar, QStringLiteral("XMP-dc:Description")), QStringLiteral("new"));
  // The German entry of the Alt is kept beside the new x-default.
  QCOMPARE(exiftool_value(sidecar, QStringLiteral("XMP-dc:Description-de")), QStringLiteral("Alt"));
  QCOMPARE(QString::fromUtf8(exiftool({QStringLiteral("-s3"), QStringLiteral("-XMP-dc:Subject"), sidecar})).trimmed(),
           QStringLiteral("alpha, beta"));
  QCOMPARE(exiftool_value(sidecar, QStringLiteral("XMP-xmp:Rating")), QStringLiteral("4"));
  QCOMPARE(exiftool_value(sidecar, QStringLiteral("XMP-vfoo:Label")), QStringLiteral("kept label"));
  struct stat st;
  QCOMPARE(::stat(QFile::encodeName(sidecar).constData(), &st), 0);
  // The write keeps the sidecar's 0640 permissions.
  QCOMPARE(st.st_mode & 0777, mode_t(0640));
}

void TestSharedDescription::writes_the_sidecar_the_text_came_from_data() {
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QString>("written");
  // The edit goes to NAME.xmp only when it is the picture's one sidecar and no other picture
  // shares it; otherwise NAME.EXT.xmp is used.
  QTest::newRow("only NAME.xmp") << QStringList{"p.jpg", "p.xmp"} << "p.xmp";
  QTest::newRow("no sidecar") << QStringList{"p.jpg"} << "p.jpg.xmp";
  QTest::newRow("both") << QStringList{"p.jpg", "p.jpg.xmp", "p.xmp"} << "p.jpg.xmp";
  // Another picture reads that NAME.xmp too: it is not this one's to change.
  QTest::newRow("NAME.xmp of two pictures") << QStringList{"p.jpg", "p.cr2", "p.xmp"}
                                            << "p.jpg.xmp";
}

// The edit goes where it was read from, merged: no second sidecar of ours
// says something else.
void TestSharedDescription::writes_the_sidecar_the_text_came_from() {
  QFETCH(QStringList, files);
  QFETCH(QString, written);
  QTemporaryDir dir;
  for (const QString& name : files) {
    // Sidecars are made by exiftool with a rating and a subject, so a merge can be told from a
    // rewrite.
    const QString path = dir.filePath(name);
    if (name.endsWith(QStringLiteral(".xmp")))
      exiftool({QStringLiteral("-q"), QStringLiteral("-XMP-dc:Description=old"),
                QStringLiteral("-XMP-xmp:Rating=3"), QStringLiteral("-XMP-dc:Subject=kept"),
                QStringLiteral("-o"), path});
    else
      QVERIFY(write_jpeg(path));
  }
  const QString picture = dir.filePath(QStringLiteral("p.jpg"));
  const auto outcome = write_sidecar_description(picture, QStringLiteral("new"));
  QCOMPARE(outcome.kind, SidecarWriteKind::Written);
  QCOMPARE(outcome.path, dir.filePath(written));
  QCOMPARE(exiftool_value(outcome.path, QStringLiteral("XMP-dc:Description")),
           QStringLiteral("new"));
  QCOMPARE(read_shared_description(picture).text, QStringLiteral("new"));
  // Expected directory: the files made, plus the written sidecar if it is new, sorted as entries()
  // lists them.
  QStringList expected = files;
  if (!expected.contains(written)) expected.append(written);
  expected.sort();
  QCOMPARE(entries(dir.path()), expected);
  // Only a sidecar that existed had a rating and subject to keep.
  if (files.contains(written)) {
    QCOMPARE(exiftool_value(outcome.path, QStringLiteral("XMP-xmp:Rating")), QStringLiteral("3"));
    QCOMPARE(exiftool_value(outcome.path, QStringLiteral("XMP-dc:Subject")),
             QStringLiteral("kept"));
  }
}

void TestSharedDescription::unchanged_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("with_sidecar");
  // Rows for which nothing is written: the default prompt with or without a line break, empty or
  // blank text, and text equal to what the picture or the sidecar already says.
  QTest::newRow("the designed default") << "Enter Description Here" << false;
  QTest::newRow("the default with a line break") << "Enter Description Here\n" << false;
  QTest::newRow("empty") << "" << false;
  QTest::newRow("blank") << " \n " << false;
  QTest::newRow("what the picture says") << "in the picture" << false;
  QTest::newRow("what the sidecar says") << "in the sidecar" << true;
  QTest::newRow("default over a sidecar") << "Enter Description Here" << true;
}

// Nothing is written where there is nothing to say or it is said already:
// no sidecar appears, an existing one keeps its bytes.
void TestSharedDescription::unchanged() {
  QFETCH(QString, text);
  QFETCH(bool, with_sidecar);
  QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("p.jpg"));
  const QString sidecar = picture + QStringLiteral(".xmp");
  QVERIFY(write_jpeg(picture));
  // The picture itself says "in the picture", which the matching row repeats.
  exiftool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
            QStringLiteral("-XMP-dc:Description=in the picture"), picture});
  if (with_sidecar)
    QVERIFY(write_bytes(sidecar, xmp_packet(x_default(QStringLiteral("in the sidecar"))).toUtf8()));
  const QByteArray before = read_bytes(sidecar);

  QCOMPARE(write_sidecar_description(picture, text).kind, SidecarWriteKind::Unchanged);
  QCOMPARE(QFileInfo::exists(sidecar), with_sidecar);
  // Compared with what read_bytes gave before the write, so the sidecar's bytes are unchanged.
  QCOMPARE(read_bytes(sidecar), before);
}

void TestSharedDescription::failed_writes_change_nothing() {
  QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("p.jpg"));
  const QString other = dir.filePath(QStringLiteral("q.jpg"));
  QVERIFY(write_jpeg(picture));
  QVERIFY(write_jpeg(other));
  QVERIFY(write_bytes(other + QStringLiteral(".xmp"), xmp_packet(x_default(QStringLiteral("old"))).toUtf8()));
  const QStringList before = entries(dir.path());
  const QByteArray old_sidecar = read_bytes(other + QStringLiteral(".xmp"));
  {
    // ReadOnlyDirectory lives only within these braces, so the checks after them run with it gone.
    ReadOnlyDirectory read_only(dir.path());
    for (const QString& p : {picture, other}) {
      const auto written = write_sidecar_description(p, QStringLiteral("new"));
      QCOMPARE(written.kind, SidecarWriteKind::Failed);
      // Even on failure the outcome names the sidecar it tried, NAME.EXT.xmp, and the system's
      // error text.
      QCOMPARE(written.path, p + QStringLiteral(".xmp"));
      QVERIFY(!written.system_error.isEmpty());
    }
  }
  // No new file appeared, and q.jpg's sidecar kept its old bytes.
  QCOMPARE(entries(dir.path()), before);
  QCOMPARE(read_bytes(other + QStringLiteral(".xmp")), old_sidecar);

  // Nor is a sidecar made for a picture that is gone.
  QVERIFY(QFile::remove(picture));
  QCOMPARE(write_sidecar_description(picture, QStringLiteral("new")).kind, SidecarWriteKind::Failed);
  QVERIFY(!QFileInfo::exists(picture + QStringLiteral(".xmp")));
}

// A sidecar that is a link: what it points to is merged and left as it was,
// and the link is replaced by a file of our own. A dangling link likewise.
void TestSharedDescription::symlinked_sidecar_is_replaced() {
  QTemporaryDir dir;
  QTemporaryDir elsewhere;
  const QString picture = dir.filePath(QStringLiteral("p.jpg"));
  const QString sidecar = picture + QStringLiteral(".xmp");
  const QString target = elsewhere.filePath(QStringLiteral("target.xmp"));
  QVERIFY(write_jpeg(picture));
  exiftool({QStringLiteral("-q"), QStringLiteral("-XMP-dc:Description=linked"),
            QStringLiteral("-XMP-dc:Subject=kept"), QStringLiteral("-o"), target});
  const QByteArray target_bytes = read_bytes(target);
  QVERIFY(QFile::link(target, sidecar));

  // Reading follows the link.
  QCOMPARE(read_sidecar_description(picture).text, QStringLiteral("linked"));
  QCOMPARE(write_sidecar_description(picture, QStringLiteral("mine")).kind,
           SidecarWriteKind::Written);
  QVERIFY(!QFileInfo(sidecar).isSymLink());
  // The target keeps its bytes, and its subject is merged into the new file.
  QCOMPARE(read_bytes(target), target_bytes);
  QCOMPARE(exiftool_value(sidecar, QStringLiteral("XMP-dc:Description")), QStringLiteral("mine"));
  QCOMPARE(exiftool_value(sidecar, QStringLiteral("XMP-dc:Subject")), QStringLiteral("kept"));

  const QString gone = elsewhere.filePath(QStringLiteral("gone.xmp"));
  // A link to a file that does not exist.
  QVERIFY(QFile::remove(sidecar) && QFile::link(gone, sidecar));
  QCOMPARE(write_sidecar_description(picture, QStringLiteral("again")).kind,
           SidecarWriteKind::Written);
  QVERIFY(!QFileInfo(sidecar).isSymLink());
  // The write made a file of our own instead of creating the link's target.
  QVERIFY(!QFileInfo::exists(gone));
  QCOMPARE(read_sidecar_description(picture).text, QStringLiteral("again"));
}

void TestSharedDescription::hostile_packets_refused_data() {
  QTest::addColumn<QByteArray>("packet");
  // Refused rows: nested entities, an external entity, a document type in UTF-16, an oversized
  // packet, and bytes that are not XML.
  QTest::newRow("entity expansion") << billion_laughs();
  QTest::newRow("external entity")
      << ("<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" +
          xmp_packet(x_default(QStringLiteral("&e;"))).toUtf8());
  QTest::newRow("UTF-16 document type")
      << utf16(QStringLiteral("<!DOCTYPE x [<!ENTITY e \"boo\">]>") +
               xmp_packet(x_default(QStringLiteral("&e;"))));
  QTest::newRow("oversized")
      << xmp_packet(x_default(QStringLiteral("big") + QString(2 << 20, u' '))).toUtf8();
  QTest::newRow("not XMP") << QByteArray("\x89PNG\r\n\x1a\n garbage <x:xmpmeta", 28);
}

// A refused sidecar describes nothing, and is never replaced by our write:
// it may hold what another program needs.
void TestSharedDescription::hostile_packets_refused() {
  QFETCH(QByteArray, packet);
  QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("p.jpg"));
  const QString sidecar = picture + QStringLiteral(".xmp");
  QVERIFY(write_jpeg(picture));
  QVERIFY(write_bytes(sidecar, packet));

  QCOMPARE(read_shared_description(picture).source, SharedSource::None);
  const auto written = write_sidecar_description(picture, QStringLiteral("mine"));
  QCOMPARE(written.kind, SidecarWriteKind::Failed);
  QVERIFY(!written.system_error.isEmpty());
  // The refused sidecar keeps every byte.
  QCOMPARE(read_bytes(sidecar), packet);
}

void TestSharedDescription::hostile_embedded_packet() {
  QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("p.jpg"));
  QVERIFY(write_jpeg(picture));
  // The picture carries an EXIF description first, so the fallback past the refused packet can be
  // seen.
  exiftool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
            QStringLiteral("-EXIF:ImageDescription=from EXIF"), picture});
  // The nested-entity document is placed in an APP1 XMP segment ahead of the EXIF.
  QVERIFY(write_bytes(picture, jpeg_with_xmp_segment(read_bytes(picture), billion_laughs())));
  // The packet says nothing; the picture's other texts still do.
  QCOMPARE(read_shared_description(picture).text, QStringLiteral("from EXIF"));
}

// Metadata inside a picture is held to a sidecar's limit before anything
// parses it: a packet of 20 MB kept exiv2's XMP parser busy for 22 s.
void TestSharedDescription::embedded_metadata_past_the_limit_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("expected");
  using fixtures::png_with_chunk;
  // The explicit length keeps the keyword's five trailing NULs: its terminator, the compression
  // flag and method, and the ends of the empty language and translated keyword.
  const QByteArray itxt_head("XML:com.adobe.xmp\0\0\0\0\0", 22);
  // 1000 bytes either side of the limit, so a row is clearly past or clearly within it.
  const qsizetype over = xmp::kMaxPacketBytes + 1000, under = xmp::kMaxPacketBytes - 1000;
  QTest::newRow("PNG, XMP within the limit")
      << png_with_chunk(small_picture(), "iTXt", itxt_head + xmp_of_size("fits", under))
      << "fits";
  QTest::newRow("PNG, XMP past the limit")
      << png_with_chunk(small_picture(), "iTXt", itxt_head + xmp_of_size("too big", over)) << "";
  // Past the limit, the whole embedded text reads as empty, even where a later text could have
  // been checked.
  QTest::newRow("WebP, XMP past the limit")
      << fixtures::webp_with_chunk(small_picture(), "XMP ", xmp_of_size("too big", over)) << "";
  QTest::newRow("TIFF, description past the limit")
      << fixtures::tiff_bytes(small_picture(), 1, "too big" + QByteArray(over, 'x')) << "";
  // Each APP13 piece is below the limit on its own, so the limit must apply to the joined pieces.
  QTest::newRow("JPEG, IPTC past the limit over many segments")
      << jpeg_with_iptc_caption("too big", over) << "";
  QTest::newRow("JPEG, IPTC within the limit over many segments")
      << jpeg_with_iptc_caption("fits", under) << "fits";
}

void TestSharedDescription::embedded_metadata_past_the_limit() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, expected);
  QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("p.jpg"));
  // The .jpg name is kept for every row, so the kind is found from the bytes, not from the
  // extension.
  QVERIFY(write_bytes(picture, bytes));
  QCOMPARE(read_shared_description(picture).text, expected);
}

void TestSharedDescription::existing_sidecars_data() {
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QStringList>("expected");
  QTest::newRow("none") << QStringList{"a.jpg"} << QStringList{};
  // Rows on whose sidecars count: NAME.EXT.xmp and NAME.xmp, in that order; a NAME.xmp that
  // another picture shares counts not at all, and names that only start alike never count.
  QTest::newRow("NAME.EXT.xmp") << QStringList{"a.jpg", "a.jpg.xmp"} << QStringList{"a.jpg.xmp"};
  QTest::newRow("NAME.xmp") << QStringList{"a.jpg", "a.xmp"} << QStringList{"a.xmp"};
  QTest::newRow("both") << QStringList{"a.jpg", "a.jpg.xmp", "a.xmp"}
                        << QStringList{"a.jpg.xmp", "a.xmp"};
  QTest::newRow("NAME.xmp shared with another picture")
      << QStringList{"a.jpg", "a.cr2", "a.xmp", "a.cr2.xmp"} << QStringList{};
  QTest::newRow("another name's sidecar") << QStringList{"a.jpg", "ab.xmp", "a.b.xmp"}
                                          << QStringList{};
  QTest::newRow("no extension") << QStringList{"a", "a.xmp"} << QStringList{"a.xmp"};
}

void TestSharedDescription::existing_sidecars() {
  QFETCH(QStringList, files);
  QFETCH(QStringList, expected);
  QTemporaryDir dir;
  // Only the files' names matter, so each holds one byte.
  for (const QString& f : files) QVERIFY(write_bytes(dir.filePath(f), "x"));
  QStringList want;
  for (const QString& f : expected) want << dir.filePath(f);
  // The first name of each row is the picture.
  QCOMPARE(vandrel::existing_sidecars(dir.filePath(files.first())), want);
}

// Sidecars full of namespaces the toolkit has not met, read at once from a
// pool of threads as a loading catalogue does.
void TestSharedDescription::reads_in_parallel() {
  QTemporaryDir dir;
  QStringList pictures;
  for (int i = 0; i < 200; ++i) {
    const QString picture = dir.filePath(QStringLiteral("p%1.jpg").arg(i));
    // Each sidecar declares a namespace no other one has, n0 to n199, with a property in it.
    const QString ns = QStringLiteral("xmlns:n%1=\"http://example.com/n%1/\" n%1:v=\"%1\"").arg(i);
    QVERIFY(write_bytes(picture + QStringLiteral(".xmp"),
                        xmp_packet(x_default(QString::number(i)), ns).toUtf8()));
    pictures << picture;
  }
  QThreadPool pool;
  // Eight threads read the 200 sidecars at once.
  pool.setMaxThreadCount(8);
  // blockingMapped keeps the input's order, so texts[i] belongs to p{i}.jpg.
  const QList<QString> texts =
      QtConcurrent::blockingMapped(&pool, pictures, [](const QString& p) {
        return read_shared_description(p).text;
      });
  for (int i = 0; i < 200; ++i) QCOMPARE(texts[i], QString::number(i));
}

// HEIF keeps its XMP and EXIF in metadata items, read through libheif.
void TestSharedDescription::reads_heif_metadata() {
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("s.png"));
  QImage image(64, 64, QImage::Format_RGB32);
  image.fill(Qt::darkYellow);
  QVERIFY(image.save(png));
  const QString xmp_heic = dir.filePath(QStringLiteral("x.heic"));
  const QString exif_heic = dir.filePath(QStringLiteral("e.heic"));
  for (const QString& out : {xmp_heic, exif_heic}) {
    QProcess enc;
    // heif-enc turns the PNG into HEIC, and exiftool then adds the metadata.
    enc.start(QStringLiteral("heif-enc"), {QStringLiteral("-o"), out, png});
    QVERIFY2(enc.waitForFinished(60000) && enc.exitCode() == 0, "heif-enc (libheif-examples)");
  }
  exiftool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
            QStringLiteral("-XMP-dc:Description=Über HEIF\nzweite Zeile"), xmp_heic});
  exiftool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
            QStringLiteral("-EXIF:ImageDescription=HEIF EXIF"), exif_heic});
  const QByteArray before = checksum(xmp_heic);

  QCOMPARE(read_shared_description(xmp_heic).text, QStringLiteral("Über HEIF\nzweite Zeile"));
  QCOMPARE(read_shared_description(xmp_heic).source, SharedSource::EmbeddedXmp);
  QCOMPARE(read_shared_description(exif_heic).text, QStringLiteral("HEIF EXIF"));
  QCOMPARE(read_shared_description(exif_heic).source, SharedSource::Exif);
  // The embedded XMP already says this text, so nothing is written.
  QCOMPARE(write_sidecar_description(xmp_heic, QStringLiteral("Über HEIF\nzweite Zeile")).kind,
           SidecarWriteKind::Unchanged);
  QCOMPARE(write_sidecar_description(xmp_heic, QStringLiteral("new")).kind,
           SidecarWriteKind::Written);
  // The checksum proves the write went to a sidecar, not into the HEIF.
  QCOMPARE(checksum(xmp_heic), before);
}

// What was seen comes back as kept, for its own directory only; a line
// that is not whole is passed over, the others stay.
void TestSharedDescription::seen_texts_are_kept_between_runs() {
  QTemporaryDir state;
  const QString root = state.filePath(QStringLiteral("vandrel"));
  const QString dir = QStringLiteral("/pics/Ein Ordner/");
  const QByteArray key_a = text_key(QStringLiteral("a"));
  // a has both keys, b an empty first key; both must come back exactly.
  const SeenSharedText a{"1:2:3:4/-/-", key_a, key_a};
  const SeenSharedText b{"5:6:7:8/-/-", {}, text_key(QStringLiteral("b"))};
  {
    SeenSharedTexts seen(root);
    seen.open(dir);
    seen.set(QStringLiteral("A B.JPG"), a);
    seen.set(QStringLiteral("ÄRØ.JPG"), b);
    seen.set(QStringLiteral("GONE.JPG"), a);
    // keep() drops GONE.JPG, which is not in the list, before the state is saved.
    QVERIFY(seen.keep({QStringLiteral("A B.JPG"), QStringLiteral("ÄRØ.JPG")}));
  }
  // A new object over the same root reads what the first one saved.
  SeenSharedTexts again(root);
  again.open(dir);
  QCOMPARE(again.records().size(), 2);
  QCOMPARE(*again.find(QStringLiteral("A B.JPG")), a);
  QCOMPARE(*again.find(QStringLiteral("ÄRØ.JPG")), b);
  struct stat st;
  const QString folder = QFileInfo(again.path_for(dir)).absolutePath();
  QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
  // The directory that holds the state file is made private, mode 0700.
  QCOMPARE(st.st_mode & 0777, mode_t(0700));

  again.open(QStringLiteral("/pics/other/"));
  QVERIFY(again.records().isEmpty());

  // A digit changed in a stamp still looks like a stamp.
  QByteArray bytes = read_bytes(again.path_for(dir));
  // Only A B.JPG's line holds this stamp; after the edit its record is dropped and ÄRØ.JPG's
  // stays.
  bytes.replace(QByteArray(" 1:2:3:4/-/- "), QByteArray(" 1:2:3:5/-/- "));
  QVERIFY(write_bytes(again.path_for(dir), bytes));
  again.open(dir);
  QCOMPARE(again.records().size(), 1);
  QVERIFY(again.find(QStringLiteral("ÄRØ.JPG")));
}

// A write that keeps size and modification time (exiftool -P) still shows.
void TestSharedDescription::source_stamp_sees_every_write() {
  QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("p.jpg"));
  QVERIFY(write_jpeg(picture));
  exiftool({QStringLiteral("-q"), QStringLiteral("-XMP-dc:Description=one"), QStringLiteral("-o"),
            picture + QStringLiteral(".xmp")});
  const QByteArray before = source_stamp(picture);
  // Taken twice with nothing changed, the stamp is the same.
  QCOMPARE(source_stamp(picture), before);
  // -P keeps the sidecar's modification time; the new text alone must change the stamp.
  exiftool({QStringLiteral("-q"), QStringLiteral("-P"), QStringLiteral("-overwrite_original"),
            QStringLiteral("-XMP-dc:Description=two"), picture + QStringLiteral(".xmp")});
  QVERIFY(source_stamp(picture) != before);
  const QByteArray after_sidecar = source_stamp(picture);
  // A NAME.xmp that appears later changes the stamp too, so it covers both sidecar names.
  QVERIFY(write_bytes(dir.filePath(QStringLiteral("p.xmp")), "x"));
  QVERIFY(source_stamp(picture) != after_sidecar);
}

QTEST_GUILESS_MAIN(TestSharedDescription)
#include "test_shared_description.moc"
