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

namespace vandrel {

namespace {

// Keeps a fit mode in the session in step with its box, whoever changes it.
void follow(QCheckBox* box, bool& mode) {
  mode = box->isChecked();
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
}

QSize ImageDisplay::screen() const {
  return image_screen_.isValid() ? image_screen_ : image_screen_size(session_.settings().screen_size);
}

void ImageDisplay::fit_to_new_screen() {
  size_stretch_to_screen();
  if (!picture_) return;
  // A folded picture box was cut to the old screen: back to the picture's
  // own size, then cut to the new one.
  c_.picture_box->set_picture(picture_);
  fold_picture();
  if (session_.fit_modes().fit_to_screen) fit_picture();
}

void ImageDisplay::size_stretch_to_screen() { c_.stretch_image->resize(screen()); }

void ImageDisplay::show_stretch_unless_actual_size() {
  if (!session_.fit_modes().actual_size) c_.stretch_image->show();
}

void ImageDisplay::fit_current() {
  fit_picture();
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
  c_.name_box->setEditText(Catalogue::kDeletedMarker);
  set_current_name(Catalogue::kDeletedMarker);
  c_.description_box->clear();
}

void ImageDisplay::show_entry(int index, const EntryOrder& order) {
  session_.move_to_entry(index, order);
  for (EntryStep step : order.steps) {
    switch (step) {
      case EntryStep::ShowTexts: show_entry_texts(); break;
      case EntryStep::LoadPicture: load_current_picture(); break;
      case EntryStep::Fold: fold_picture(); break;
      case EntryStep::Fit: fit_picture(); break;
    }
  }
}

void ImageDisplay::show_current(Step step) {
  c_.stretch_image->hide();
  size_stretch_to_screen();
  const Catalogue& c = session_.catalogue();
  if (!c.is_viewing()) {
    notice_(step_needs_directory_text());
  } else {
    if (step_condition(c, step)) {
      show_busy(c_.window);
      show_entry(step_target(c, step), entry_order::kNavigate);
    }
    fit_picture();
    show_arrow(c_.window);
  }
  show_stretch_unless_actual_size();
}

void ImageDisplay::load_current_picture() {
  const Catalogue& c = session_.catalogue();
  const QString name = c.file_name(c.cur_index());
  if (!shows_itself(session_.settings(), name)) return;
  // A picture that cannot be shown clears the picture area rather than
  // leaving another entry's picture beside this entry's name.
  picture_ = CurrentPicture::open(c.disk_path_of(c.cur_index()));
  c_.stretch_image->set_picture(picture_);
  c_.picture_box->set_picture(picture_);
}

void ImageDisplay::fold_picture() {
  const FitModes& modes = session_.fit_modes();
  if (!(modes.fold && modes.actual_size)) return;
  c_.picture_box->resize(fold_picture_size(c_.picture_box->size(), screen()));
}

void ImageDisplay::fit_picture() {
  const FitModes& modes = session_.fit_modes();
  if (modes.fit_to_screen && modes.maintain_ratio) {
    c_.stretch_image->hide();
    if (picture_)
      c_.stretch_image->resize(
          to_pixels(fit_picture_size(QSizeF(c_.picture_box->size()), screen())));
    c_.stretch_image->show();
  }
  use_prefetch_and_prepare_next();
}

// --- The next picture ready ----------------------------------------------

QSize ImageDisplay::fit_box_for(QSize picture) const {
  const int b = 2 * c_.stretch_image->border();
  // As fit_picture sizes the stretched picture: from the picture box, border included.
  const QSize hole = session_.fit_modes().maintain_ratio
                         ? to_pixels(fit_picture_size(QSizeF(picture + QSize(b, b)), screen()))
                         : screen();
  return (hole - QSize(b, b)) * c_.stretch_image->devicePixelRatio();
}

void ImageDisplay::use_prefetch_and_prepare_next() {
  if (!session_.fit_modes().fit_to_screen || !picture_) {
    prefetch_.drop();
    return;
  }
  const QSize box = c_.stretch_image->contentsRect().size() * c_.stretch_image->devicePixelRatio();
  if (prefetch_.prepared_path() == picture_->path())
    picture_->adopt(prefetch_.take(picture_->path(), box));
  const Catalogue& c = session_.catalogue();
  QString next;
  if (step_condition(c, Step::Forward)) {
    const int n = step_target(c, Step::Forward);
    if (shows_itself(session_.settings(), c.file_name(n))) next = c.disk_path_of(n);
  }
  const QSize size = next.isEmpty() ? QSize() : read_picture_size(next);
  if (size.isValid())
    prefetch_.prepare(next, fit_box_for(size));
  else
    prefetch_.drop();
}

void ImageDisplay::fit_to_screen_clicked() {
  const FitModes& modes = session_.fit_modes();
  c_.stretch_image->show();
  c_.picture_box->hide();
  c_.stretch_image->set_picture(picture_);
  c_.actual_size_box->setEnabled(false);
  if (modes.actual_size) c_.actual_size_box->setChecked(false);
  if (!modes.fit_to_screen && !modes.actual_size) c_.fit_to_screen_box->setChecked(true);
  c_.actual_size_box->setEnabled(true);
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
  if (modes.actual_size && !fold_hint_shown_) {
    notice_(fold_hint_text());
    fold_hint_shown_ = true;
  }
  session_.actions().refresh->arm();
}

void ImageDisplay::fold_or_ratio_clicked() { session_.actions().refresh->arm(); }

void ImageDisplay::refresh_work() {
  if (!session_.catalogue().dir_text().isEmpty()) show_current(Step::Refresh);
  session_.actions().refresh->disarm();
}

void ImageDisplay::jump_to_picked_name(const QString& picked) {
  size_stretch_to_screen();
  const Catalogue& c = session_.catalogue();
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
  for (int k = 1; c.has_cell(k) && !c.file_name(k).isEmpty(); ++k) {
    if (c.file_name(k) != text) continue;
    c.set_cur_index(k);
    c_.description_box->setPlainText(c.file_desc(k));
  }
}

}  // namespace vandrel
