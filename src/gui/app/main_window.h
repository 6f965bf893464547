#pragma once

#include "app/main_menu.h"
#include "app/settings.h"
#include "catalogue/catalogue.h"
#include "lists/image_list.h"

#include <QMainWindow>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vandrel {

class DeferredAction;
class ImageDisplay;
class SplashWindow;
class ItemListWindow;
class NoticeWindow;
class PictureBox;
class StretchImage;
class UnsavedDescriptions;
enum class Layout;

// The main window: the start window, owner of the state of the whole run
// (catalogue, settings, display state) and of the deferred actions through
// which the other windows hand it work.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Settings files live in `settings_dir`; empty means the working directory.
  explicit MainWindow(const QString& settings_dir = QString(), QWidget* parent = nullptr);
  ~MainWindow() override;

  // The notice window: opens it (or keeps it) and shows the message.
  void show_notice(const QString& message);
  // The message of the open notice window; empty when none is open.
  QString notice_text() const;
  NoticeWindow* notice_window() const;
  SplashWindow* splash_window() const;

  Catalogue& catalogue() { return catalogue_; }
  ImageList& image_list() { return list_; }
  // The list view, while it is open.
  ItemListWindow* list_view() const;
  // Adds an entry to the image list, opening the list view, or says why not.
  void add_list_entry(const QString& dir, const QString& desc, const QString& file);
  // Shows what a list operation changed: the list view's new names, the notice.
  void apply_list_change(const ListChange& change);
  // The description box's text as the user left it.
  QString desc_text() const;
  // Controls that the commands of other subsystems work with.
  QPlainTextEdit* desc_box() const { return desc_hole_; }
  QComboBox* name_box() const { return combo1_; }
  QLineEdit* search_box() const { return search_txt_; }
  QPushButton* search_button() const { return search_button_; }
  Settings& settings() { return settings_; }
  const SettingsFiles& settings_files() const { return files_; }
  ImageDisplay& display() { return *display_; }
  // The picture controls of the image screen, whose clicks act by the click mode.
  PictureBox* image_spot() const { return image_spot_; }
  StretchImage* image_hole() const { return image_hole_; }
  const MainMenu& menu() const { return menu_; }
  DeferredAction* deferred(const QString& name) const;

  // The texts the main window keeps out of sight, through which other
  // windows hand it values: Label15, Label16, Label17, y_n_list, tnail_pick.
  QString hidden_text(const QString& name) const;
  void set_hidden_text(const QString& name, const QString& text);

  // The directory text: upper case, ending in "/", shown in Label14.
  void set_dir_list(const QString& dir);

  // The work of Timer1: loads the directory named by the directory text.
  void load_directory();
  // Applies the layout saved in setscrn.dat (every directory load).
  void restore_layout();
  // The two layout commands.
  void choose_layout(Layout layout);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void build_controls();
  void build_deferred_actions();
  void connect_menu();
  void apply_places(Layout layout);
  void set_click_mode(int mode);
  bool save_options_reporting();
  void open_help();
  void end_program();

  SettingsFiles files_;
  Settings settings_;
  Catalogue catalogue_;
  UnsavedDescriptions* unsaved_ = nullptr;  // the recovery journal of what is typed
  ImageList list_;
  MainMenu menu_;

  QWidget* screen_ = nullptr;
  PictureBox* image_spot_ = nullptr;
  StretchImage* image_hole_ = nullptr;
  QLabel* label14_ = nullptr;
  QLineEdit* dir_list_ = nullptr;
  QLineEdit* file_hole_ = nullptr;
  QCheckBox* check1_ = nullptr;
  QCheckBox* check2_ = nullptr;
  QCheckBox* check3_ = nullptr;
  QCheckBox* check4_ = nullptr;
  QPushButton* command1_ = nullptr;
  QPushButton* command2_ = nullptr;
  QPushButton* command3_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QPlainTextEdit* desc_hole_ = nullptr;
  QLineEdit* search_txt_ = nullptr;
  QPushButton* search_button_ = nullptr;

  ImageDisplay* display_ = nullptr;
  QPointer<NoticeWindow> note_;
  QPointer<SplashWindow> intro_;
  QPointer<ItemListWindow> item_list_;
  bool ending_ = false;
  bool intro_shown_ = false;
};

}  // namespace vandrel
