/*
 * Shows a help text file either through xdg-open or, when that is absent or fails, in a plain
 * read-only HelpWindow. open_help_text tries the desktop opener first. HelpWindows go through
 * show_single under the object name "help_text", which the constructor sets.
 */
#include "gui/app/help_window.h"

#include "gui/common/single_window.h"
#include "core/platform/text_file.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace vandrel {

HelpWindow::HelpWindow(QWidget* main_window, const QString& path)
    : QDialog(main_window, Qt::Dialog) {
  setObjectName(QStringLiteral("help_text"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QFileInfo(path).fileName());
  resize(600, 450);

  // An unreadable file gives an empty text rather than no window.
  auto* text = new QPlainTextEdit(read_text(path).value_or(QString()), this);
  text->setObjectName(QStringLiteral("help_body"));
  text->setReadOnly(true);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("Command1"));
  connect(ok, &QPushButton::clicked, this, &QWidget::close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
}

namespace {

void show_help_window(QWidget* main_window, const QString& path) {
  // The name passed here matches the constructor's objectName.
  show_single<HelpWindow>(main_window, QStringLiteral("help_text"),
                          [&] { return new HelpWindow(main_window, path); });
}

}  // namespace

void open_help_text(QWidget* main_window, const QString& path) {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  // No opener on the PATH: the help window shows at once.
  if (opener.isEmpty()) {
    show_help_window(main_window, path);
    return;
  }
  // xdg-open says by its exit status whether a program took the file (a
  // text editor that needs a missing terminal does not). Where it has to
  // wait for that program, it waits; the program runs on when this one ends.
  auto* process = new QProcess(main_window);
  process->setProgram(opener);
  process->setArguments({QFileInfo(path).absoluteFilePath()});
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  QObject::connect(process, &QProcess::finished, main_window,
                   [main_window, process, path](int code, QProcess::ExitStatus status) {
                     // A crash or non-zero exit means no program took the file, so the fallback
                     // window shows.
                     if (status != QProcess::NormalExit || code != 0)
                       show_help_window(main_window, path);
                     process->deleteLater();
                   });
  QObject::connect(process, &QProcess::errorOccurred, main_window,
                   [main_window, process, path](QProcess::ProcessError error) {
                     // Other errors are followed by finished, which handles them; a failed start
                     // gives no finished, so it is handled here.
                     if (error != QProcess::FailedToStart) return;
                     show_help_window(main_window, path);
                     process->deleteLater();
                   });
  process->start();
}

}  // namespace vandrel
