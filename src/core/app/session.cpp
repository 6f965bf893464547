/*
 * Owns one run's state and couples the catalogue to the background reading of shared descriptions.
 * A load calls read_shared_descriptions_after_paint, which stops any reading and arms a deferred
 * action; when that fires, read_shared_descriptions reopens the seen-text records for the
 * catalogue's journal directory and starts the reader. The reader's arrived signal lands in
 * take_shared_description, which fills only entries still holding the text the reader saw.
 * Searches, saves and exports call finish_shared_descriptions first, so no start is left pending.
 */
#include "core/app/session.h"

#include "core/common/deferred_action.h"
#include "core/display/entry_order.h"
#include "core/recovery/recovery_journal.h"

namespace vandrel {

// settings_ is loaded from files_ here, which works because files_ is declared first and members
// initialise in declaration order.
Session::Session(const QString& settings_dir, QObject* action_owner)
    : files_(settings_dir),
      settings_(load_settings(files_)),
      actions_(MainActions::create(action_owner ? action_owner : this)),
      seen_shared_texts_(default_state_root()),
      // The event loop sends posted events, the load's paint among them,
      // before it runs a timer that is due; an interval of 0 never fires.
      start_shared_reading_(new DeferredAction(QStringLiteral("read_shared_descriptions"), 1,
                                               action_owner ? action_owner : this)) {
  // Firing runs read_shared_descriptions, which disarms the action itself.
  start_shared_reading_->set_work([this] { read_shared_descriptions(); });
  catalogue_.set_shares_descriptions(settings_.share_descriptions);
  connect(&shared_reader_, &SharedDescriptionReader::arrived, this,
          &Session::take_shared_description);
  connect(&shared_reader_, &SharedDescriptionReader::seen, this,
          [this](const QString& name, const SeenSharedText& seen) {
            seen_shared_texts_.set(name, seen);
          });
}

void Session::set_dir_text(const QString& dir) {
  catalogue_.set_dir_text(dir);
  emit dir_text_changed();
}

bool Session::directory_open() const {
  // Either field alone is enough, unlike Catalogue::is_viewing, which needs both.
  return !catalogue_.dir_text().isEmpty() || !catalogue_.current_name().isEmpty();
}

void Session::set_typed_description(const QString& text) {
  typed_description_ = text;
  emit typed_description_changed();
}

void Session::move_to_entry(int index, const EntryOrder& order) {
  // Stored before the index moves, so the typed text lands in the entry being left.
  if (order.store_typed_description) catalogue_.store_current_description(typed_description_);
  catalogue_.set_cur_index(index);
}

void Session::set_share_descriptions(bool on) {
  settings_.share_descriptions = on;
  catalogue_.set_shares_descriptions(on);
  // Sharing turned off, or nothing viewed, both end in stopping any reading and any start still
  // due.
  if (on && catalogue_.is_viewing())
    read_shared_descriptions();
  else
    stop_shared_descriptions();
}

void Session::read_shared_descriptions() {
  start_shared_reading_->disarm();
  if (settings_.share_descriptions) {
    // What was seen when this directory was last saved, not what this run
    // saw since: the catalogue holds DIR.GIL's texts again.
    seen_shared_texts_.open(catalogue_.journal_dir());
    shared_reader_.start(catalogue_, seen_shared_texts_);
  } else {
    shared_reader_.stop();
  }
}

void Session::read_shared_descriptions_after_paint() {
  shared_reader_.stop();
  if (settings_.share_descriptions) start_shared_reading_->arm();
}

void Session::stop_shared_descriptions() {
  start_shared_reading_->disarm();
  shared_reader_.stop();
}

void Session::finish_shared_descriptions() {
  // A start still due runs now, so the finish that follows covers the current directory.
  if (start_shared_reading_->is_armed()) read_shared_descriptions();
  shared_reader_.finish();
}

void Session::take_newer_shared_descriptions() {
  if (!settings_.share_descriptions || !catalogue_.is_viewing()) return;
  finish_shared_descriptions();
  // This run's records, not those on disk: it may have seen more since.
  if (seen_shared_texts_.dir() != catalogue_.journal_dir()) return;
  shared_reader_.start_changed(catalogue_, seen_shared_texts_);
  shared_reader_.finish();
}

void Session::take_shared_description(int cell, const QString& name, const QString& held,
                                      const QString& text) {
  // The entry may have been deleted or typed into meanwhile: a text of the
  // person's own stays.
  if (catalogue_.file_name(cell) != name || catalogue_.file_desc(cell) != held) return;
  catalogue_.take_shared_description(cell, text);
  // The box follows only when this cell is current with the same name and the box still shows the
  // held text. Example: the default text is held and 'sunset' is typed into cell 3's box: the cell
  // takes the shared text, but the box keeps 'sunset'.
  if (cell == catalogue_.cur_index() && catalogue_.current_name() == name &&
      typed_description_ == held) {
    typed_description_ = text;
    emit current_description_arrived();
  }
}

void Session::set_click_mode(ClickMode mode) {
  settings_.click_mode = mode;
  // settings_ takes the mode before the write and keeps it whatever the write returns.
  files_.write_click_mode(mode);
  emit click_mode_changed();
}

WriteResult Session::choose_picture_kinds(const PictureKinds& kinds) {
  const WriteResult written = write_picture_kinds(files_, kinds);
  // On a failed write, settings_ keeps the old kinds.
  if (written) settings_.kinds = kinds;
  return written;
}

bool Session::first_kinds_hint(const QString& dir_text) {
  if (kinds_hinted_.contains(dir_text)) return false;
  kinds_hinted_.insert(dir_text);
  return true;
}

template <typename T>
void Session::change_handoff(T Handoff::*field, T value) {
  // Emits on every call, even when the value is unchanged.
  handoff_.*field = std::move(value);
  emit handoff_changed();
}

void Session::set_list_to_read(const QString& path) { change_handoff(&Handoff::list_to_read, path); }
void Session::set_list_to_write(const QString& path) { change_handoff(&Handoff::list_to_write, path); }
// Nothing here resets loop to unset once it has been set.
void Session::set_loop(bool loop) { change_handoff(&Handoff::loop, std::optional<bool>(loop)); }
void Session::set_list_show_starting(bool starting) {
  change_handoff(&Handoff::list_show_starting, starting);
}
void Session::set_thumbnail_pick(const QString& name) {
  change_handoff(&Handoff::thumbnail_pick, name);
}

}  // namespace vandrel
