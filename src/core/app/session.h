#pragma once

#include "core/app/handoff.h"
#include "core/app/main_actions.h"
#include "core/options/settings.h"
#include "core/catalogue/catalogue.h"
#include "core/sharing/shared_description_reader.h"
#include "core/display/fit_modes.h"
#include "core/lists/image_list.h"

#include <QObject>
#include <QSet>

namespace vandrel {

class DeferredAction;
struct EntryOrder;

// The state of one run of the program: the catalogue of the directory being
// viewed, the image list, the settings, what commands hand to each other,
// and the main window's deferred actions. Windows show it and forward to
// it; tests drive it without any window.
class Session : public QObject {
  Q_OBJECT

 public:
  // Reads the settings from `settings_dir` (empty: the working directory).
  // The deferred actions are children of `action_owner`, or of the session
  // when there is none.
  explicit Session(const QString& settings_dir, QObject* action_owner = nullptr);

  Catalogue& catalogue() { return catalogue_; }
  const Catalogue& catalogue() const { return catalogue_; }
  ImageList& image_list() { return list_; }
  const ImageList& image_list() const { return list_; }
  Settings& settings() { return settings_; }
  const Settings& settings() const { return settings_; }
  const SettingsFiles& settings_files() const { return files_; }
  const MainActions& actions() const { return actions_; }
  // How the current picture is fitted to the image screen.
  FitModes& fit_modes() { return fit_modes_; }
  const FitModes& fit_modes() const { return fit_modes_; }

  // The directory text: upper case, ending in "/".
  void set_dir_text(const QString& dir);
  // Either the directory text or the current name is set: enough to start a
  // show or open the slide window, not to step.
  bool directory_open() const;

  // The description box's text as the person left it, for the entry on
  // screen; stored into the catalogue when moving on.
  const QString& typed_description() const { return typed_description_; }
  void set_typed_description(const QString& text);
  // Moves the catalogue to `index` as `order` says, the typed text first
  // stored for the entry left when the order keeps it.
  void move_to_entry(int index, const EntryOrder& order);

  // Descriptions shared with other programs, as share.dat says (written by
  // the Options command); turned on, the open directory's are read at once.
  void set_share_descriptions(bool on);
  // Starts reading, in the background, what other programs wrote for the
  // pictures DIR.GIL does not describe, when sharing is on; each text is
  // taken into the catalogue as it arrives.
  void read_shared_descriptions();
  // Arms the deferred action `read_shared_descriptions` that starts the
  // reading once the event loop has drawn what a load put on screen: its
  // threads would otherwise compete with drawing the first picture.
  void read_shared_descriptions_after_paint();
  // Drops the reading under way and any still due.
  void stop_shared_descriptions();
  // Waits until every such text is in the catalogue (a search, a Save or
  // an export needs them all), starting first a reading still due.
  void finish_shared_descriptions();
  // Before a Save: takes in the texts other programs wrote since they were
  // last seen, for the entries not edited here since (the box too, when it
  // shows one and nothing was typed), so that the Save writes them into
  // DIR.GIL rather than back over them.
  void take_newer_shared_descriptions();
  DeferredAction* shared_reading_action() const { return start_shared_reading_; }
  SharedDescriptionReader& shared_reader() { return shared_reader_; }
  // What was last seen of the open directory's shared descriptions.
  SeenSharedTexts& seen_shared_texts() { return seen_shared_texts_; }

  // The click mode, remembered in setclick.dat (a failed write changes
  // nothing for the run).
  void set_click_mode(ClickMode mode);

  // Writes kinds.dat; the chosen kinds count from the next load, and only
  // when the file was written.
  WriteResult choose_picture_kinds(const PictureKinds& kinds);
  // True the first time in the run a directory with only pictures of kinds
  // not chosen is named here: the person is told of the choice once.
  bool first_kinds_hint(const QString& dir_text);

  const Handoff& handoff() const { return handoff_; }
  void set_list_to_read(const QString& path);
  void set_list_to_write(const QString& path);
  void set_loop(bool loop);
  void set_list_show_starting(bool starting);
  void set_thumbnail_pick(const QString& name);

 signals:
  void handoff_changed();
  void typed_description_changed();
  void dir_text_changed();
  void click_mode_changed();
  // The current entry took another program's text while the description
  // box still showed the default one: the box shows the new text.
  void current_description_arrived();

 private:
  template <typename T>
  void change_handoff(T Handoff::*field, T value);
  void take_shared_description(int cell, const QString& name, const QString& held,
                               const QString& text);

  SettingsFiles files_;
  Settings settings_;
  Catalogue catalogue_;
  ImageList list_;
  Handoff handoff_;
  QString typed_description_;
  FitModes fit_modes_;
  MainActions actions_;
  QSet<QString> kinds_hinted_;
  SharedDescriptionReader shared_reader_;
  SeenSharedTexts seen_shared_texts_;
  DeferredAction* start_shared_reading_;
};

}  // namespace vandrel
