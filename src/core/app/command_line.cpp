/*
 * Turns the program's arguments into a CommandLine that either runs with an optional path, runs a
 * search, or stops with a message. Help and version stop with text to print. Misuse stops with
 * exit code 2 and a hint to try --help. Qt's own options are declared but hidden, so the parse
 * accepts them without listing them. --search and --root go together and exclude a positional
 * path. Every path kept is made absolute and cleaned.
 */
#include "core/app/command_line.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace vandrel {

namespace {

// This name appears in error messages and in the help usage line instead of the path the program
// was started by.
const QString kProgram = QStringLiteral("vandrel");

// The options QGuiApplication and QApplication take out of the arguments
// themselves; they are accepted here, unlisted, so that they reach them.
const char* const kQtValueOptions[] = {"platform", "platformpluginpath", "platformtheme",
                                       "plugin", "qwindowgeometry", "qwindowicon",
                                       "qwindowtitle", "display", "geometry", "style",
                                       "stylesheet", "session", "name", "title"};
// These Qt options take no value, so they are declared as plain flags.
const char* const kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// Builds a stopped line with exit code 2 and the message "vandrel: WHAT Try 'vandrel --help'.";
// for example, "vandrel: Unknown option 'x'. Try 'vandrel --help'."
CommandLine mistake(const QString& what) {
  CommandLine line;
  line.run = false;
  line.exit_code = 2;
  line.message = kProgram + QStringLiteral(": ") + what +
                 QStringLiteral(" Try '") + kProgram + QStringLiteral(" --help'.");
  return line;
}

// Builds a stopped line that keeps CommandLine's default exit code, used for help and version
// text.
CommandLine finished(const QString& text) {
  CommandLine line;
  line.run = false;
  line.message = text;
  return line;
}

}  // namespace

CommandLine parse_command_line(const QStringList& arguments) {
  QCommandLineParser parser;
  // Qt's options are written with one dash (-platform xcb).
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(
      QStringLiteral("Vandrel shows the GIF, JPEG and BMP pictures of a directory one at a "
                     "time beside their descriptions."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and exit."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Show the name and version and exit."));
  const QCommandLineOption settings_dir(
      QStringLiteral("settings-dir"),
      QStringLiteral("Keep the settings files in DIR instead of $XDG_CONFIG_HOME/vandrel."),
      QStringLiteral("DIR"));
  const QCommandLineOption search(
      QStringLiteral("search"),
      QStringLiteral("Print each picture under DIR whose description holds WORDS (its path, a tab, "
                     "the line of the description; a backslash, tab, line feed or carriage return "
                     "in either is written \\\\, \\t, \\n or \\r), and exit: 0 when something was "
                     "found, 1 when nothing was, 2 on an error or when a directory could not be "
                     "read."),
      QStringLiteral("WORDS"));
  const QCommandLineOption root(
      QStringLiteral("root"),
      QStringLiteral("The directory --search looks under (the working directory by default)."),
      QStringLiteral("DIR"));
  parser.addOption(help);
  parser.addOption(version);
  parser.addOption(settings_dir);
  parser.addOption(search);
  parser.addOption(root);
  for (const char* name : kQtValueOptions) {
    // Each of these is declared as taking a value, so "-platform xcb" consumes xcb instead of
    // leaving it as a second positional path.
    QCommandLineOption qt_option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    qt_option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(qt_option);
  }
  for (const char* name : kQtFlags) {
    QCommandLineOption qt_flag(QString::fromLatin1(name));
    qt_flag.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(qt_flag);
  }
  parser.addPositionalArgument(QStringLiteral("DIRECTORY | PICTURE"),
                               QStringLiteral("Open this directory, or the directory of this "
                                              "picture with the picture shown."),
                               QStringLiteral("[DIRECTORY | PICTURE]"));

  // Unknown options and missing values stop here with Qt's own error text.
  if (!parser.parse(arguments)) return mistake(parser.errorText());

  if (parser.isSet(help)) {
    // The usage line names the program, not the path it was started by.
    QString text = parser.helpText();
    const qsizetype usage_end = text.indexOf(u'\n');
    // Everything before the first line feed is replaced by the two usage lines, and the rest of
    // Qt's generated text is kept.
    text.replace(0, usage_end,
                 QStringLiteral("Usage: %1 [options] [DIRECTORY | PICTURE]\n"
                                "       %1 --search WORDS [--root DIR]")
                     .arg(kProgram));
    return finished(text);
  }
  // When both are given, help wins because it is tested first.
  if (parser.isSet(version))
    return finished(QStringLiteral("Vandrel %1\n").arg(QStringLiteral(VANDREL_VERSION)));

  CommandLine line;
  if (parser.isSet(settings_dir)) {
    const QString dir = parser.value(settings_dir);
    // An empty value is refused; a relative one is made absolute against the working directory, so
    // "cfg/../x" becomes the working directory's "x".
    if (dir.isEmpty()) return mistake(QStringLiteral("--settings-dir needs a directory."));
    line.settings_dir = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
  }
  const QStringList paths = parser.positionalArguments();
  // --search is tested before the count of positional paths, so even a single path given with it
  // is an error.
  if (parser.isSet(search)) {
    if (!paths.isEmpty())
      return mistake(QStringLiteral("--search opens nothing: give no directory or picture."));
    line.search = true;
    line.search_words = parser.value(search);
    // Without --root the working directory is searched; an explicitly empty --root is refused just
    // below.
    const QString dir = parser.isSet(root) ? parser.value(root) : QDir::currentPath();
    if (dir.isEmpty()) return mistake(QStringLiteral("--root needs a directory."));
    line.search_root = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    return line;
  }
  // --root given without --search is reported as a mistake, not ignored.
  if (parser.isSet(root)) return mistake(QStringLiteral("--root goes with --search."));
  if (paths.size() > 1)
    return mistake(QStringLiteral("Give one directory or picture, not %1.").arg(paths.size()));
  if (!paths.isEmpty()) {
    // An empty argument is refused instead of being turned into a path.
    if (paths.first().isEmpty()) return mistake(QStringLiteral("The path given is empty."));
    // The path may name a directory or a picture; nothing here checks that it exists.
    line.path = QDir::cleanPath(QFileInfo(paths.first()).absoluteFilePath());
  }
  // With no arguments, the line runs with its path, search fields and settings directory left at
  // their defaults.
  return line;
}

}  // namespace vandrel
