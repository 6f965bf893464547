/*
 * Builds the main window's menu bar: Directory, File, Convert, Options, Screen Size, List and
 * Help, in that order, with a Click submenu inside File. Three small helpers add each menu or
 * action and give it an objectName taken from its design name. Actions also get a shortcut that
 * works anywhere in the window. build_main_menu gathers every created pointer into a MainMenu, and
 * click_item maps a ClickMode back to its Click action.
 */
#include "gui/app/main_menu.h"

#include <QActionGroup>
#include <QMainWindow>
#include <QMenuBar>

namespace vandrel {

namespace {

// addMenu appends at the right end of the bar, so the order of calls sets the order of the menus;
// the bar owns the menu.
QMenu* menu(QMainWindow* w, const char* name, const QString& caption) {
  QMenu* m = w->menuBar()->addMenu(caption);
  m->setObjectName(QString::fromLatin1(name));
  return m;
}

// The default empty QKeySequence leaves the action with no shortcut. The & in a caption marks its
// access key, so "S&ave Options and Exit" answers to A.
QAction* item(QMenu* m, const char* name, const QString& caption,
              const QKeySequence& shortcut = QKeySequence()) {
  QAction* a = m->addAction(caption);
  a->setObjectName(QString::fromLatin1(name));
  a->setShortcut(shortcut);
  // The shortcuts work everywhere in the main window, the text boxes included.
  a->setShortcutContext(Qt::WindowShortcut);
  return a;
}

// Each trigger toggles the tick, and choose_layout counts on this when it toggles a Screen Size
// item back after a failed write.
QAction* checkable(QMenu* m, const char* name, const QString& caption,
                   const QKeySequence& shortcut = QKeySequence()) {
  QAction* a = item(m, name, caption, shortcut);
  a->setCheckable(true);
  return a;
}

}  // namespace

// Each of the four ClickMode values maps to its action; any other value falls past the switch and
// yields nullptr.
QAction* MainMenu::click_item(ClickMode mode) const {
  switch (mode) {
    case ClickMode::Edit: return click_edit;
    case ClickMode::View: return click_view;
    case ClickMode::AddToList: return click_add;
    case ClickMode::Forward: return click_forward;
  }
  return nullptr;
}

MainMenu build_main_menu(QMainWindow* w) {
  MainMenu m{};
  // menuBar() makes the bar on first use; naming it lets it be found by objectName like the items.
  w->menuBar()->setObjectName(QStringLiteral("menu_bar"));

  m.directory = menu(w, "directory", QStringLiteral("&Directory"));
  m.open = item(m.directory, "open", QStringLiteral("&Open directory"), Qt::Key_F1);
  m.search_all = item(m.directory, "search_all", QStringLiteral("Search A&ll Directories..."));
  m.save = item(m.directory, "save", QStringLiteral("&Save directory"), Qt::Key_F2);
  m.saveopt = item(m.directory, "saveopt", QStringLiteral("Sa&ve Options"), Qt::Key_F3);
  // The objectName "Exit" differs from the field name, as "picture_info_item" does below, so
  // lookups by name must use these strings.
  m.exit_saving = item(m.directory, "Exit", QStringLiteral("S&ave Options and Exit"), Qt::Key_F4);
  m.justexit = item(m.directory, "justexit", QStringLiteral("E&xit"), Qt::Key_F5);

  m.file = menu(w, "file", QStringLiteral("&File"));
  // Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z, here and in later menus, beat the text boxes' own editing
  // keys. MainWindow::eventFilter stops a text box from claiming any shortcut found on the menu
  // bar.
  m.file_copy = item(m.file, "file_copy", QStringLiteral("&Copy"), Qt::CTRL | Qt::Key_C);
  m.file_delete = item(m.file, "file_delete", QStringLiteral("&Delete"), Qt::CTRL | Qt::Key_D);
  m.file_view = item(m.file, "file_view", QStringLiteral("&View"), Qt::CTRL | Qt::Key_V);
  m.thumbnail = item(m.file, "thumbnail", QStringLiteral("&Thumbnail"), Qt::CTRL | Qt::Key_T);
  // Items appear in the order they are added, so Click sits between Thumbnail and Slide.
  m.file_click = m.file->addMenu(QStringLiteral("C&lick"));
  m.file_click->setObjectName(QStringLiteral("file_click"));
  // The four Click items are checkable but not grouped, and MainWindow::show_click_mode ticks only
  // the one matching the session's click mode.
  m.click_forward = checkable(m.file_click, "Click_Forward", QStringLiteral("&Forward"));
  m.click_edit = checkable(m.file_click, "Click_Edit", QStringLiteral("&Edit"));
  m.click_view = checkable(m.file_click, "Click_View", QStringLiteral("&View"));
  m.click_add = checkable(m.file_click, "Click_Add", QStringLiteral("&Add to List"));
  m.slide = item(m.file, "Slide", QStringLiteral("&Slide"), Qt::CTRL | Qt::Key_L);
  m.imagedit = item(m.file, "imagedit", QStringLiteral("&Edit"), Qt::CTRL | Qt::Key_E);
  m.file_back = item(m.file, "file_back", QStringLiteral("&Back to First file"), Qt::CTRL | Qt::Key_B);
  m.picture_info = item(m.file, "picture_info_item", QStringLiteral("Picture &Information"),
                        Qt::CTRL | Qt::Key_I);

  m.convert = menu(w, "Convert", QStringLiteral("&Convert"));
  m.html = item(m.convert, "HTML", QStringLiteral("Convert to &HTML"), Qt::CTRL | Qt::Key_H);
  m.txt = item(m.convert, "TXT", QStringLiteral("Convert to &TXT"), Qt::CTRL | Qt::Key_X);

  m.options = menu(w, "Options", QStringLiteral("&Options"));
  m.e_browser = item(m.options, "eBrowser", QStringLiteral("External &Browser"), Qt::Key_F6);
  m.image_view = item(m.options, "ImageView", QStringLiteral("&Image Viewing"), Qt::Key_F7);
  m.sethtml = item(m.options, "sethtml", QStringLiteral("&HTML settings"), Qt::Key_F8);
  m.picture_kinds = item(m.options, "picture_kinds", QStringLiteral("Picture &Kinds..."));
  m.share_descriptions = checkable(m.options, "share_descriptions",
                                   QStringLiteral("&Share Descriptions with Other Programs"));
  m.thumbnail_shape = checkable(m.options, "thumbnail_shape",
                                QStringLiteral("&Thumbnails Keep Their Shape"));

  m.screensize = menu(w, "screensize", QStringLiteral("&Screen Size"));
  // Ctrl+F6 differs from External Browser's plain F6, so both stay window-wide. show_layout_ticks
  // ticks at most one of these three items for any layout.
  m.sixfour = checkable(m.screensize, "sixfour", QStringLiteral("&640x480"), Qt::CTRL | Qt::Key_F6);
  m.eightsix = checkable(m.screensize, "eightsix", QStringLiteral("&800x600"), Qt::CTRL | Qt::Key_F8);
  m.fill_screen = checkable(m.screensize, "fill_screen", QStringLiteral("&Fill the Screen"));

  m.main_list = menu(w, "main_list", QStringLiteral("&List"));
  m.list_add = item(m.main_list, "List_Add", QStringLiteral("&Add to List"), Qt::CTRL | Qt::Key_A);
  m.load_list = item(m.main_list, "Load_list", QStringLiteral("&Load a List"), Qt::CTRL | Qt::Key_O);
  m.list_save = item(m.main_list, "list_save", QStringLiteral("S&ave a List"), Qt::CTRL | Qt::Key_Z);
  m.list_erase = item(m.main_list, "list_erase", QStringLiteral("&Erase List"), Qt::CTRL | Qt::Key_R);
  m.list_html = item(m.main_list, "List_HTML", QStringLiteral("&Create HTML from List"), Qt::CTRL | Qt::Key_J);
  m.list_slide = item(m.main_list, "list_slide", QStringLiteral("&Slide Show from List"), Qt::CTRL | Qt::Key_S);

  m.help = menu(w, "Help", QStringLiteral("&Help"));
  m.help_info = item(m.help, "Help_Info", QStringLiteral("&Information"), Qt::CTRL | Qt::Key_F11);
  m.about = item(m.help, "About", QStringLiteral("&About"));
  return m;
}

}  // namespace vandrel
