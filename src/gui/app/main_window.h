#pragma once

#include "gui/app/main_menu.h"
#include "gui/common/main_screen.h"
#include "core/app/session.h"

#include <QMainWindow>
#include <QPointer>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vandrel {

class CatalogueCommands;
class DeferredAction;
class ExportCommands;
class ImageDisplay;
class ItemListWindow;
class ListCommands;
class NoticeWindow;
class OptionsCommands;
class PictureBox;
class ShowCommands;
class SplashWindow;
class StretchImage;
class UnsavedDescriptions;
enum class Layout;

// The main window: the start window. It shows the session's state, turns
// its menus, buttons and boxes into commands, and is the screen those
// commands show their results on.
class MainWindow : public QMainWindow, public MainScreen {
  Q_OBJECT

 public:
  // Settings files live in `settings_dir`; empty means the working directory.
  explicit MainWindow(const QString& settings_dir = QString(), QWidget* parent = nullptr);
  ~MainWindow() override;

  Session& session() { return session_; }
  ShowCommands& shows() { return *shows_; }
  // The image screen's view of the current entry (its prefetch, for tests).
  ImageDisplay& image_display() { return *display_; }
  // The pictures asked for, in this window and in View when it is open,
  // are open and decoded for their drawing (they are read off the window's
  // thread): what tests, benchmarks and screenshots wait for.
  bool pictures_drawn() const;

  // MainScreen
  void show_entry(int index, const EntryOrder& order) override;
  void show_current(Step step) override;
  void show_deleted_entry() override;
  void size_stretch_to_screen() override;
  void fit_current() override;
  void show_notice(const QString& message) override;
  // With `after_splash`, a notice that comes while the splash window is
  // open waits for it to close (what a start's load tells).
  void show_notice(const QString& message, bool after_splash);
  // A notice that tells the person what to do: it stays until its OK.
  void show_hint(const QString& message, bool after_splash = false);
  void set_busy(bool busy) override;
  void set_minimized(bool minimized) override;
  void show_list_change(const ListChange& change) override;
  void close_list_view() override;
  QWidget* window() override { return this; }

  // The windows of the main window, while they are open.
  NoticeWindow* notice_window() const;
  QString notice_text() const;
  SplashWindow* splash_window() const;
  ItemListWindow* list_view() const;

  // The work of Timer1: loads the directory named by the directory text.
  void load_directory();
  // Applies the layout saved in setscrn.dat, as each load does first.
  void restore_layout();

  // Ends the program as Exit does: the window closes, the description box's
  // text is kept in the recovery journal, nothing is asked.
  void end_program();

 signals:
  // A directory load (the work of Timer1) has finished.
  void directory_loaded();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void build_controls();
  void build_commands();
  void connect_menu();
  void mirror_session();
  void apply_places(Layout layout);
  void choose_layout(Layout layout);
  void show_layout_ticks(Layout layout);
  WriteResult write_layout_files(Layout layout);
  QSize frame_size() const;
  void set_sizable(bool sizable);
  // Fill the Screen: the frame made sizable and the controls placed for the
  // window's size; coming from another layout, the window takes the size
  // layout.dat kept.
  void enter_fill(bool from_another_layout);
  void place_for_fill();
  // The work of resize_timer: the picture fitted to the settled image
  // screen, and the window's size kept in layout.dat.
  void keep_fill_size();
  void show_click_mode();
  bool save_options_reporting();
  void open_help();

  Session session_;
  MainMenu menu_;

  QWidget* screen_ = nullptr;
  PictureBox* picture_box_ = nullptr;
  StretchImage* stretch_image_ = nullptr;
  QLabel* dir_caption_ = nullptr;
  QLineEdit* dir_text_ = nullptr;
  QLineEdit* current_name_ = nullptr;
  QCheckBox* fit_to_screen_box_ = nullptr;
  QCheckBox* actual_size_box_ = nullptr;
  QCheckBox* fold_box_ = nullptr;
  QCheckBox* maintain_ratio_box_ = nullptr;
  QPushButton* back_button_ = nullptr;
  QPushButton* refresh_button_ = nullptr;
  QPushButton* forward_button_ = nullptr;
  QComboBox* name_box_ = nullptr;
  QPlainTextEdit* description_box_ = nullptr;
  QLineEdit* search_text_ = nullptr;
  QPushButton* search_button_ = nullptr;
  std::array<QLabel*, kHiddenTextCount> hidden_texts_{};

  ImageDisplay* display_ = nullptr;
  CatalogueCommands* catalogue_commands_ = nullptr;
  ListCommands* list_commands_ = nullptr;
  ExportCommands* export_commands_ = nullptr;
  ShowCommands* shows_ = nullptr;
  DeferredAction* resize_timer_ = nullptr;
  OptionsCommands* options_commands_ = nullptr;
  UnsavedDescriptions* unsaved_ = nullptr;  // the recovery journal of what is typed
  QPointer<NoticeWindow> note_;
  QPointer<SplashWindow> splash_;
  QPointer<ItemListWindow> list_view_;
  bool splash_shown_ = false;
  // Windows that came while the splash window was open; they are shown
  // when it closes, so that it never covers them.
  QList<QPointer<QWidget>> after_splash_;
  bool hold_until_splash_closes(QWidget* window);

};

}  // namespace vandrel
