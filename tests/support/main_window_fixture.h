#pragma once

// A main window in a temporary working directory, with helpers to make
// pictures and to drive the window as a user would.

#include "core/common/deferred_action.h"
#include "gui/app/main_window.h"
#include "gui/display/image_display.h"
#include "gui/shows/show_commands.h"
#include "gui/shows/slide_window.h"
#include "support/test_files.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

namespace vandrel::testing {

// A picture of the given size; the format follows the name's extension.
inline bool make_picture(const QString& path, int width, int height,
                         QColor color = QColor(90, 140, 200)) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  QPainter p(&image);
  p.fillRect(0, 0, width / 2, height / 2, Qt::white);
  p.end();
  const QString suffix = QFileInfo(path).suffix().toLower();
  return image.save(path, suffix == u"bmp" ? "BMP" : "JPG");
}

// Answers events until the main window and its View window (when open) have
// the pictures asked for open and the decodes they draw in: the pictures are
// read off the window's thread.
inline bool wait_until_drawn(MainWindow& form) {
  return QTest::qWaitFor([&form] { return form.pictures_drawn(); }, 20000);
}

// GLib's, which Vandrel links for the trash.
extern "C" const char* g_get_home_dir(void);

class MainWindowFixture {
 public:
  MainWindowFixture() {
    previous_dir_ = QDir::currentPath();
    QDir::setCurrent(work_.path());
    // GIO keeps the first home it is asked for while the process lives and
    // finds the home trash by it: let that be the test's own home, which
    // outlives every window's, not this window's.
    g_get_home_dir();
    // The list page's folder is in the home directory: keep it in here.
    previous_home_ = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(work_.path()));
    // The recovery journal, too, stays in here.
    previous_state_ = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(work_path(QStringLiteral("state"))));
    QDir(work_.path()).mkdir(QStringLiteral("pics"));
    form_ = std::make_unique<MainWindow>(work_.path());
  }
  ~MainWindowFixture() {
    form_.reset();
    QDir::setCurrent(previous_dir_);
    qputenv("HOME", previous_home_);
    if (previous_state_.isNull())
      qunsetenv("XDG_STATE_HOME");
    else
      qputenv("XDG_STATE_HOME", previous_state_);
  }

  MainWindow& form() { return *form_; }
  QString work_path(const QString& name = QString()) const {
    return name.isEmpty() ? work_.path() : QDir(work_.path()).filePath(name);
  }
  QString pics(const QString& name = QString()) const {
    return work_path(name.isEmpty() ? QStringLiteral("pics") : QStringLiteral("pics/") + name);
  }

  template <typename T = QWidget>
  T* control(const QString& name) const {
    return form_->findChild<T*>(name);
  }
  QAction* action(const QString& name) const { return form_->findChild<QAction*>(name); }
  // A deferred action and a hidden text by their window names, as an
  // automation tool finds them.
  DeferredAction* deferred(const QString& name) const {
    return form_->findChild<DeferredAction*>(name, Qt::FindDirectChildrenOnly);
  }
  QString hidden_text(const QString& name) const {
    const auto* label = form_->findChild<QLabel*>(name);
    return label ? label->text() : QString();
  }

  // Opens a directory as the open-a-directory dialog's OK does, runs the
  // load at once and waits for its first picture.
  void load(const QString& dir) {
    form_->session().set_dir_text(dir);
    deferred(QStringLiteral("Timer1"))->arm();
    deferred(QStringLiteral("Timer1"))->fire();
    wait_until_drawn();
  }
  bool wait_until_drawn() { return testing::wait_until_drawn(*form_); }

  // A top-level window of the program by its name, if open.
  static QWidget* window(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
  }

 private:
  QTemporaryDir work_;
  QString previous_dir_;
  QByteArray previous_home_;
  QByteArray previous_state_;
  std::unique_ptr<MainWindow> form_;
};

}  // namespace vandrel::testing
