/*
 * Connects the main window's checkboxes, buttons, picture controls and menu actions to the
 * display, the session and the command objects, and connects the session's change signals back to
 * the window's controls. connect_menu hands each action on, either straight to a command slot or
 * through a small lambda that reads a control's value at the moment of the click. mirror_session
 * copies session state into labels and redraws the current entry's texts when its description
 * arrives. The Picture Information window is found again by object name each time rather than kept
 * in a field. Both methods only make connections, so calling either twice would make every
 * connection twice.
 */
#include "gui/app/main_window.h"

#include "gui/options/options_texts.h"
#include "gui/app/about_window.h"
#include "core/common/deferred_action.h"
#include "gui/common/folder_chooser.h"
#include "gui/options/options_commands.h"
#include "gui/common/single_window.h"
#include "gui/catalogue/catalogue_commands.h"
#include "gui/display/description_text.h"
#include "gui/display/image_display.h"
#include "gui/display/picture_controls.h"
#include "core/display/entry_order.h"
#include "core/display/screen_layout.h"
#include "gui/export/export_commands.h"
#include "gui/lists/list_commands.h"
#include "gui/shows/show_commands.h"
#include "gui/app/open_from_outside.h"
#include "gui/search/search_all_window.h"
#include "gui/information/picture_info_window.h"
#include "core/information/description_source.h"
#include "core/search/search_all.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// The main window's wiring: what its controls and menus hand to the
// commands, and how it mirrors the session.

namespace vandrel {

// What the person does with the controls and the menus, handed on.
void MainWindow::connect_menu() {
  // Each box's clicked signal goes straight to the display; the display works out the fit mode
  // itself.
  connect(fit_to_screen_box_, &QCheckBox::clicked, display_, &ImageDisplay::fit_to_screen_clicked);
  connect(actual_size_box_, &QCheckBox::clicked, display_, &ImageDisplay::actual_size_clicked);
  // Fold and maintain-ratio share one slot, so the display sees no difference between them.
  connect(fold_box_, &QCheckBox::clicked, display_, &ImageDisplay::fold_or_ratio_clicked);
  connect(maintain_ratio_box_, &QCheckBox::clicked, display_, &ImageDisplay::fold_or_ratio_clicked);
  // The three navigation buttons differ only in the Step they pass to show_current.
  connect(back_button_, &QPushButton::clicked, this, [this] { show_current(Step::Back); });
  connect(forward_button_, &QPushButton::clicked, this, [this] { show_current(Step::Forward); });
  connect(refresh_button_, &QPushButton::clicked, this, [this] { show_current(Step::Refresh); });
  // The text is read when the entry is activated, so the name shown in the box is the one jumped
  // to.
  connect(name_box_, &QComboBox::activated, this,
          [this] { display_->jump_to_picked_name(name_box_->currentText()); });
  // Every keystroke in the description box updates the session's typed description, so Save always
  // sees the latest text.
  connect(description_box_, &QPlainTextEdit::textChanged, this,
          [this] { session_.set_typed_description(description_text(*description_box_)); });
  // The search text is read at click time, not kept between searches.
  connect(search_button_, &QPushButton::clicked, this,
          [this] { catalogue_commands_->search(search_text_->text()); });
  // A click on either picture control means the same to ShowCommands; only the main picture box
  // reacts to a double click.
  connect(picture_box_, &PictureControl::clicked, shows_, &ShowCommands::picture_clicked);
  connect(stretch_image_, &PictureControl::clicked, shows_, &ShowCommands::picture_clicked);
  connect(picture_box_, &PictureControl::double_clicked, shows_, &ShowCommands::run_viewer_on_current);

  // The directory_chosen connection is made inside the factory, so each dialog gets exactly one;
  // choosing a directory sets the text and arms a deferred load rather than loading at once.
  connect(menu_.open, &QAction::triggered, this, [this] {
    show_single<FolderChooser>(this, QStringLiteral("open_image"), [this] {
      auto* dialog = FolderChooser::open_image(this, session_.settings_files());
      connect(dialog, &FolderChooser::directory_chosen, this, [this](const QString& dir) {
        session_.set_dir_text(dir);
        session_.actions().load_directory->arm();
      });
      return dialog;
    });
  });
  connect(menu_.search_all, &QAction::triggered, this, [this] {
    show_single<SearchAllWindow>(this, QStringLiteral("search_all_window"), [this] {
      auto* window = new SearchAllWindow(this, session_.settings_files(), default_search_index_path());
      // A hit opens as the command line opens a picture.
      connect(window, &SearchAllWindow::picture_chosen, this,
              [this](const QString& path) { open_from_outside(*this, path); });
      return window;
    });
  });
  connect(menu_.save, &QAction::triggered, catalogue_commands_, &CatalogueCommands::save);
  connect(menu_.file_delete, &QAction::triggered, catalogue_commands_,
          &CatalogueCommands::delete_current);
  connect(menu_.file_copy, &QAction::triggered, catalogue_commands_,
          &CatalogueCommands::open_copy_dialog);
  // The notice appears only when save_options_reporting returns true.
  connect(menu_.saveopt, &QAction::triggered, this, [this] {
    if (save_options_reporting()) show_notice(options_saved_text());
  });
  // The program ends only when the options were saved; on failure the window stays open.
  connect(menu_.exit_saving, &QAction::triggered, this, [this] {
    if (save_options_reporting()) end_program();
  });
  connect(menu_.justexit, &QAction::triggered, this, &MainWindow::end_program);
  // File Back asks show_current for the first entry.
  connect(menu_.file_back, &QAction::triggered, this, [this] { show_current(Step::First); });
  // One action per click mode; the mode is captured by value so each lambda keeps its own.
  for (ClickMode mode : kClickModes)
    connect(menu_.click_item(mode), &QAction::triggered, this,
            [this, mode] { session_.set_click_mode(mode); });
  connect(menu_.sixfour, &QAction::triggered, this, [this] { choose_layout(Layout::L640); });
  connect(menu_.eightsix, &QAction::triggered, this, [this] { choose_layout(Layout::L800); });
  connect(menu_.fill_screen, &QAction::triggered, this, [this] { choose_layout(Layout::Fill); });
  connect(menu_.help_info, &QAction::triggered, this, &MainWindow::open_help);
  // Picture Information follows the current picture while it is open, and
  // keeps its place for the run (closing only hides it).
  const auto info_window = [this] {
    // Looks only among this window's direct children, and finds the window only if it carries the
    // object name picture_info.
    return findChild<PictureInfoWindow*>(QStringLiteral("picture_info"), Qt::FindDirectChildrenOnly);
  };
  // Does nothing while the window is absent or hidden, so the many triggers below cost little when
  // it is closed.
  const auto tell_picture_info = [this, info_window] {
    PictureInfoWindow* window = info_window();
    if (!window || !window->isVisible()) return;
    const Catalogue& c = session_.catalogue();
    const QString name = c.current_name();
    // An empty path tells the window there is no picture to show: nothing is being viewed, or the
    // current entry has been deleted.
    const bool shown = c.is_viewing() && name != Catalogue::kDeletedMarker;
    window->show_picture(shown ? c.disk_path_of(c.cur_index()) : QString(),
                         entry_texts(c, c.cur_index()));
  };
  // The window is created on first use and reused afterwards.
  connect(menu_.picture_info, &QAction::triggered, this, [this, info_window, tell_picture_info] {
    if (!info_window()) new PictureInfoWindow(this);
    bring_forward(info_window());
    tell_picture_info();
  });
  // Refreshes when the current name changes, a directory finishes loading, or a description
  // arrives.
  connect(current_name_, &QLineEdit::textChanged, this, tell_picture_info);
  connect(this, &MainWindow::directory_loaded, this, tell_picture_info);
  connect(&session_, &Session::current_description_arrived, this, tell_picture_info);
  // A Save makes DIR.GIL the text's source; it has run by now.
  connect(menu_.save, &QAction::triggered, this, tell_picture_info);
  connect(menu_.about, &QAction::triggered, this, [this] {
    show_single<AboutWindow>(this, QStringLiteral("tabout"), [this] { return new AboutWindow(this); });
  });

  connect(menu_.file_view, &QAction::triggered, shows_, &ShowCommands::view_command);
  connect(menu_.thumbnail, &QAction::triggered, shows_, &ShowCommands::thumbnail_command);
  connect(menu_.slide, &QAction::triggered, shows_, &ShowCommands::directory_slide_command);
  connect(menu_.list_slide, &QAction::triggered, shows_, &ShowCommands::list_slide_command);
  connect(menu_.imagedit, &QAction::triggered, shows_, &ShowCommands::run_viewer_on_current);

  connect(menu_.list_add, &QAction::triggered, list_commands_, &ListCommands::add_current);
  connect(menu_.list_erase, &QAction::triggered, list_commands_, &ListCommands::erase);
  connect(menu_.list_save, &QAction::triggered, list_commands_, &ListCommands::open_save_dialog);
  connect(menu_.load_list, &QAction::triggered, list_commands_, &ListCommands::open_read_dialog);

  connect(menu_.html, &QAction::triggered, export_commands_, &ExportCommands::directory_page);
  connect(menu_.txt, &QAction::triggered, export_commands_, &ExportCommands::text_listing);
  connect(menu_.list_html, &QAction::triggered, export_commands_, &ExportCommands::list_page);

  connect(menu_.e_browser, &QAction::triggered, options_commands_,
          &OptionsCommands::open_viewer_chooser);
  connect(menu_.image_view, &QAction::triggered, options_commands_,
          &OptionsCommands::open_viewing_flags);
  connect(menu_.sethtml, &QAction::triggered, options_commands_,
          &OptionsCommands::open_html_settings);
  connect(menu_.picture_kinds, &QAction::triggered, options_commands_,
          &OptionsCommands::open_picture_kinds);
  // A checkable action's triggered signal carries its new checked state.
  connect(menu_.share_descriptions, &QAction::triggered, this, [this](bool on) {
    // The trigger has ticked or unticked the item: back as it was when
    // share.dat keeps the old choice.
    if (!options_commands_->share_descriptions(on)) menu_.share_descriptions->setChecked(!on);
  });
  // The thumbnails are redrawn only when the new shape choice was kept; otherwise the tick is put
  // back.
  connect(menu_.thumbnail_shape, &QAction::triggered, this, [this](bool on) {
    if (options_commands_->keep_thumbnail_shape(on))
      shows_->redraw_thumbnails();
    else
      menu_.thumbnail_shape->setChecked(!on);
  });
}

// The session's state that the window shows: each notice updates its
// controls here, and only here.
void MainWindow::mirror_session() {
  connect(&session_, &Session::handoff_changed, this, [this] {
    // The labels are filled in index order from hidden_texts, kHiddenTextCount of them.
    const auto texts = hidden_texts(session_.handoff());
    for (int k = 0; k < kHiddenTextCount; ++k) hidden_texts_[k]->setText(texts[k].text);
  });
  // The editable directory text and the caption always show the same string.
  connect(&session_, &Session::dir_text_changed, this, [this] {
    dir_text_->setText(session_.catalogue().dir_text());
    dir_caption_->setText(session_.catalogue().dir_text());
  });
  connect(&session_, &Session::click_mode_changed, this, &MainWindow::show_click_mode);
  // Only the current entry is redrawn, and only its texts.
  connect(&session_, &Session::current_description_arrived, this,
          [this] { display_->show_entry(session_.catalogue().cur_index(), entry_order::kTexts); });
}

}  // namespace vandrel
