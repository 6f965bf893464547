// The six settings files in the working directory.

#include "core/options/settings.h"
#include "support/test_files.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vandrel;
using namespace vandrel::testing;

// Each slot builds the settings files it needs in its own QTemporaryDir and hands that path to
// SettingsFiles, so no case sees another's files; each *_data slot feeds rows to the slot of the
// same name without the suffix.
class TestSettings : public QObject {
  Q_OBJECT

 private slots:
  void click_mode_data();
  void click_mode();
  void missing_click_file_is_not_written();
  void save_options_round_trips_any_text();
  void short_or_missing_files_give_defaults();
  void flags_read_alike_data();
  void flags_read_alike();
  void viewer_path_is_written_at_once();
  void remembered_directory();
  void layout_file_grows_with_each_load();
  void layout_first_line_data();
  void layout_first_line();
  void fill_screen_file_data();
  void fill_screen_file();
  void fill_screen_round_trip();
  void thumbnail_shape_file_data();
  void thumbnail_shape_file();
  void grown_files_are_read_only_as_far_as_their_values();
  void a_linked_file_is_read_and_written_through_its_link();
};

namespace {

// What this process has read from files so far (/proc/self/io).
qint64 bytes_read() {
  // rchar is the kernel's running count of bytes this process has asked read() for, cache hits
  // included, so a difference taken around some work measures what that work read; -1 where
  // /proc/self/io cannot be opened or has no rchar line.
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : io.readAll().split('\n'))
    if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
  return -1;
}

// The values, then a long run of NUL bytes with no line end (sparse: it
// costs no disk).
bool write_grown(const QString& path, const QByteArray& values, qint64 size) {
  // resize() past the written values extends the file with zero bytes it does not write, so 64 MiB
  // of padding costs almost no disk or time; false if any step fails or the write is short.
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(values) == values.size() &&
         f.resize(size);
}

}  // namespace

void TestSettings::click_mode_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<int>("mode");
  // " 3" trims to a valid mode, while 5 (out of range), a word and an empty file all fall back to
  // mode 2, the same value a missing file gives.
  QTest::newRow("blank then digit") << QByteArray(" 3\r\n") << 3;
  QTest::newRow("lf only") << QByteArray("4\n") << 4;
  QTest::newRow("out of range") << QByteArray("5\r\n") << 2;
  QTest::newRow("a word") << QByteArray("Edit\r\n") << 2;
  QTest::newRow("empty") << QByteArray() << 2;
}

void TestSettings::click_mode() {
  QFETCH(QByteArray, content);
  QFETCH(int, mode);
  QTemporaryDir tmp;
  QVERIFY(write_bytes(tmp.filePath(QStringLiteral("setclick.dat")), content));
  // load_settings is the whole read: the click mode comes out of the same call that reads every
  // other file.
  QCOMPARE(static_cast<int>(load_settings(SettingsFiles(tmp.path())).click_mode), mode);
}

void TestSettings::missing_click_file_is_not_written() {
  QTemporaryDir tmp;
  SettingsFiles files(tmp.path());
  const Settings s = load_settings(files);
  // With no files at all, loading gives click mode 2 and the 640 screen, and the entries() check
  // proves loading created nothing.
  QCOMPARE(static_cast<int>(s.click_mode), 2);
  QCOMPARE(s.screen_size, kScreen640);
  QVERIFY(entries(tmp.path()).isEmpty());

  QVERIFY(files.write_click_mode(ClickMode::AddToList));
  // The writer puts a blank before the digit, matching the " 3" row that the reader already
  // accepts.
  QCOMPARE(read_bytes(files.path(QStringLiteral("setclick.dat"))), QByteArray(" 3\r\n"));
  QCOMPARE(static_cast<int>(files.read_click_mode()), 3);
}

void TestSettings::save_options_round_trips_any_text() {
  QTemporaryDir tmp;
  SettingsFiles files(tmp.path());
  HtmlSettings html;
  html.webtitle = QStringLiteral("\"Our\" <b>album</b>");
  html.top_par = QStringLiteral("Welcome, friends");
  html.bot_par = QStringLiteral("  indented");
  html.num_row = QStringLiteral(" 3 ");
  // A comment of several lines must not push the later fields down.
  html.top_par = QStringLiteral("Welcome,\r\nfriends\nold\rand new");
  html.bot_Author = QStringLiteral("Ann");
  ViewerSettings viewer;
  viewer.bmpshow = viewer.gifshow = viewer.jpgshow = QString();
  QVERIFY(files.save_options(html, viewer));

  // 19 lines whatever the texts held: the line breaks inside top_par did not add lines.
  QCOMPARE(read_lines(files.path(QStringLiteral("html.dat")))->size(), 19);
  // Three empty viewer flags are still written as three CRLF-ended lines, so the file keeps its
  // shape.
  QCOMPARE(read_bytes(files.path(QStringLiteral("viewit.dat"))), QByteArray("\r\n\r\n\r\n"));

  const Settings back = load_settings(files);
  // Free texts keep their blanks (webtitle, bot_par), but num_row " 3 " comes back as "3".
  html.num_row = QStringLiteral("3");  // numbers come back trimmed
  html.top_par = QStringLiteral("Welcome, friends old and new");
  QCOMPARE(back.html, html);
  QCOMPARE(back.viewer.bmpshow, QString());
  QCOMPARE(back.viewer.jpgshow, QString());
}

void TestSettings::short_or_missing_files_give_defaults() {
  QTemporaryDir tmp;
  SettingsFiles files(tmp.path());
  // Only three of html.dat's lines are given: the first two values are read as written, and the
  // third and later fields fall back to HtmlSettings defaults.
  QVERIFY(write_bytes(files.path(QStringLiteral("html.dat")), "1\r\n0\r\n0\r\n"));
  QVERIFY(write_bytes(files.path(QStringLiteral("viewit.dat")), "1\r\n"));
  const Settings s = load_settings(files);
  const HtmlSettings defaults;
  QCOMPARE(s.html.namecheck, QStringLiteral("1"));
  QCOMPARE(s.html.nailcheck, QStringLiteral("0"));
  QCOMPARE(s.html.desccheck, defaults.desccheck);
  QCOMPARE(s.html.font_body, defaults.font_body);
  // A viewit.dat of one line gives back the whole ViewerSettings defaults.
  QCOMPARE(s.viewer, ViewerSettings());
  QVERIFY(flag_on(s.viewer.gifshow));
  QCOMPARE(s.viewer.browser, QStringLiteral("-"));
}

void TestSettings::flags_read_alike_data() {
  QTest::addColumn<QByteArray>("line");
  QTest::addColumn<bool>("on");
  // The rule these rows pin: a flag is on only when its line, blanks trimmed, is exactly "1";
  // "11", "0" and an empty line are off.
  QTest::newRow("1") << QByteArray("1") << true;
  QTest::newRow("blank in front") << QByteArray(" 1") << true;
  QTest::newRow("blanks around") << QByteArray(" 1  ") << true;
  QTest::newRow("0") << QByteArray("0") << false;
  QTest::newRow("empty") << QByteArray() << false;
  QTest::newRow("11") << QByteArray("11") << false;
}

// Every flag of html.dat and viewit.dat follows one rule.
void TestSettings::flags_read_alike() {
  QFETCH(QByteArray, line);
  QFETCH(bool, on);
  QTemporaryDir tmp;
  SettingsFiles files(tmp.path());
  // The html.dat lines that hold the seven flags checked below; every other line gets " text "
  // with blanks, so a mix-up between flags and free texts shows.
  const QList<int> flag_lines = {0, 1, 2, 3, 4, 10, 13};
  QByteArray html;
  for (int i = 0; i < HtmlSettings::kFieldCount; ++i)
    html += (flag_lines.contains(i) ? line : QByteArray(" text ")) + "\r\n";
  QVERIFY(write_bytes(files.path(QStringLiteral("html.dat")), html));
  // viewit.dat's three lines are all flags, so each gets the row's line.
  QVERIFY(write_bytes(files.path(QStringLiteral("viewit.dat")), line + "\r\n" + line + "\r\n" + line + "\r\n"));
  const Settings s = load_settings(files);
  const HtmlSettings& h = s.html;
  for (const QString* flag : {&h.namecheck, &h.nailcheck, &h.piccheck, &h.desccheck, &h.linkcheck,
                              &h.centercheck, &h.framecheck})
    QCOMPARE(flag_on(*flag), on);
  for (const QString* flag : {&s.viewer.bmpshow, &s.viewer.gifshow, &s.viewer.jpgshow})
    QCOMPARE(flag_on(*flag), on);
  QCOMPARE(h.webtitle, QStringLiteral(" text "));  // free texts keep their blanks
}

void TestSettings::viewer_path_is_written_at_once() {
  QTemporaryDir tmp;
  SettingsFiles files(tmp.path());
  // A path with blanks and a comma is stored as one whole line, not split.
  const QString viewer = QStringLiteral("/opt/My Viewer, new/view");
  QVERIFY(files.write_browser(viewer));
  QCOMPARE(read_lines(files.path(QStringLiteral("piman.dat"))).value(), QStringList{viewer});
  QCOMPARE(load_settings(files).viewer.browser, viewer);
}

void TestSettings::remembered_directory() {
  QTemporaryDir tmp;
  SettingsFiles files(tmp.path());
  // A missing setdir.dat reads as "-" and is written as three "-" lines; repeated calls neither
  // grow nor change it.
  for (int i = 0; i < 3; ++i) QCOMPARE(files.open_remembered_directory(), QStringLiteral("-"));
  QCOMPARE(read_lines(files.path(QStringLiteral("setdir.dat"))).value(),
           (QStringList{"-", "-", "-"}));

  const QString dir = QStringLiteral("/home/ann/Trips, 1997/");
  // Writing replaces the file with the one directory line.
  QVERIFY(files.write_last_directory(dir));
  QCOMPARE(read_lines(files.path(QStringLiteral("setdir.dat"))).value(), QStringList{dir});
  QCOMPARE(files.open_remembered_directory(), dir);
  // Opening the remembered directory returns it and leaves "-" as the second line, as the
  // expectation shows.
  QCOMPARE(read_lines(files.path(QStringLiteral("setdir.dat"))).value(),
           (QStringList{dir, "-"}));
}

void TestSettings::layout_file_grows_with_each_load() {
  QTemporaryDir tmp;
  SettingsFiles files(tmp.path());
  // Trace: the missing file reads as 640x480; write_layout then replaces it with "800x600"; each
  // later call returns that first line and appends "640x480", giving the three lines checked
  // below.
  QCOMPARE(files.append_and_read_layout(), kScreen640);  // missing file is created
  QVERIFY(files.write_layout(kScreen800));
  QCOMPARE(files.append_and_read_layout(), kScreen800);
  QCOMPARE(files.append_and_read_layout(), kScreen800);
  QCOMPARE(read_lines(files.path(QStringLiteral("setscrn.dat"))).value(),
           (QStringList{"800x600", "640x480", "640x480"}));
}

void TestSettings::layout_first_line_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("layout");
  QTest::newRow("blanks around") << QByteArray("  800x600  \r\n") << "800x600";
  // The first line is returned trimmed but not checked as a size: "1024" comes back as it stands;
  // only an empty file gives 640x480.
  QTest::newRow("other text kept") << QByteArray("1024\r\n") << "1024";
  QTest::newRow("empty file") << QByteArray() << "640x480";
}

void TestSettings::layout_first_line() {
  QFETCH(QByteArray, content);
  QFETCH(QString, layout);
  QTemporaryDir tmp;
  SettingsFiles files(tmp.path());
  QVERIFY(write_bytes(files.path(QStringLiteral("setscrn.dat")), content));
  QCOMPARE(files.append_and_read_layout(), layout);
}

void TestSettings::fill_screen_file_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<bool>("chosen");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<bool>("maximised");
  // Rows pin how layout.dat is read: FILL, SIZE WxH and MAXIMISED/Maximized in any case and
  // spacing, with "X" as the separator too, unknown lines skipped.
  QTest::newRow("as written") << QByteArray("FILL\r\nSIZE 1280x800\r\nMAXIMISED\r\n") << true
                              << QSize(1280, 800) << true;
  QTest::newRow("any case, blanks, lf") << QByteArray("  fill \n size 1600 X 900\nMaximized\n")
                                        << true << QSize(1600, 900) << true;
  QTest::newRow("unknown lines ignored") << QByteArray("WIDE\r\nFILL\r\n# note\r\n") << true
                                         << QSize() << false;
  // SIZE is kept even without FILL: chosen and size are independent.
  QTest::newRow("size kept, not chosen") << QByteArray("SIZE 900x700\r\n") << false
                                         << QSize(900, 700) << false;
  // Width 99999 or 0 makes the size invalid, so QSize() comes back, while FILL on its own line
  // still counts.
  QTest::newRow("absurd size ignored") << QByteArray("FILL\r\nSIZE 99999x800\r\n") << true
                                       << QSize() << false;
  QTest::newRow("zero size ignored") << QByteArray("FILL\r\nSIZE 0x800\r\n") << true << QSize()
                                     << false;
  QTest::newRow("empty file") << QByteArray() << false << QSize() << false;
}

// layout.dat as another program or an older hand may have left it.
void TestSettings::fill_screen_file() {
  QFETCH(QByteArray, content);
  QFETCH(bool, chosen);
  QFETCH(QSize, size);
  QFETCH(bool, maximised);
  QTemporaryDir tmp;
  SettingsFiles files(tmp.path());
  QVERIFY(write_bytes(files.path(QStringLiteral("layout.dat")), content));
  const FillScreenChoice choice = read_fill_screen(files);
  QCOMPARE(choice.chosen, chosen);
  QCOMPARE(choice.size, size);
  QCOMPARE(choice.maximised, maximised);
}

void TestSettings::fill_screen_round_trip() {
  QTemporaryDir tmp;
  SettingsFiles files(tmp.path());
  // No layout.dat gives the default choice, and reading it creates no file.
  QCOMPARE(read_fill_screen(files), FillScreenChoice());  // no file: the designed layouts
  QVERIFY(entries(tmp.path()).isEmpty());
  const FillScreenChoice choice{true, QSize(2400, 1300), true};
  QVERIFY(write_fill_screen(files, choice));
  // The writer's exact bytes: uppercase keywords, one per CRLF line, which the "as written" row
  // reads back.
  QCOMPARE(read_bytes(files.path(QStringLiteral("layout.dat"))),
           QByteArray("FILL\r\nSIZE 2400x1300\r\nMAXIMISED\r\n"));
  QCOMPARE(read_fill_screen(files), choice);
}

void TestSettings::thumbnail_shape_file_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<bool>("keep");
  // As with the flags, only a trimmed "1" keeps the shape; a word like "yes" does not.
  QTest::newRow("1") << QByteArray("1\r\n") << true;
  QTest::newRow("1 with blanks, lf") << QByteArray(" 1 \n") << true;
  QTest::newRow("0") << QByteArray("0\r\n") << false;
  QTest::newRow("a word") << QByteArray("yes\r\n") << false;
  QTest::newRow("empty") << QByteArray() << false;
}

void TestSettings::thumbnail_shape_file() {
  QFETCH(QByteArray, content);
  QFETCH(bool, keep);
  QTemporaryDir tmp;
  SettingsFiles files(tmp.path());
  // Checked before the file is written: no thumbshape.dat means not kept.
  QVERIFY(!load_settings(files).thumbnails_keep_shape);  // no file: stretched
  QVERIFY(write_bytes(files.path(QStringLiteral("thumbshape.dat")), content));
  QCOMPARE(load_settings(files).thumbnails_keep_shape, keep);
  // Writing the opposite value must override what the row wrote, so both directions are proved for
  // every row.
  QVERIFY(files.write_thumbnail_shape(!keep));
  QCOMPARE(load_settings(files).thumbnails_keep_shape, !keep);
}

// A settings file that grew by accident (or a link to something large)
// costs no more than its values: only its first lines are read.
void TestSettings::grown_files_are_read_only_as_far_as_their_values() {
  QTemporaryDir tmp;
  SettingsFiles files(tmp.path());
  // 64LL << 20 is 67,108,864 bytes, so the seven files below claim about 448 MiB between them.
  constexpr qint64 kGrown = 64LL << 20;
  QByteArray html;
  for (int i = 0; i < HtmlSettings::kFieldCount; ++i) html += "0\r\n";
  // One file per reader: each holds its real values first, then the long run of NULs from
  // write_grown.
  const QList<std::pair<const char*, QByteArray>> grown = {
      {"share.dat", "1\r\n"},       {"kinds.dat", "png\r\nHEIC\r\n"},
      {"setclick.dat", " 4\r\n"},   {"html.dat", html},
      {"viewit.dat", "0\r\n1\r\n0\r\n"}, {"piman.dat", "/usr/bin/viewer\r\n"},
      {"setscrn.dat", "800x600\r\n"}};
  for (const auto& [name, values] : grown)
    QVERIFY(write_grown(files.path(QLatin1String(name)), values, kGrown));

  // Everything read between the two samples counts, including the reads done by bytes_read itself.
  const qint64 before = bytes_read();
  QVERIFY(before >= 0);
  const Settings s = load_settings(files);
  QVERIFY(files.read_sharing());
  QCOMPARE(files.append_and_read_layout(), kScreen800);
  const qint64 read = bytes_read() - before;
  // Less than 1 MiB for seven 64 MiB files proves each reader stopped after its values.
  QVERIFY2(read < 1024 * 1024, qPrintable(QString::number(read)));

  QVERIFY(s.share_descriptions);
  // Endings come back uppercased: "png" is returned as "PNG".
  QCOMPARE(s.kinds.chosen_endings(), (QStringList{"PNG", "HEIC"}));
  QCOMPARE(static_cast<int>(s.click_mode), 4);
  QCOMPARE(s.html.webtitle, QStringLiteral("0"));
  QCOMPARE(s.html.font_body, QStringLiteral("0"));
  QCOMPARE(s.viewer.gifshow, QStringLiteral("1"));
  QCOMPARE(s.viewer.browser, QStringLiteral("/usr/bin/viewer"));

  // A first line longer than any value is no value.
  QVERIFY(write_grown(files.path(QStringLiteral("share.dat")), QByteArray(), kGrown));
  // With no values, the first line is the whole 64 MiB of NULs and never ends, and the test
  // expects it to read as no value, so sharing is off.
  QVERIFY(!files.read_sharing());
}

// Dotfile managers keep the settings elsewhere and link them in.
void TestSettings::a_linked_file_is_read_and_written_through_its_link() {
  QTemporaryDir tmp;
  const QString kept = tmp.filePath(QStringLiteral("dotfiles/share.dat"));
  QDir().mkpath(tmp.filePath(QStringLiteral("dotfiles")));
  QDir().mkpath(tmp.filePath(QStringLiteral("config")));
  QVERIFY(write_bytes(kept, "1\r\n"));
  SettingsFiles files(tmp.filePath(QStringLiteral("config")));
  // share.dat in the settings directory is only a link to the file kept in dotfiles/.
  QVERIFY(QFile::link(kept, files.path(QStringLiteral("share.dat"))));
  QVERIFY(files.read_sharing());
  QVERIFY(files.write_sharing(false));
  // The write went through the link: it is still a link, and the kept file now holds "0\r\n".
  QVERIFY(QFileInfo(files.path(QStringLiteral("share.dat"))).isSymLink());
  QCOMPARE(read_bytes(kept), QByteArray("0\r\n"));
  QVERIFY(!files.read_sharing());
}

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
