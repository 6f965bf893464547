#include "display/image_display.h"

#include "app/busy_pointer.h"
#include "app/deferred_action.h"
#include "app/settings.h"
#include "catalogue/catalogue.h"
#include "display/current_picture.h"
#include "display/description_text.h"
#include "display/fit_picture.h"
#include "display/picture_controls.h"
#include "platform/picture_loader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace vandrel {

namespace {

// The viewing flag that lets the program load pictures of a name's type.
const QString* viewing_flag(const ViewerSettings& viewer, const QString& name) {
  const QString type = image_type(name);
  if (type == u"GIF") return &viewer.gifshow;
  if (type == u"JPG") return &viewer.jpgshow;
  if (type == u"BMP") return &viewer.bmpshow;
  return nullptr;
}

}  // namespace

ImageDisplay::ImageDisplay(const ImageScreenControls& controls, Catalogue& catalogue,
                           const Settings& settings, DeferredAction* refresh_timer,
                           Notice notice, QObject* parent)
    : QObject(parent),
      c_(controls),
      catalogue_(catalogue),
      settings_(settings),
      refresh_timer_(refresh_timer),
      notice_(std::move(notice)) {}

QSize ImageDisplay::screen() const { return image_screen_size(settings_.screen_size); }

void ImageDisplay::size_stretch_to_screen() { c_.image_hole->resize(screen()); }

void ImageDisplay::show_stretch_unless_actual_size() {
  if (!c_.check2->isChecked()) c_.image_hole->show();
}

void ImageDisplay::set_current_name(const QString& name) {
  catalogue_.set_current_name(name);
  c_.file_hole->setText(name);
}

void ImageDisplay::show_entry_texts() {
  const int cur = catalogue_.cur_index();
  c_.desc_hole->setPlainText(catalogue_.file_desc(cur));
  c_.combo1->setEditText(catalogue_.file_name(cur));
  set_current_name(catalogue_.file_name(cur));
}

void ImageDisplay::show_current(Step step) {
  c_.image_hole->hide();
  size_stretch_to_screen();
  if (catalogue_.dir_text().isEmpty() || catalogue_.current_name().isEmpty()) {
    notice_(QStringLiteral("You must open a directory first."));
  } else {
    if (step_condition(catalogue_, step)) {
      catalogue_.store_current_description(description_text(*c_.desc_hole));
      catalogue_.set_cur_index(step_target(catalogue_, step));
      show_busy(c_.window);
      show_entry_texts();
      load_current_picture();
      fold_picture();
    }
    fit_picture();
    show_arrow(c_.window);
  }
  show_stretch_unless_actual_size();
}

void ImageDisplay::load_current_picture() {
  const QString name = catalogue_.file_name(catalogue_.cur_index());
  const QString* flag = viewing_flag(settings_.viewer, name);
  if (!flag || !flag_on(*flag)) return;
  // A picture that cannot be shown clears the picture area rather than
  // leaving another entry's picture beside this entry's name.
  auto picture = CurrentPicture::open(catalogue_.disk_path_of(catalogue_.cur_index()));
  c_.image_hole->set_picture(picture);
  c_.image_spot->set_picture(picture);
}

void ImageDisplay::fold_picture() {
  if (!(c_.check3->isChecked() && c_.check2->isChecked())) return;
  c_.image_spot->resize(fold_picture_size(c_.image_spot->size(), screen()));
}

void ImageDisplay::fit_picture() {
  if (c_.check1->isChecked() && c_.check4->isChecked()) {
    c_.image_hole->hide();
    if (c_.image_spot->picture())
      c_.image_hole->resize(to_pixels(fit_picture_size(QSizeF(c_.image_spot->size()), screen())));
    c_.image_hole->show();
  }
  use_prefetch_and_prepare_next();
}

// --- The next picture ready ----------------------------------------------

QSize ImageDisplay::fit_box_for(QSize picture) const {
  const int b = 2 * c_.image_hole->border();
  // As fit_picture sizes Image_hole: from the picture box, border included.
  const QSize hole = c_.check4->isChecked()
                         ? to_pixels(fit_picture_size(QSizeF(picture + QSize(b, b)), screen()))
                         : screen();
  return (hole - QSize(b, b)) * c_.image_hole->devicePixelRatio();
}

void ImageDisplay::use_prefetch_and_prepare_next() {
  const auto& picture = c_.image_hole->picture();
  if (!c_.check1->isChecked() || !picture) {
    prefetch_.drop();
    return;
  }
  const QSize box = c_.image_hole->contentsRect().size() * c_.image_hole->devicePixelRatio();
  if (prefetch_.prepared_path() == picture->path())
    picture->adopt(prefetch_.take(picture->path(), box));
  QString next;
  if (step_condition(catalogue_, Step::Forward)) {
    const int n = step_target(catalogue_, Step::Forward);
    const QString* flag = viewing_flag(settings_.viewer, catalogue_.file_name(n));
    if (flag && flag_on(*flag)) next = catalogue_.disk_path_of(n);
  }
  const QSize size = next.isEmpty() ? QSize() : read_picture_size(next);
  if (size.isValid())
    prefetch_.prepare(next, fit_box_for(size));
  else
    prefetch_.drop();
}

void ImageDisplay::check1_clicked() {
  c_.image_hole->show();
  c_.image_spot->hide();
  c_.image_hole->set_picture(c_.image_spot->picture());
  c_.check2->setEnabled(false);
  if (c_.check2->isChecked()) c_.check2->setChecked(false);
  if (!c_.check1->isChecked() && !c_.check2->isChecked()) c_.check1->setChecked(true);
  c_.check2->setEnabled(true);
  refresh_timer_->arm();
}

void ImageDisplay::check2_clicked() {
  c_.image_hole->hide();
  c_.image_spot->show();
  c_.image_spot->set_picture(c_.image_hole->picture());
  c_.check1->setEnabled(false);
  if (c_.check1->isChecked()) c_.check1->setChecked(false);
  if (!c_.check1->isChecked() && !c_.check2->isChecked()) c_.check2->setChecked(true);
  c_.check1->setEnabled(true);
  if (c_.check2->isChecked() && !fold_hint_shown_) {
    notice_(QStringLiteral("If image is too large, Click image to fold into image screen."));
    fold_hint_shown_ = true;
  }
  refresh_timer_->arm();
}

void ImageDisplay::check3_or_4_clicked() { refresh_timer_->arm(); }

void ImageDisplay::refresh_work() {
  if (!catalogue_.dir_text().isEmpty()) show_current(Step::Refresh);
  refresh_timer_->disarm();
}

void ImageDisplay::jump_to_picked_name() {
  size_stretch_to_screen();
  const QString picked = c_.combo1->currentText();
  for (int n = 1; catalogue_.has_cell(n) && !catalogue_.file_name(n).isEmpty(); ++n) {
    if (catalogue_.file_name(n) != picked) continue;
    show_busy(c_.window);
    catalogue_.store_current_description(description_text(*c_.desc_hole));
    catalogue_.set_cur_index(n);
    load_current_picture();
    fold_picture();
    fit_picture();
    show_entry_texts();
  }
  show_arrow(c_.window);
  show_stretch_unless_actual_size();
}

void ImageDisplay::name_box_focused() {
  const QString text = c_.combo1->currentText();
  for (int k = 1; catalogue_.has_cell(k) && !catalogue_.file_name(k).isEmpty(); ++k) {
    if (catalogue_.file_name(k) != text) continue;
    catalogue_.set_cur_index(k);
    c_.desc_hole->setPlainText(catalogue_.file_desc(k));
  }
}

}  // namespace vandrel
