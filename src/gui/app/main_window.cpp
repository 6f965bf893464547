#include "app/main_window.h"

#include "app/busy_pointer.h"
#include "app/deferred_action.h"
#include "app/folder_chooser.h"
#include "app/help_text.h"
#include "app/splash_window.h"
#include "app/options_commands.h"
#include "app/notice_window.h"
#include "app/product.h"
#include "app/about_window.h"
#include "app/twips.h"
#include "catalogue/image_copy.h"
#include "catalogue/catalogue_commands.h"
#include "catalogue/directory_loader.h"
#include "catalogue/unsaved_descriptions.h"
#include "display/description_text.h"
#include "display/image_display.h"
#include "display/picture_controls.h"
#include "display/screen_layout.h"
#include "export/export_commands.h"
#include "lists/item_list_window.h"
#include "lists/list_commands.h"
#include "shows/show_commands.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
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
#include <QUrl>

#include <algorithm>

namespace vandrel {

namespace {

const char* const kHiddenTexts[] = {"Label15", "Label16", "Label17", "y_n_list", "tnail_pick"};

template <typename W>
W* place(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  for (const ControlPlace& p : control_places(Layout::Designed))
    if (qstrcmp(p.name, name) == 0) widget->setGeometry(p.left, p.top, p.width, p.height);
  return widget;
}

QCheckBox* check_box(QWidget* parent, const char* name, const QString& caption) {
  return place(new QCheckBox(caption, parent), name);
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = place(new QPushButton(caption, parent), name);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

MainWindow::MainWindow(const QString& settings_dir, QWidget* parent)
    : QMainWindow(parent), files_(settings_dir) {
  setObjectName(QStringLiteral("p_form"));
  setWindowTitle(kProductName + QStringLiteral(" - ") + kCopyrightNotice);
  // Fixed single border with a minimise button and no maximise button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  move(twips(60), twips(765));

  menu_ = build_main_menu(this);
  build_controls();
  build_deferred_actions();
  connect_menu();
  new CatalogueCommands(*this);
  unsaved_ = new UnsavedDescriptions(*this);
  new ListCommands(*this);
  new ExportCommands(*this);
  new ShowCommands(*this);
  new OptionsCommands(*this);
  setFixedSize(window_size(Layout::Designed) + QSize(0, menuBar()->sizeHint().height()));

  // Start-up: the click mode and the screen size, the splash window, the
  // rest of the settings, then the fit mode.
  settings_.click_mode = files_.read_click_mode();
  menu_.click_item(settings_.click_mode)->setChecked(true);
  settings_.screen_size = kScreen640;

  intro_ = new SplashWindow(this);
  connect(intro_, &SplashWindow::ok_clicked, this, [this] {
    show();
    raise();
    activateWindow();
  });

  settings_.html = files_.read_html();
  settings_.viewer = files_.read_viewer();

  check1_->setChecked(true);
  display_->check1_clicked();
  check2_->setChecked(false);
  image_spot_->hide();
}

MainWindow::~MainWindow() = default;

void MainWindow::build_controls() {
  screen_ = new QWidget(this);
  screen_->setObjectName(QStringLiteral("client_area"));
  setCentralWidget(screen_);

  image_spot_ = place(new PictureBox(screen_), "image_spot");
  image_hole_ = place(new StretchImage(screen_), "Image_hole");

  label14_ = place(new QLabel(screen_), "Label14");
  label14_->setWordWrap(true);
  label14_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  dir_list_ = place(new QLineEdit(screen_), "dir_list");
  dir_list_->hide();

  check1_ = check_box(screen_, "Check1", QStringLiteral("Fit to Image Screen"));
  check2_ = check_box(screen_, "Check2", QStringLiteral("Actual Size"));
  check4_ = check_box(screen_, "Check4", QStringLiteral("Maintain Ratio"));
  check3_ = check_box(screen_, "Check3", QStringLiteral("Fold"));
  check4_->setChecked(true);

  command1_ = button(screen_, "Command1", QStringLiteral("Back"));
  command3_ = button(screen_, "Command3", QStringLiteral("Refresh"));
  command2_ = button(screen_, "Command2", QStringLiteral("Forward"));
  command2_->setDefault(true);

  place(new QLabel(QStringLiteral("File Name"), screen_), "Label1");
  combo1_ = place(new QComboBox(screen_), "combo1");
  combo1_->setEditable(true);
  combo1_->setInsertPolicy(QComboBox::NoInsert);
  // The list is set whole at each load: one model reset, not a thousand inserts.
  combo1_->setModel(new QStringListModel(combo1_));
  file_hole_ = place(new QLineEdit(screen_), "file_hole");
  file_hole_->setEnabled(false);
  file_hole_->hide();

  place(new QLabel(QStringLiteral("Description"), screen_), "Label2");
  desc_hole_ = place(new QPlainTextEdit(screen_), "desc_hole");
  QFont desc_font = desc_hole_->font();
  desc_font.setPointSize(12);
  desc_font.setBold(true);
  desc_hole_->setFont(desc_font);

  search_txt_ = place(new QLineEdit(screen_), "search_txt");
  search_button_ = button(screen_, "search_button", QStringLiteral("Search"));

  for (const char* name : kHiddenTexts) {
    auto* label = new QLabel(screen_);
    label->setObjectName(QString::fromLatin1(name));
    label->hide();
  }

  ImageScreenControls controls;
  controls.window = this;
  controls.image_spot = image_spot_;
  controls.image_hole = image_hole_;
  controls.combo1 = combo1_;
  controls.file_hole = file_hole_;
  controls.dir_list = dir_list_;
  controls.desc_hole = desc_hole_;
  controls.check1 = check1_;
  controls.check2 = check2_;
  controls.check3 = check3_;
  controls.check4 = check4_;
  auto* refresh = new DeferredAction(QStringLiteral("refresh_timer"), 1000, this);
  display_ = new ImageDisplay(controls, catalogue_, settings_, refresh,
                              [this](const QString& m) { show_notice(m); }, this);
  refresh->set_work([this] { display_->refresh_work(); });

  connect(check1_, &QCheckBox::clicked, display_, &ImageDisplay::check1_clicked);
  connect(check2_, &QCheckBox::clicked, display_, &ImageDisplay::check2_clicked);
  connect(check3_, &QCheckBox::clicked, display_, &ImageDisplay::check3_or_4_clicked);
  connect(check4_, &QCheckBox::clicked, display_, &ImageDisplay::check3_or_4_clicked);
  connect(command1_, &QPushButton::clicked, this, [this] { display_->show_current(Step::Back); });
  connect(command2_, &QPushButton::clicked, this, [this] { display_->show_current(Step::Forward); });
  connect(command3_, &QPushButton::clicked, this, [this] { display_->show_current(Step::Refresh); });
  connect(combo1_, &QComboBox::activated, display_, &ImageDisplay::jump_to_picked_name);
  combo1_->installEventFilter(this);

  // Enter clicks Forward and the menu shortcuts win over the text boxes'
  // own keys, wherever the focus is in the window.
  for (QWidget* w : screen_->findChildren<QWidget*>()) w->installEventFilter(this);
}

void MainWindow::build_deferred_actions() {
  auto* timer1 = new DeferredAction(QStringLiteral("Timer1"), 1, this);
  timer1->set_work([this] { load_directory(); });
  new DeferredAction(QStringLiteral("Timer2"), 5000, this);
  auto* timer3 = new DeferredAction(QStringLiteral("Timer3"), 1000, this);
  timer3->set_work([this, timer3] {
    display_->show_current(Step::Refresh);
    timer3->disarm();
  });
  for (const char* name : {"Timer4", "Timer5", "Timer7", "Timer8", "Timer9", "Timer10"})
    new DeferredAction(QString::fromLatin1(name), 1000, this);
  new DeferredAction(QStringLiteral("Timer6"), 0, this);
}

DeferredAction* MainWindow::deferred(const QString& name) const {
  return findChild<DeferredAction*>(name, Qt::FindDirectChildrenOnly);
}

QString MainWindow::hidden_text(const QString& name) const {
  const auto* label = screen_->findChild<QLabel*>(name);
  return label ? label->text() : QString();
}

void MainWindow::set_hidden_text(const QString& name, const QString& text) {
  if (auto* label = screen_->findChild<QLabel*>(name)) label->setText(text);
}

void MainWindow::connect_menu() {
  connect(menu_.open, &QAction::triggered, this, [this] {
    auto* dialog = FolderChooser::open_image(this, files_);
    connect(dialog, &FolderChooser::directory_chosen, this, [this](const QString& dir) {
      set_dir_list(dir);
      deferred(QStringLiteral("Timer1"))->arm();
    });
    dialog->show();
  });
  connect(menu_.file_copy, &QAction::triggered, this, [this] {
    auto* dialog = FolderChooser::move_image(this);
    connect(dialog, &FolderChooser::copy_requested, this, [this](const QString& target_dir) {
      show_notice(copy_current_picture(catalogue_, target_dir));
    });
    dialog->show();
  });
  connect(menu_.saveopt, &QAction::triggered, this, [this] {
    if (save_options_reporting()) show_notice(QStringLiteral("Options have been saved."));
  });
  connect(menu_.exit_saving, &QAction::triggered, this, [this] {
    if (save_options_reporting()) end_program();
  });
  connect(menu_.justexit, &QAction::triggered, this, &MainWindow::end_program);
  connect(menu_.file_back, &QAction::triggered, this, [this] { display_->show_current(Step::First); });
  for (int mode = 1; mode <= 4; ++mode)
    connect(menu_.click_item(mode), &QAction::triggered, this, [this, mode] { set_click_mode(mode); });
  connect(menu_.sixfour, &QAction::triggered, this, [this] { choose_layout(Layout::L640); });
  connect(menu_.eightsix, &QAction::triggered, this, [this] { choose_layout(Layout::L800); });
  connect(menu_.help_info, &QAction::triggered, this, &MainWindow::open_help);
  connect(menu_.about, &QAction::triggered, this, [this] { (new AboutWindow(this))->show(); });
}

void MainWindow::show_notice(const QString& message) {
  // A notice closed a moment ago may still await deletion: a new one opens.
  if (!note_ || !note_->isVisible()) {
    note_ = new NoticeWindow(this);
    connect(note_, &NoticeWindow::ok_clicked, this, [this] { show_arrow(this); });
  }
  note_->set_message(message);
  note_->show();
  note_->raise();
}

NoticeWindow* MainWindow::notice_window() const { return note_ && note_->isVisible() ? note_.data() : nullptr; }

SplashWindow* MainWindow::splash_window() const { return intro_; }

QString MainWindow::notice_text() const {
  return note_ && note_->isVisible() ? note_->message() : QString();
}

void MainWindow::set_dir_list(const QString& dir) {
  catalogue_.set_dir_text(dir);
  dir_list_->setText(catalogue_.dir_text());
  label14_->setText(catalogue_.dir_text());
}

void MainWindow::load_directory() {
  combo1_->clear();
  image_hole_->hide();
  restore_layout();

  const DirectoryLoad load = fill_catalogue(catalogue_);
  QStringList sorted = load.names;
  std::sort(sorted.begin(), sorted.end());
  static_cast<QStringListModel*>(combo1_->model())->setStringList(sorted);

  show_busy(this);
  display_->show_entry_texts();
  display_->load_current_picture();
  display_->fold_picture();
  display_->fit_picture();
  show_arrow(this);
  display_->show_stretch_unless_actual_size();
  deferred(QStringLiteral("Timer1"))->disarm();

  if (!load.listed)
    show_notice(QStringLiteral("The directory %1 cannot be read.").arg(catalogue_.dir_text()));
  else if (!load.descriptions_read)
    show_notice(QStringLiteral("DIR.GIL cannot be read: its descriptions are not shown, and Save will not replace it."));
  else if (load.passed_over > 0)
    show_notice(QStringLiteral("Only the first 1000 images are shown; %1 more are in this directory.")
                    .arg(load.passed_over));
  else if (!load.load_block)
    show_notice(QStringLiteral("DIR.GIL cannot be written here: descriptions cannot be saved in this directory."));
  unsaved_->offer();
}

void MainWindow::apply_places(Layout layout) {
  for (const ControlPlace& p : control_places(layout)) {
    QWidget* w = screen_->findChild<QWidget*>(QString::fromLatin1(p.name));
    if (!w) continue;
    const QRect g = w->geometry();
    w->setGeometry(p.left >= 0 ? p.left : g.left(), p.top >= 0 ? p.top : g.top(),
                   p.width >= 0 ? p.width : g.width(), p.height >= 0 ? p.height : g.height());
  }
  // The layout gives the whole window's size; the frame is the window
  // manager's, so take off what it adds where it is known.
  const QSize frame = frameGeometry().size() - geometry().size();
  setFixedSize(window_size(layout) - frame);
}

void MainWindow::choose_layout(Layout layout) {
  const bool large = layout == Layout::L800;
  menu_.sixfour->setChecked(!large);
  menu_.eightsix->setChecked(large);
  const QString size = large ? kScreen800 : kScreen640;
  const WriteResult written = files_.write_layout(size);
  if (written.status == WriteStatus::AlreadyOpen)
    show_notice(QStringLiteral("Please close other Windows in Vandrel First."));
  if (!written) return;
  apply_places(layout);
  settings_.screen_size = size;
  deferred(QStringLiteral("refresh_timer"))->arm();
}

void MainWindow::restore_layout() {
  const QString first = files_.append_and_read_layout();
  settings_.screen_size = first;
  if (restored_layout(first) == RestoredLayout::L800) {
    menu_.eightsix->setChecked(true);
    menu_.sixfour->setChecked(false);
    apply_places(Layout::L800);
    settings_.screen_size = kScreen800;
  } else {
    // Any text but an 800 layout counts as 640x480.
    menu_.sixfour->setChecked(true);
    menu_.eightsix->setChecked(false);
    image_hole_->resize(369, 425);
    settings_.screen_size = kScreen640;
  }
}

void MainWindow::set_click_mode(int mode) {
  settings_.click_mode = mode;
  files_.write_click_mode(mode);  // a failure here changes nothing for the run
  for (int m = 1; m <= 4; ++m) menu_.click_item(m)->setChecked(m == mode);
}

bool MainWindow::save_options_reporting() {
  const WriteResult result = files_.save_options(settings_.html, settings_.viewer);
  if (!result)
    show_notice(QStringLiteral("The options could not be saved: %1").arg(result.error));
  return result.ok();
}

void MainWindow::open_help() {
  const QString faq = files_.path(QStringLiteral("vd_faq.txt"));
  if (!QFileInfo::exists(faq)) write_help_text(faq);
  if (!QStandardPaths::findExecutable(QStringLiteral("notepad.exe")).isEmpty() &&
      QProcess::startDetached(QStringLiteral("notepad.exe"), {QStringLiteral("vd_faq.txt")},
                              files_.path(QString())))
    return;
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(faq).absoluteFilePath())))
    show_notice(QStringLiteral("The help text could not be opened: %1").arg(faq));
}

ItemListWindow* MainWindow::list_view() const { return item_list_; }

QString MainWindow::desc_text() const { return description_text(*desc_hole_); }

void MainWindow::add_list_entry(const QString& dir, const QString& desc, const QString& file) {
  apply_list_change(list_.add_list_entry(dir, desc, file));
}

void MainWindow::apply_list_change(const ListChange& change) {
  if (!change.new_names.isEmpty()) {
    if (!item_list_) item_list_ = new ItemListWindow(this);
    item_list_->add_names(change.new_names);
    item_list_->show();
  }
  if (!change.notice.isEmpty()) show_notice(change.notice);
}

void MainWindow::end_program() {
  ending_ = true;
  close();
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The splash window stands in front of the main window from the start
  // until its OK; it is shown once the main window has its own window, so
  // that the window manager keeps it in front.
  if (intro_ && !intro_shown_) {
    intro_shown_ = true;
    intro_->show();
    intro_->raise();
    intro_->activateWindow();
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Closing the main window ends the program: every other window goes too.
  if (item_list_) item_list_->dismiss();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible()) w->close();
  event->accept();
  QCoreApplication::quit();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == combo1_ && event->type() == QEvent::FocusIn) display_->name_box_focused();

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
      if (watched == desc_hole_ && key->modifiers() & Qt::ControlModifier) {
        desc_hole_->insertPlainText(QStringLiteral("\n"));
        return true;
      }
      if (auto* focused = qobject_cast<QPushButton*>(watched)) {
        focused->click();
        return true;
      }
      if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
        command2_->click();
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace vandrel
