#pragma once

#include "core/options/settings.h"

#include <QString>

class QAction;
class QMainWindow;
class QMenu;

namespace vandrel {

// The main window's menu bar; every item carries its design name as its
// objectName, its caption with access key, and its shortcut.
struct MainMenu {
  QMenu* directory;
  QAction* open;
  QAction* search_all;  // beside the designed items
  QAction* save;
  QAction* saveopt;
  QAction* exit_saving;  // "Exit"
  QAction* justexit;

  QMenu* file;
  QAction* file_copy;
  QAction* file_delete;
  QAction* file_view;
  QAction* thumbnail;
  QMenu* file_click;
  QAction* click_forward;
  QAction* click_edit;
  QAction* click_view;
  QAction* click_add;
  QAction* slide;
  QAction* imagedit;
  QAction* file_back;
  QAction* picture_info;  // beside the designed items

  QMenu* convert;
  QAction* html;
  QAction* txt;

  QMenu* options;
  QAction* e_browser;
  QAction* image_view;
  QAction* sethtml;
  QAction* picture_kinds;
  QAction* share_descriptions;  // beside the designed items
  QAction* thumbnail_shape;     // beside the designed items

  QMenu* screensize;
  QAction* sixfour;
  QAction* eightsix;
  QAction* fill_screen;  // beside the designed items

  QMenu* main_list;
  QAction* list_add;
  QAction* load_list;
  QAction* list_save;
  QAction* list_erase;
  QAction* list_html;
  QAction* list_slide;

  QMenu* help;
  QAction* help_info;
  QAction* about;

  // The "Click" item of a click mode.
  QAction* click_item(ClickMode mode) const;
};

MainMenu build_main_menu(QMainWindow* window);

}  // namespace vandrel
