/*
 * Shows the session's current entry on the image screen and carries out the fit-mode commands.
 * Entry moves and fit commands queue every step that needs the picture on the PictureOpening with
 * then(), so fold, fit and the drawing request run once the picture is open; drop() gives up the
 * open still waited for. put_up hands each opened picture to both picture controls. Work passed to
 * when_idle waits until no open is pending and no decode is running; it is retried after each
 * drawing request and each decode's arrival. After each fit in Fit mode, the prefetch is given the
 * current picture when its path matches, then started on the Forward target.
 */
#include "gui/display/image_display.h"

#include "gui/display/display_texts.h"
#include "gui/common/busy_pointer.h"
#include "core/common/deferred_action.h"
#include "core/app/session.h"
#include "core/display/current_picture.h"
#include "core/display/entry_order.h"
#include "core/display/fit_picture.h"
#include "gui/display/name_box.h"
#include "gui/display/picture_controls.h"
#include "core/pictures/picture_loader.h"
#include "core/shows/slide_steps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <utility>

namespace vandrel {

namespace {

// Keeps a fit mode in the session in step with its box, whoever changes it.
void follow(QCheckBox* box, bool& mode) {
  // The mode takes the box's state at once, so the two agree before any toggle; the lambda keeps a
  // reference into the session, so the session has to outlive the box.
  mode = box->isChecked();
  // The box is the connection's context object, so the connection ends when the box is destroyed.
  QObject::connect(box, &QCheckBox::toggled, box, [&mode](bool on) { mode = on; });
}

}  // namespace

ImageDisplay::ImageDisplay(const ImageScreenControls& controls, Session& session, Notice notice,
                           QObject* parent)
    : QObject(parent), c_(controls), session_(session), notice_(std::move(notice)) {
  FitModes& modes = session_.fit_modes();
  follow(c_.fit_to_screen_box, modes.fit_to_screen);
  follow(c_.actual_size_box, modes.actual_size);
  follow(c_.fold_box, modes.fold);
  follow(c_.maintain_ratio_box, modes.maintain_ratio);
  // Both controls get the opening state, since either of them may be the one on screen.
  connect(&opening_, &PictureOpening::waiting_changed, this, [this](bool waiting) {
    c_.stretch_image->set_opening(waiting);
    c_.picture_box->set_opening(waiting);
  });
}

// With no picture, idleness rests on the pending open alone.
bool ImageDisplay::idle() const { return !opening_.waiting() && !(picture_ && picture_->decoding()); }

void ImageDisplay::ask_for_drawn() {
  // The stretched control is asked while Actual Size is off and it is visible; otherwise the
  // picture box is asked if it is visible; if neither is visible nothing is asked, but idle work
  // is still tried.
  if (!session_.fit_modes().actual_size && !c_.stretch_image->isHidden())
    c_.stretch_image->ask_for_picture();
  else if (!c_.picture_box->isHidden())
    c_.picture_box->ask_for_picture();
  run_when_idle();
}

void ImageDisplay::when_idle(std::function<void()> work) {
  when_idle_.push_back(std::move(work));
  run_when_idle();
}

void ImageDisplay::run_when_idle() {
  if (!idle()) return;
  // The queue is taken out before it runs, so work that calls when_idle again adds to a fresh
  // queue, not the one being walked.
  const auto work = std::exchange(when_idle_, {});
  for (const auto& w : work) w();
}

QSize ImageDisplay::screen() const {
  // An invalid size (the default, or one reset through set_image_screen) falls back to the image
  // screen of the settings' screen size.
  return image_screen_.isValid() ? image_screen_ : image_screen_size(session_.settings().screen_size);
}

void ImageDisplay::fit_to_new_screen() {
  // The stretch control takes the new size at once; refitting the picture waits for any pending
  // open.
  size_stretch_to_screen();
  opening_.then([this] { fit_new_screen_picture(); });
}

void ImageDisplay::fit_new_screen_picture() {
  if (!picture_) return;
  // A folded picture box was cut to the old screen: back to the picture's
  // own size, then cut to the new one.
  c_.picture_box->set_picture(picture_);
  // Folding cuts the box only when Fold and Actual Size are both on, and fitting only runs under
  // Fit to Screen.
  fold_picture();
  if (session_.fit_modes().fit_to_screen) fit_picture();
  ask_for_drawn();
}

void ImageDisplay::size_stretch_to_screen() { c_.stretch_image->resize(screen()); }

void ImageDisplay::show_stretch_unless_actual_size() {
  opening_.then([this] {
    // Actual Size is read when the queued step runs, not when it is queued, so a click in between
    // counts.
    if (!session_.fit_modes().actual_size) c_.stretch_image->show();
    ask_for_drawn();
  });
}

void ImageDisplay::fit_current() {
  opening_.then([this] { fit_picture(); });
  // Fit is queued before the show step, so the stretch control has its new size before it is shown
  // and asked to draw.
  show_stretch_unless_actual_size();
}

void ImageDisplay::clear_for_load() {
  c_.name_box->clear();
  c_.stretch_image->hide();
}

void ImageDisplay::set_current_name(const QString& name) {
  session_.catalogue().set_current_name(name);
  c_.current_name->setText(name);
}

void ImageDisplay::show_entry_texts() {
  const Catalogue& c = session_.catalogue();
  const int cur = c.cur_index();
  c_.description_box->setPlainText(c.file_desc(cur));
  show_name(*c_.name_box, c.file_name(cur));
  set_current_name(c.file_name(cur));
}

void ImageDisplay::show_deleted_entry() {
  // The deleted marker stands in both the name box and the hidden current-name field, and the
  // session's current name becomes the marker too.
  c_.name_box->setEditText(Catalogue::kDeletedMarker);
  set_current_name(Catalogue::kDeletedMarker);
  c_.description_box->clear();
}

void ImageDisplay::show_entry(int index, const EntryOrder& order) {
  // An entry whose picture is to be put up gives up the one waited for;
  // its texts alone take their turn after it.
  const bool loads = std::ranges::find(order.steps, EntryStep::LoadPicture) != order.steps.end();
  // Only an order that loads a picture drops the pending open; a texts-only order leaves the open
  // and its queued steps as they are.
  if (loads) opening_.drop();
  session_.move_to_entry(index, order);
  for (EntryStep step : order.steps) {
    switch (step) {
      case EntryStep::ShowTexts:
        // With a load the texts wait for the new picture, so the name and the picture change
        // together; without one they show at once.
        if (loads)
          opening_.then([this] { show_entry_texts(); });
        else
          show_entry_texts();
        break;
      case EntryStep::LoadPicture: load_current_picture(); break;
      case EntryStep::Fold: opening_.then([this] { fold_picture(); }); break;
      case EntryStep::Fit: opening_.then([this] { fit_picture(); }); break;
    }
  }
  // The drawing request is queued after every step of the order, so it sees the folded and fitted
  // sizes.
  if (loads) opening_.then([this] { ask_for_drawn(); });
}

void ImageDisplay::show_current(Step step) {
  const Catalogue& c = session_.catalogue();
  // A step whose condition fails does not move, but the current picture is still refitted and
  // shown again below.
  const bool moves = c.is_viewing() && step_condition(c, step);
  if (moves) opening_.drop();
  // Hiding is queued, so the stretched picture stays up until the open it waits for is done.
  opening_.then([this] { c_.stretch_image->hide(); });
  size_stretch_to_screen();
  if (!c.is_viewing()) {
    // With no directory open, only the notice is shown, but the stretch control is still offered
    // at the end.
    notice_(step_needs_directory_text());
  } else {
    if (moves) {
      // The busy pointer goes on before the steps are queued; show_arrow runs once they are
      // queued, not once they have run.
      show_busy(c_.window);
      show_entry(step_target(c, step), entry_order::kNavigate);
    }
    opening_.then([this] { fit_picture(); });
    show_arrow(c_.window);
  }
  show_stretch_unless_actual_size();
}

void ImageDisplay::load_current_picture() {
  const Catalogue& c = session_.catalogue();
  const QString name = c.file_name(c.cur_index());
  // A name that shows_itself rejects is not opened, and put_up is not called, so picture_ keeps
  // what it held.
  if (!shows_itself(session_.settings(), name)) return;
  opening_.open(c.disk_path_of(c.cur_index()),
                [this](std::shared_ptr<CurrentPicture> picture) { put_up(std::move(picture)); });
}

void ImageDisplay::put_up(std::shared_ptr<CurrentPicture> picture) {
  // A picture that cannot be shown clears the picture area rather than
  // leaving another entry's picture beside this entry's name.
  picture_ = std::move(picture);
  // Each decode's arrival retries the queued idle work; the display is the context of that
  // callback.
  if (picture_) picture_->when_decoded(this, [this] { run_when_idle(); });
  c_.stretch_image->set_picture(picture_);
  c_.picture_box->set_picture(picture_);
}

void ImageDisplay::fold_picture() {
  const FitModes& modes = session_.fit_modes();
  // The box is cut from its current size, so a box that is already cut would be cut again;
  // fit_new_screen_picture resets it first for that reason.
  if (!(modes.fold && modes.actual_size)) return;
  c_.picture_box->resize(fold_picture_size(c_.picture_box->size(), screen()));
}

void ImageDisplay::fit_picture() {
  const FitModes& modes = session_.fit_modes();
  // Without both Fit to Screen and Maintain Ratio, the stretch control keeps the screen size that
  // size_stretch_to_screen gave it.
  if (modes.fit_to_screen && modes.maintain_ratio) {
    c_.stretch_image->hide();
    // The stretch size comes from the picture box, which set_picture sized to the picture plus its
    // border; with no picture the control keeps the screen size.
    if (picture_)
      c_.stretch_image->resize(
          to_pixels(fit_picture_size(QSizeF(c_.picture_box->size()), screen())));
    c_.stretch_image->show();
  }
  use_prefetch_and_prepare_next();
}

// --- The next picture ready ----------------------------------------------

namespace {

// The box the stretched picture is drawn into in Fit mode, in device
// pixels, as fit_picture sizes it: from the picture box, border included.
QSize fit_box(QSize picture, int border, bool maintain_ratio, QSize screen, qreal ratio) {
  // Example without Maintain Ratio: screen 1000x700, border 1, ratio 2 gives a hole of 1000x700,
  // minus 2x2 leaves 998x698, times 2 gives 1996x1396 device pixels.
  const QSize b(2 * border, 2 * border);
  const QSize hole =
      maintain_ratio ? to_pixels(fit_picture_size(QSizeF(picture + b), screen)) : screen;
  // The border is taken off both sides of the hole, then the result is scaled to device pixels, as
  // StretchImage asks for its contents.
  return (hole - b) * ratio;
}

}  // namespace

void ImageDisplay::use_prefetch_and_prepare_next() {
  // Outside Fit mode, or with no picture, nothing is prefetched and any prefetch already prepared
  // is dropped.
  if (!session_.fit_modes().fit_to_screen || !picture_) {
    prefetch_.drop();
    return;
  }
  // The contents box in device pixels is the size StretchImage::paintEvent asks for, so a decode
  // that is handed over matches it.
  const QSize box = c_.stretch_image->contentsRect().size() * c_.stretch_image->devicePixelRatio();
  if (prefetch_.prepared_path() == picture_->path()) prefetch_.hand_to(picture_, box);
  const Catalogue& c = session_.catalogue();
  QString next;
  // There is a next picture only when Forward's condition holds and the target's name shows
  // itself; otherwise the prefetch is dropped.
  if (step_condition(c, Step::Forward)) {
    const int n = step_target(c, Step::Forward);
    if (shows_itself(session_.settings(), c.file_name(n))) next = c.disk_path_of(n);
  }
  if (next.isEmpty()) {
    prefetch_.drop();
    return;
  }
  // The next picture's size is read by the decode ahead, not here.
  prefetch_.prepare(next, [border = c_.stretch_image->border(),
                           ratio = session_.fit_modes().maintain_ratio, screen = screen(),
                           dpr = c_.stretch_image->devicePixelRatio()](QSize picture) {
    // The border, ratio, screen and device pixel ratio were captured when prepare was called, so a
    // later change does not reach this fit.
    return fit_box(picture, border, ratio, screen, dpr);
  });
}

void ImageDisplay::fit_to_screen_clicked() {
  const FitModes& modes = session_.fit_modes();
  c_.stretch_image->show();
  c_.picture_box->hide();
  c_.stretch_image->set_picture(picture_);
  c_.actual_size_box->setEnabled(false);
  // modes refers to the session's fields, and the toggled handler set up by follow updates them
  // during setChecked, so the next test sees the new state.
  if (modes.actual_size) c_.actual_size_box->setChecked(false);
  // A click that leaves neither mode on checks Fit to Screen again, so this command cannot leave
  // both modes off.
  if (!modes.fit_to_screen && !modes.actual_size) c_.fit_to_screen_box->setChecked(true);
  c_.actual_size_box->setEnabled(true);
  // Refresh is armed rather than run; refresh_work does the redraw and disarms it.
  session_.actions().refresh->arm();
}

void ImageDisplay::actual_size_clicked() {
  const FitModes& modes = session_.fit_modes();
  c_.stretch_image->hide();
  c_.picture_box->show();
  c_.picture_box->set_picture(picture_);
  c_.fit_to_screen_box->setEnabled(false);
  if (modes.fit_to_screen) c_.fit_to_screen_box->setChecked(false);
  if (!modes.fit_to_screen && !modes.actual_size) c_.actual_size_box->setChecked(true);
  c_.fit_to_screen_box->setEnabled(true);
  // The hint is shown at most once for each display, and only when Actual Size is checked after
  // the click.
  if (modes.actual_size && !fold_hint_shown_) {
    notice_(fold_hint_text());
    fold_hint_shown_ = true;
  }
  session_.actions().refresh->arm();
}

void ImageDisplay::fold_or_ratio_clicked() { session_.actions().refresh->arm(); }

void ImageDisplay::refresh_work() {
  // Refresh redraws only when a directory text is set, and it is disarmed in both cases.
  if (!session_.catalogue().dir_text().isEmpty()) show_current(Step::Refresh);
  session_.actions().refresh->disarm();
}

void ImageDisplay::jump_to_picked_name(const QString& picked) {
  size_stretch_to_screen();
  const Catalogue& c = session_.catalogue();
  // Cells are walked from 1 until a missing cell or an empty name; each matching name is shown in
  // turn, so with duplicate names the last one stays.
  for (int n = 1; c.has_cell(n) && !c.file_name(n).isEmpty(); ++n) {
    if (c.file_name(n) != picked) continue;
    show_busy(c_.window);
    show_entry(n, entry_order::kJump);
  }
  show_arrow(c_.window);
  show_stretch_unless_actual_size();
}

void ImageDisplay::name_box_focused(const QString& text) {
  Catalogue& c = session_.catalogue();
  // Same walk as the jump: the last match becomes the current index, and only its description is
  // shown, with no picture loaded.
  for (int k = 1; c.has_cell(k) && !c.file_name(k).isEmpty(); ++k) {
    if (c.file_name(k) != text) continue;
    c.set_cur_index(k);
    c_.description_box->setPlainText(c.file_desc(k));
  }
}

}  // namespace vandrel
