#pragma once

// The desktop's trash kept inside a test's own sandbox. GIO takes the home
// trash from HOME and XDG_DATA_HOME and keeps the first answer for the whole
// process, so they are set once, before anything is trashed. A file on the
// home's file system goes to the home trash; a file elsewhere goes to its
// volume's own trash, which is why a test's pictures live beside its home.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vandrel::testing {

inline void use_home_for_the_trash(const QString& home) {
  QDir().mkpath(home + QStringLiteral("/.local/share"));
  qputenv("HOME", QFile::encodeName(home));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
}

#if defined(VANDREL_PYTHON) && defined(VANDREL_TESTS_DIR)
// Reads the trash back as a file manager does, through GIO's trash:/// on a
// session bus of its own, and checks that each path was trashed with that
// original path. Empty when all are found; otherwise what was wrong.
inline QString trash_holds(const QStringList& original_paths) {
  QProcess check;
  check.start(QStringLiteral("dbus-run-session"),
              QStringList{QStringLiteral("--"), QStringLiteral(VANDREL_PYTHON),
                          QStringLiteral(VANDREL_TESTS_DIR "/trash_standard_check.py")} +
                  original_paths);
  if (!check.waitForFinished(120000))
    return QStringLiteral("the trash checker did not finish: ") + check.errorString() +
           QStringLiteral(" (dbus-run-session from dbus-daemon, gvfs and python3-gi: scripts/install-deps)");
  const QString said = QString::fromUtf8(check.readAllStandardOutput());
  if (check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0) return {};
  return said.isEmpty() ? QString::fromUtf8(check.readAllStandardError()) : said;
}
#endif

}  // namespace vandrel::testing
