// The command line, where the settings live, and what a path handed to the
// program from outside opens.

#include "core/app/command_line.h"
#include "core/options/settings.h"
#include "core/app/start_target.h"
#include "core/catalogue/catalogue.h"
#include "support/test_files.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace vandrel;
using namespace vandrel::testing;

// Parsing is tested directly on argument lists; the last three slots start the built program as a
// separate process.
class TestCommandLine : public QObject {
  Q_OBJECT

 private slots:
  void parse_data();
  void parse();
  void search_data();
  void search();
  void help_and_version();
  void start_target_data();
  void start_target();
  void picture_cell_prefers_the_exact_name();
  void settings_live_in_the_config_directory();
  void search_prints_hits_and_exits_as_grep_does();
  void search_exits_2_when_a_directory_could_not_be_read();
  void search_starts_no_gui_toolkit();
};

namespace {

// The absolute path of `relative` against the working directory, the form that the parser gives to
// relative paths.
QString here(const QString& relative) { return QDir::current().absoluteFilePath(relative); }

}  // namespace

void TestCommandLine::parse_data() {
  QTest::addColumn<QStringList>("arguments");
  // Rows with -1 check the path and settings directory that were parsed; any other value is the
  // exit code expected with a message.
  QTest::addColumn<int>("exit_code");  // -1: the program runs
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("settings_dir");
  QTest::addColumn<QString>("message");  // a part of the one-line message

  // The program name stands first, as in argv, and is never taken as the path.
  const QString p = QStringLiteral("vandrel");
  QTest::newRow("no arguments") << QStringList{p} << -1 << QString() << QString() << QString();
  // The trailing slash is dropped: "/srv/pics/" is expected as "/srv/pics".
  QTest::newRow("directory") << QStringList{p, "/srv/pics/"} << -1 << "/srv/pics" << QString()
                             << QString();
  // A relative path is made absolute and its "./" removed, so "trip/./a.jpg" becomes
  // here("trip/a.jpg").
  QTest::newRow("relative picture") << QStringList{p, "trip/./a.jpg"} << -1 << here("trip/a.jpg")
                                    << QString() << QString();
  // Whether it exists is the window's business: it says so in a notice.
  QTest::newRow("missing path") << QStringList{p, "/no/such/place"} << -1 << "/no/such/place"
                                << QString() << QString();
  // "--" ends the options, so "-odd.jpg" is taken as a path.
  QTest::newRow("a name like an option after --")
      << QStringList{p, "--", "-odd.jpg"} << -1 << here("-odd.jpg") << QString() << QString();
  QTest::newRow("settings dir") << QStringList{p, "--settings-dir", "conf", "/srv/pics"} << -1
                                << "/srv/pics" << here("conf") << QString();
  // The "=" form is accepted and its trailing slash dropped; no picture path is given, so the path
  // stays empty.
  QTest::newRow("settings dir with =") << QStringList{p, "--settings-dir=/etc/v/"} << -1
                                       << QString() << "/etc/v" << QString();
  // Qt's own options, with the value after -platform, are passed over and not taken for the path
  // or for unknown options.
  QTest::newRow("Qt's own options pass")
      << QStringList{p, "-platform", "offscreen", "-reverse", "/srv/pics"} << -1 << "/srv/pics"
      << QString() << QString();
  // The message names the option without its dashes.
  QTest::newRow("unknown option") << QStringList{p, "--frobnicate", "/srv"} << 2 << QString()
                                  << QString() << "Unknown option 'frobnicate'";
  QTest::newRow("settings dir without a value")
      << QStringList{p, "--settings-dir"} << 2 << QString() << QString() << "--settings-dir";
  // "--settings-dir=" with nothing after it is refused, unlike "--search=", which search_data
  // accepts with empty words.
  QTest::newRow("settings dir empty")
      << QStringList{p, "--settings-dir="} << 2 << QString() << QString() << "--settings-dir";
  QTest::newRow("two paths") << QStringList{p, "/a", "/b"} << 2 << QString() << QString()
                             << "not 2";
  // An empty string is refused rather than taken as the working directory.
  QTest::newRow("empty path") << QStringList{p, ""} << 2 << QString() << QString() << "empty";
  // A search prints results and opens no window, so it takes no path; --root only goes with it.
  QTest::newRow("search with a path") << QStringList{p, "--search", "sea", "/srv"} << 2 << QString()
                                      << QString() << "--search opens nothing";
  QTest::newRow("root without search") << QStringList{p, "--root", "/srv"} << 2 << QString()
                                       << QString() << "--root goes with --search";
  QTest::newRow("search without words") << QStringList{p, "--search"} << 2 << QString() << QString()
                                        << "--search";
}

void TestCommandLine::search_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("words");
  QTest::addColumn<QString>("root");
  const QString p = QStringLiteral("vandrel");
  QTest::newRow("working directory") << QStringList{p, "--search", "sea"} << "sea" << here(".");
  // The words are kept untrimmed, blanks and all, while the root is made absolute and cleaned:
  // "pics/../trips/" becomes here("trips").
  QTest::newRow("root") << QStringList{p, "--search", " two words ", "--root", "pics/../trips/"}
                        << " two words " << here("trips");
  // "--search=" gives empty words rather than an error, and "--root=" takes its value from the
  // same argument.
  QTest::newRow("empty words") << QStringList{p, "--search=", "--root=/srv"} << "" << "/srv";
}

void TestCommandLine::search() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, words);
  QFETCH(QString, root);
  const CommandLine line = parse_command_line(arguments);
  QVERIFY2(line.run, qPrintable(line.message));
  QVERIFY(line.search);
  QCOMPARE(line.search_words, words);
  // cleanPath turns here("."), which ends in "/.", into the directory itself, the form the parser
  // gives.
  QCOMPARE(line.search_root, QDir::cleanPath(root));
  // A search opens nothing, so no path is set.
  QVERIFY(line.path.isEmpty());
}

void TestCommandLine::parse() {
  QFETCH(QStringList, arguments);
  QFETCH(int, exit_code);
  QFETCH(QString, path);
  QFETCH(QString, settings_dir);
  QFETCH(QString, message);

  const CommandLine line = parse_command_line(arguments);
  if (exit_code < 0) {
    QVERIFY2(line.run, qPrintable(line.message));
    QCOMPARE(line.path, path);
    QCOMPARE(line.settings_dir, settings_dir);
    return;
  }
  // A refused line never runs, whatever part of the arguments was refused.
  QVERIFY(!line.run);
  QCOMPARE(line.exit_code, exit_code);
  QVERIFY2(line.message.contains(message), qPrintable(line.message));
  // One line on standard error, beginning with the program's name.
  QVERIFY(line.message.startsWith(u"vandrel: "));
  QVERIFY(!line.message.contains(u'\n'));
}

void TestCommandLine::help_and_version() {
  for (const char* option : {"--help", "-h"}) {
    // The full path in argv[0] still yields "vandrel" in the usage line, and "/ignored" shows that
    // help is answered whatever else is given.
    const CommandLine help = parse_command_line({"/usr/bin/vandrel", option, "/ignored"});
    QVERIFY(!help.run);
    QCOMPARE(help.exit_code, 0);
    QVERIFY2(help.message.startsWith(u"Usage: vandrel [options] [DIRECTORY | PICTURE]\n"),
             qPrintable(help.message));
    QVERIFY(help.message.contains(u"--settings-dir <DIR>"));
    QVERIFY(help.message.contains(u"--version"));
    QVERIFY(!help.message.contains(u"platform"));  // Qt's options stay unlisted
  }
  for (const char* option : {"--version", "-v"}) {
    const CommandLine version = parse_command_line({"vandrel", option});
    QVERIFY(!version.run);
    QCOMPARE(version.exit_code, 0);
    // The whole message must be the name and a two-part version number, so nothing more may be
    // printed with it.
    QVERIFY2(QRegularExpression(QStringLiteral("^Vandrel \\d+\\.\\d+\n$"))
                 .match(version.message)
                 .hasMatch(),
             qPrintable(version.message));
  }
}

// Each row gives a path relative to a temporary directory holding trip/Beach.JPG and
// trip/notes.txt, with the directory and picture expected and the outcome.
void TestCommandLine::start_target_data() {
  QTest::addColumn<QString>("given");  // relative to a directory holding trip/Beach.JPG
  QTest::addColumn<QString>("directory");
  QTest::addColumn<QString>("picture");
  QTest::addColumn<StartKind>("kind");
  QTest::addColumn<QString>("path");  // the outcome's, relative as given
  QTest::newRow("directory") << "trip" << "trip" << QString() << StartKind::Opens << QString();
  // Found in another case, the directory comes back under its name on disk, "trip".
  QTest::newRow("directory in another case")
      << "TRIP/" << "trip" << QString() << StartKind::Opens << QString();
  QTest::newRow("picture")
      << "trip/Beach.JPG" << "trip" << "Beach.JPG" << StartKind::Opens << QString();
  // Both parts are matched without regard to case and come back as they are on disk.
  QTest::newRow("picture in another case")
      << "Trip/beach.jpg" << "trip" << "Beach.JPG" << StartKind::Opens << QString();
  // A missing path opens nothing; its outcome keeps the path as given, for the notice.
  QTest::newRow("missing") << "trip/gone.jpg" << QString() << QString() << StartKind::Missing
                           << "trip/gone.jpg";
  // The file exists but is not a picture: a different outcome from a missing one.
  QTest::newRow("not a picture") << "trip/notes.txt" << QString() << QString()
                                 << StartKind::NotAPicture << "trip/notes.txt";
}

void TestCommandLine::start_target() {
  QFETCH(QString, given);
  QFETCH(QString, directory);
  QFETCH(QString, picture);
  QFETCH(StartKind, kind);
  QFETCH(QString, path);
  QTemporaryDir tmp;
  const QDir root(tmp.path());
  QVERIFY(root.mkdir(QStringLiteral("trip")));
  // Beach.JPG holds no image data, yet the rows expect it to open, so start_target is expected to
  // judge by name and existence without decoding.
  QVERIFY(write_bytes(root.filePath(QStringLiteral("trip/Beach.JPG")), "not decoded here"));
  QVERIFY(write_bytes(root.filePath(QStringLiteral("trip/notes.txt")), "text"));

  const StartTarget target = vandrel::start_target(root.filePath(given));
  QCOMPARE(target.directory, directory.isEmpty() ? QString() : root.filePath(directory));
  QCOMPARE(target.picture, picture);
  QCOMPARE(target.outcome.kind, kind);
  // The outcome's path keeps the case as given, joined to the temporary root with a single slash.
  QCOMPARE(target.outcome.path, path.isEmpty() ? QString() : root.path() + u'/' + path);
}

void TestCommandLine::picture_cell_prefers_the_exact_name() {
  Catalogue c;
  c.set_dir_text(QStringLiteral("/p"));
  // "Two.gif" and "TWO.GIF" differ only in case, so both catalogue cells hold the upper-case name
  // "TWO.GIF"; only their disk names tell them apart.
  const QStringList disk = {"one.jpg", "Two.gif", "TWO.GIF", "three.bmp"};
  for (int i = 0; i < disk.size(); ++i) {
    c.append_entry(disk[i].toUpper());
    c.set_disk_names(QStringLiteral("/p"), i + 1, disk[i]);
  }
  // The exact disk name wins: "TWO.GIF" gives cell 3 and "Two.gif" gives cell 2, though both cells
  // hold the same catalogue name.
  QCOMPARE(cell_of_picture(c, QStringLiteral("TWO.GIF")), 3);
  QCOMPARE(cell_of_picture(c, QStringLiteral("Two.gif")), 2);
  // "two.GIF" matches neither disk name exactly, so the first cell alike without regard to case
  // wins.
  QCOMPARE(cell_of_picture(c, QStringLiteral("two.GIF")), 2);  // only alike: the first
  QCOMPARE(cell_of_picture(c, QStringLiteral("three.bmp")), 4);
  QCOMPARE(cell_of_picture(c, QStringLiteral("four.jpg")), 0);
}

void TestCommandLine::settings_live_in_the_config_directory() {
  QTemporaryDir tmp;
  // The environment is saved so that the test can restore it for the tests that follow.
  const QByteArray old_config = qgetenv("XDG_CONFIG_HOME");
  const QByteArray old_home = qgetenv("HOME");
  const QString config = tmp.filePath(QStringLiteral("config"));
  // The directory does not exist yet, so the checks below can tell whether reading creates it.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));

  const QString dir = settings_directory();
  QCOMPARE(dir, config + QStringLiteral("/vandrel"));
  SettingsFiles files(dir);
  QCOMPARE(load_settings(files).click_mode, ClickMode::View);
  // Loading the settings leaves the file system untouched: the defaults come from missing files.
  QVERIFY(!QFileInfo::exists(config));  // reading makes nothing
  QVERIFY(files.write_click_mode(ClickMode::Forward));  // the first write makes the directory
  // Forward is stored as " 4", followed by a carriage return and a line feed.
  QCOMPARE(read_bytes(config + QStringLiteral("/vandrel/setclick.dat")), QByteArray(" 4\r\n"));
  QCOMPARE(files.open_remembered_directory(), kNoDirectory);
  // Asking for the remembered directory creates setdir.dat even when there is none to remember.
  QVERIFY(QFileInfo::exists(config + QStringLiteral("/vandrel/setdir.dat")));

  // Without XDG_CONFIG_HOME: ~/.config/vandrel.
  qunsetenv("XDG_CONFIG_HOME");
  qputenv("HOME", QFile::encodeName(tmp.path()));
  QCOMPARE(settings_directory(), tmp.path() + QStringLiteral("/.config/vandrel"));
  // --settings-dir wins over both.
  QCOMPARE(settings_directory(QStringLiteral("/opt/portable")), QStringLiteral("/opt/portable"));

  qputenv("HOME", old_home);
  // qgetenv gives a null array when the variable was unset, so unset and set-but-empty are
  // restored differently.
  if (old_config.isNull())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", old_config);
}

// The built program, with no display to be had: it must not need one.
void TestCommandLine::search_prints_hits_and_exits_as_grep_does() {
  QTemporaryDir tmp;
  const QString root = tmp.filePath(QStringLiteral("tree"));
  QDir().mkpath(root + QStringLiteral("/trip"));
  // Empty files suffice: the search reads descriptions, never picture contents.
  for (const char* name : {"beach.jpg", "b.jpg", "c.jpg"})
    write_bytes(root + QStringLiteral("/trip/") + QLatin1String(name), QByteArray());
  // Another program's description, read only while descriptions are shared.
  write_bytes(root + QStringLiteral("/trip/c.jpg.xmp"),
              "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
              "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:description>"
              "<rdf:Alt><rdf:li xml:lang=\"x-default\">sunset by another program</rdf:li></rdf:Alt>"
              "</dc:description></rdf:Description></rdf:RDF></x:xmpmeta>");
  // BEACH.JPG's entry is followed by two lines, and the expected hit prints only "Sunset\tand
  // sea", the line that holds the words.
  write_bytes(root + QStringLiteral("/trip/DIR.GIL"),
              "@BEACH.JPG\r\nday one\r\nSunset\tand sea\r\n@B.JPG\r\nrain\r\n@END,0\r\n");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  // The X11 platform is named while both display variables are removed, so a program that started
  // its GUI could not run here.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), tmp.filePath(QStringLiteral("cache")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp.filePath(QStringLiteral("config")));
  // Gives the exit code, or -1 when the program does not finish within 60 s or does not exit
  // normally.
  const auto run = [&](const QStringList& arguments, QByteArray* out, QByteArray* err) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(root);
    p.start(QStringLiteral(VANDREL_EXE), arguments);
    if (!p.waitForFinished(60000)) return -1;
    *out = p.readAllStandardOutput();
    *err = p.readAllStandardError();
    // A crash counts as -1, never as one of the codes 0, 1 or 2 that the checks expect.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  };
  // A name with a line break, a tab and a backslash: every hit stays one
  // line, split by its first tab.
  const QString odd = root + QStringLiteral("/two\nlines\tand \\ more");
  QDir().mkpath(odd);
  write_bytes(odd + QStringLiteral("/x.jpg"), QByteArray());
  write_bytes(odd + QStringLiteral("/DIR.GIL"), "@X.JPG\r\nsunset\\dusk\r\n@END,0\r\n");
  QByteArray out, err;
  QCOMPARE(run({QStringLiteral("--search"), QStringLiteral("SUNSET")}, &out, &err), 0);
  // Escapes keep each hit on one line: a line break prints as \n, a tab as \t and a backslash
  // doubled, so "sunset\dusk" prints as "sunset\\dusk". "SUNSET" matches "Sunset" and "sunset", so
  // case is ignored.
  QCOMPARE(out, QFile::encodeName(root) + "/trip/beach.jpg\tSunset\\tand sea\n" +
                    QFile::encodeName(root) + "/two\\nlines\\tand \\\\ more/x.jpg\tsunset\\\\dusk\n");
  // The search leaves its index in XDG_CACHE_HOME, which is why each run points that variable into
  // the temporary directory.
  QVERIFY(QFileInfo::exists(tmp.filePath(QStringLiteral("cache/vandrel/search-index.sqlite"))));
  // As with grep, 1 means the search ran and found nothing.
  QCOMPARE(run({QStringLiteral("--search"), QStringLiteral("snow"), QStringLiteral("--root"),
                root + QStringLiteral("/trip")}, &out, &err), 1);
  QCOMPARE(out, QByteArray());
  // A root that does not exist gives 2 and a message on standard error, with nothing printed as a
  // hit.
  QCOMPARE(run({QStringLiteral("--search"), QStringLiteral("rain"), QStringLiteral("--root"),
                root + QStringLiteral("/nowhere")}, &out, &err), 2);
  QCOMPARE(out, QByteArray());
  QVERIFY2(err.contains("does not exist"), err.constData());
  QCOMPARE(run({QStringLiteral("--root"), root}, &out, &err), 2);

  const QString shared_settings = tmp.filePath(QStringLiteral("shared-settings"));
  QDir().mkpath(shared_settings);
  // share.dat holding "1" in this settings directory makes the next search also read c.jpg.xmp,
  // which adds the middle hit below.
  write_bytes(shared_settings + QStringLiteral("/share.dat"), "1\r\n");
  QCOMPARE(run({QStringLiteral("--settings-dir"), shared_settings, QStringLiteral("--search"),
                QStringLiteral("SUNSET")}, &out, &err), 0);
  QCOMPARE(out, QFile::encodeName(root) + "/trip/beach.jpg\tSunset\\tand sea\n" +
                    QFile::encodeName(root) + "/trip/c.jpg\tsunset by another program\n" +
                    QFile::encodeName(root) + "/two\\nlines\\tand \\\\ more/x.jpg\tsunset\\\\dusk\n");
}

// As grep does: the hits found are printed, then the exit status says that
// something could not be read.
void TestCommandLine::search_exits_2_when_a_directory_could_not_be_read() {
  QTemporaryDir tmp;
  const QString root = tmp.filePath(QStringLiteral("tree"));
  for (const char* dir : {"open", "closed"}) {
    const QString d = root + u'/' + QLatin1String(dir);
    QDir().mkpath(d);
    write_bytes(d + QStringLiteral("/p.jpg"), QByteArray());
    write_bytes(d + QStringLiteral("/DIR.GIL"), "@P.JPG\r\nsea\r\n@END,0\r\n");
  }
  // As root, permissions stop nobody: the search runs as an ordinary user,
  // who owns the tree and the cache.
  const bool as_root = ::geteuid() == 0;
  // The tree, its parents and the temporary directory are given to user and group 65534, the
  // unprivileged id the guards in test_files.h also take, so that the search can read the open
  // directory and write its cache.
  if (as_root) {
    QDir up(tmp.path());
    while (up.cdUp() && up.path() != QLatin1String("/")) open_for_others(up.path());
    for (const QString& path : {tmp.path(), root, root + QStringLiteral("/open"),
                                root + QStringLiteral("/open/p.jpg"),
                                root + QStringLiteral("/open/DIR.GIL"),
                                root + QStringLiteral("/closed")})
      QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
  }
  ::chmod(QFile::encodeName(root + QStringLiteral("/closed")).constData(), 0);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), tmp.filePath(QStringLiteral("cache")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp.filePath(QStringLiteral("config")));
  // The second run repeats the checks with the cache the first run wrote, so an index must not
  // hide the unreadable directory.
  for (int run = 0; run < 2; ++run) {  // the second with the index made by the first
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(root);
    if (as_root)
      p.setChildProcessModifier([] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
      });
    p.start(QStringLiteral(VANDREL_EXE), {QStringLiteral("--search"), QStringLiteral("sea")});
    QVERIFY(p.waitForFinished(60000));
    const QByteArray err = p.readAllStandardError();
    // The hit from "open" is still printed, although "closed" could not be read.
    QCOMPARE(p.readAllStandardOutput(), QFile::encodeName(root) + "/open/p.jpg\tsea\n");
    QVERIFY2(err.contains("1 directory could not be read"), err.constData());
    QCOMPARE(p.exitCode(), 2);
  }
  ::chmod(QFile::encodeName(root + QStringLiteral("/closed")).constData(), 0755);
}

// A plain core application is enough here: these tests drive no widgets.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"

// A script's search loads neither the GUI toolkit nor the picture
// libraries: the dynamic loader names every library the process maps, those
// opened later included. With no display and no platform named, it runs.
// (exiv2 stays: it parses the XMP sidecars whose descriptions may count.)
void TestCommandLine::search_starts_no_gui_toolkit() {
  QTemporaryDir tmp;
  const QString root = tmp.filePath(QStringLiteral("tree"));
  QDir().mkpath(root);
  write_bytes(root + QStringLiteral("/DIR.GIL"), "@A.JPG\r\nsunset\r\n@END,0\r\n");
  write_bytes(root + QStringLiteral("/a.jpg"), QByteArray());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // No display and no platform named: if the search loaded the GUI, it would have nothing to
  // connect to.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    env.remove(QLatin1String(name));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), tmp.filePath(QStringLiteral("cache")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp.filePath(QStringLiteral("config")));
  // With LD_DEBUG=files the dynamic loader reports each library it loads on standard error, which
  // is read below as `loaded`.
  env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(VANDREL_EXE), {QStringLiteral("--search"), QStringLiteral("sunset"),
                                        QStringLiteral("--root"), root});
  QVERIFY(p.waitForFinished(60000));
  const QByteArray out = p.readAllStandardOutput();
  const QByteArray loaded = p.readAllStandardError();
  QCOMPARE(p.exitCode(), 0);
  QCOMPARE(out, QFile::encodeName(root) + "/a.jpg\tsunset\n");
  // Qt Core must appear, so an empty trace cannot let the checks below pass without testing
  // anything.
  QVERIFY2(loaded.contains("libQt6Core"), "LD_DEBUG named no library");
  for (const char* library : {"libQt6Gui", "libQt6Widgets", "libheif", "libtiff", "libwebp",
                              "libexif", "libgio", "libjpeg", "libpng"})
    QVERIFY2(!loaded.contains(library), library);
}
