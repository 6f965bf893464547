#include "gui/app/main_window.h"

#include "gui/options/options_texts.h"
#include "gui/app/about_window.h"
#include "gui/common/busy_pointer.h"
#include "core/common/deferred_action.h"
#include "gui/app/desktop_gestures.h"
#include "gui/common/folder_chooser.h"
#include "core/app/help_text.h"
#include "gui/app/help_window.h"
#include "gui/common/notice_window.h"
#include "gui/options/options_commands.h"
#include "gui/app/product.h"
#include "gui/common/single_window.h"
#include "gui/app/splash_window.h"
#include "gui/common/twips.h"
#include "gui/catalogue/catalogue_commands.h"
#include "gui/catalogue/catalogue_texts.h"
#include "core/catalogue/directory_loader.h"
#include "gui/recovery/recovery_window.h"
#include "gui/recovery/unsaved_descriptions.h"
#include "gui/display/description_text.h"
#include "gui/display/display_texts.h"
#include "core/display/entry_order.h"
#include "gui/display/image_display.h"
#include "gui/display/name_box.h"
#include "gui/display/picture_controls.h"
#include "core/display/screen_layout.h"
#include "gui/export/export_commands.h"
#include "gui/lists/item_list_window.h"
#include "gui/lists/list_commands.h"
#include "gui/shows/slide_window.h"
#include "gui/lists/list_texts.h"
#include "gui/shows/show_commands.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringListModel>

#include <algorithm>
#include <utility>

namespace vandrel {

MainWindow::MainWindow(const QString& settings_dir, QWidget* parent)
    : QMainWindow(parent), session_(settings_dir, this) {
  setObjectName(QStringLiteral("p_form"));
  setWindowTitle(kProductName + QStringLiteral(" - ") + kCopyrightNotice);
  // Fixed single border with a minimise button and no maximise button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  move(twips(60), twips(765));
  resize_timer_ = new DeferredAction(QStringLiteral("resize_timer"), 300, this,
                                     [this] { keep_fill_size(); });

  menu_ = build_main_menu(this);
  build_controls();
  build_commands();
  connect_menu();
  mirror_session();
  add_desktop_gestures(*this, picture_box_, stretch_image_, description_box_);
  setFixedSize(window_size(Layout::Designed) + QSize(0, menuBar()->sizeHint().height()));

  // Start-up: the settings were read with the session; the splash window,
  // then the fit mode.
  show_click_mode();
  menu_.share_descriptions->setChecked(session_.settings().share_descriptions);
  menu_.thumbnail_shape->setChecked(session_.settings().thumbnails_keep_shape);
  splash_ = new SplashWindow(this);
  connect(splash_, &SplashWindow::ok_clicked, this, [this] {
    show();
    raise();
    activateWindow();
  });
  connect(splash_, &QDialog::finished, this, [this] {
    for (const QPointer<QWidget>& w : std::exchange(after_splash_, {})) {
      if (!w) continue;
      w->show();
      w->raise();
      // A notice's five seconds start when it is seen.
      if (auto* note = qobject_cast<NoticeWindow*>(w.data()); note && !note->kept_until_dismissed())
        note->close_timer()->arm();
    }
  });

  fit_to_screen_box_->setChecked(true);
  display_->fit_to_screen_clicked();
  actual_size_box_->setChecked(false);
  picture_box_->hide();
}

// The commands and the controls use the session, which as a member would go
// before the window's children: they go first.
MainWindow::~MainWindow() {
  delete shows_;
  delete catalogue_commands_;
  delete list_commands_;
  delete export_commands_;
  delete options_commands_;
  delete unsaved_;
  delete display_;
  delete screen_;
}

void MainWindow::build_commands() {
  catalogue_commands_ = new CatalogueCommands(session_, *this, this);
  unsaved_ = new UnsavedDescriptions(session_, *this, this);
  // The desktop session ending, or the program ending any other way, keeps
  // what was typed; closing the window does too (closeEvent()).
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(gui, &QGuiApplication::commitDataRequest, unsaved_, &UnsavedDescriptions::keep_now);
    connect(gui, &QCoreApplication::aboutToQuit, unsaved_, &UnsavedDescriptions::keep_now);
  }
  list_commands_ = new ListCommands(session_, *this, this);
  export_commands_ = new ExportCommands(session_, *this, QString(), this);
  shows_ = new ShowCommands(session_, *this, this);
  options_commands_ = new OptionsCommands(session_, *this, this);

  const MainActions& actions = session_.actions();
  actions.load_directory->set_work([this] { load_directory(); });
  actions.refresh_after_show->set_work([this] {
    display_->show_current(Step::Refresh);
    session_.actions().refresh_after_show->disarm();
  });
  actions.refresh->set_work([this] { display_->refresh_work(); });
}

void MainWindow::show_click_mode() {
  for (ClickMode mode : kClickModes)
    menu_.click_item(mode)->setChecked(mode == session_.settings().click_mode);
}

void MainWindow::show_entry(int index, const EntryOrder& order) { display_->show_entry(index, order); }

void MainWindow::show_current(Step step) { display_->show_current(step); }

void MainWindow::show_deleted_entry() { display_->show_deleted_entry(); }

void MainWindow::size_stretch_to_screen() { display_->size_stretch_to_screen(); }

void MainWindow::fit_current() { display_->fit_current(); }

void MainWindow::set_busy(bool busy) {
  if (busy)
    show_busy(this);
  else
    show_arrow(this);
}

void MainWindow::set_minimized(bool minimized) {
  const Qt::WindowStates state = windowState();
  setWindowState(minimized ? state | Qt::WindowMinimized : state & ~Qt::WindowMinimized);
}

bool MainWindow::hold_until_splash_closes(QWidget* window) {
  if (!splash_ || !splash_->isVisible()) return false;
  window->hide();
  if (!after_splash_.contains(window)) after_splash_.append(window);
  return true;
}

void MainWindow::show_notice(const QString& message) { show_notice(message, false); }

void MainWindow::show_notice(const QString& message, bool after_splash) {
  // A notice closed a moment ago may still await deletion: a new one opens.
  if (!note_ || (!note_->isVisible() && !after_splash_.contains(note_.data()))) {
    note_ = new NoticeWindow(this);
    connect(note_, &NoticeWindow::ok_clicked, this, [this] { show_arrow(this); });
  }
  note_->set_message(message);
  if (after_splash && hold_until_splash_closes(note_)) {
    note_->close_timer()->disarm();
    return;
  }
  note_->show();
  note_->raise();
}

void MainWindow::show_hint(const QString& message, bool after_splash) {
  show_notice(message, after_splash);
  note_->keep_until_dismissed();
}

NoticeWindow* MainWindow::notice_window() const {
  return note_ && note_->isVisible() ? note_.data() : nullptr;
}

SplashWindow* MainWindow::splash_window() const { return splash_; }

bool MainWindow::pictures_drawn() const {
  const SlideWindow* slide = shows_->slide_window();
  return display_->idle() && (!slide || slide->drawn());
}

QString MainWindow::notice_text() const {
  return note_ && note_->isVisible() ? note_->message() : QString();
}

void MainWindow::load_directory() {
  // What was being read for the directory left never arrives.
  session_.stop_shared_descriptions();
  display_->clear_for_load();
  restore_layout();

  Catalogue& catalogue = session_.catalogue();
  const DirectoryLoad load = fill_catalogue(catalogue, session_.settings().kinds);
  QStringList sorted = load.names;
  std::sort(sorted.begin(), sorted.end());
  static_cast<QStringListModel*>(name_box_->model())->setStringList(sorted);

  show_busy(this);
  display_->show_entry(catalogue.cur_index(), entry_order::kLoad);
  show_arrow(this);
  display_->show_stretch_unless_actual_size();
  session_.actions().load_directory->disarm();
  // Once the first picture is drawn: the reading never delays it.
  display_->when_idle([this] { session_.read_shared_descriptions_after_paint(); });

  // What the load tells and offers waits for the splash window to close,
  // which is still open when the command line's directory loads at start
  // and would cover it.
  // Sentences name the directory as it is on disk.
  const QString dir = catalogue.journal_dir();
  QString load_notice = load_notice_text(load, dir);
  if (load.choosable_count > 0 && session_.first_kinds_hint(dir)) {
    if (!load_notice.isEmpty()) load_notice += u'\n';
    show_hint(load_notice + choosable_kinds_text(load, dir), true);
  } else if (!load_notice.isEmpty()) {
    show_notice(load_notice, true);
  }
  unsaved_->offer();
  if (unsaved_->window()) hold_until_splash_closes(unsaved_->window());
  emit directory_loaded();
}

bool MainWindow::save_options_reporting() {
  const Settings& settings = session_.settings();
  const WriteResult result = session_.settings_files().save_options(settings.html, settings.viewer);
  if (!result)
    show_notice(options_not_saved_text(result));
  return result.ok();
}

void MainWindow::open_help() {
  const SettingsFiles& files = session_.settings_files();
  const QString faq = files.path(QStringLiteral("vd_faq.txt"));
  if (!QFileInfo::exists(faq)) write_help_text(files.path_to_write(QStringLiteral("vd_faq.txt")));
  if (!QStandardPaths::findExecutable(QStringLiteral("notepad.exe")).isEmpty() &&
      QProcess::startDetached(QStringLiteral("notepad.exe"), {QStringLiteral("vd_faq.txt")},
                              files.path(QString())))
    return;
  open_help_text(this, faq);
}

ItemListWindow* MainWindow::list_view() const { return list_view_; }

void MainWindow::show_list_change(const ListChange& change) {
  if (!change.new_names.isEmpty()) {
    if (!list_view_) list_view_ = new ItemListWindow(this);
    list_view_->add_names(change.new_names);
    list_view_->show();
  }
  // The free function: notice_text() of the window is the open notice's text.
  const QString notice = vandrel::notice_text(change.outcome);
  if (!notice.isEmpty()) show_notice(notice);
}

void MainWindow::close_list_view() {
  if (list_view_) list_view_->dismiss();
}

void MainWindow::end_program() { close(); }

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The splash window stands in front of the main window from the start
  // until its OK; it is shown once the main window has its own window, so
  // that the window manager keeps it in front.
  if (splash_ && !splash_shown_) {
    splash_shown_ = true;
    splash_->show();
    splash_->raise();
    splash_->activateWindow();
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // What was typed a moment ago is kept before anything goes, and so is
  // the window's last size.
  unsaved_->keep_now();
  if (resize_timer_->is_armed()) keep_fill_size();
  // Closing the main window ends the program: every other window goes too,
  // and nothing waits to be shown when the splash window closes.
  after_splash_.clear();
  if (list_view_) list_view_->dismiss();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible()) w->close();
  event->accept();
  QCoreApplication::quit();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == name_box_ && is_focus_given_by_person(*event))
    display_->name_box_focused(name_box_->currentText());

  if (event->type() == QEvent::ShortcutOverride) {
    // A text box would take Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z for itself;
    // the menu's shortcuts go first.
    auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (QAction* a : menuBar()->findChildren<QAction*>()) {
      if (!a->shortcut().isEmpty() && a->shortcut() == pressed) {
        event->ignore();
        return true;
      }
    }
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (watched == description_box_ && key->modifiers() & Qt::ControlModifier) {
        description_box_->insertPlainText(QStringLiteral("\n"));
        return true;
      }
      if (auto* focused = qobject_cast<QPushButton*>(watched)) {
        focused->click();
        return true;
      }
      if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
        forward_button_->click();
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace vandrel
