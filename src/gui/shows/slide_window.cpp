#include "gui/shows/slide_window.h"

#include "core/common/deferred_action.h"
#include "gui/shows/slide_window_keys.h"
#include "gui/common/twips.h"
#include "core/display/current_picture.h"
#include "core/platform/path_resolver.h"
#include "core/display/fit_within.h"
#include "gui/display/picture_controls.h"
#include "gui/shows/zoomed_picture.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QScreen>

#include <utility>

namespace vandrel {

namespace {

// The View window of a picture that cannot be loaded: black, and large
// enough to click.
constexpr QSize kNoPictureSize(320, 240);

void paint_black(QWidget* w) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, Qt::black);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

}  // namespace

SlideWindow::SlideWindow() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("p_show"));
  setAttribute(Qt::WA_DeleteOnClose);
  // No caption until the window is filled.
  set_caption(QString());
  paint_black(this);
  resize(twips(6690), twips(5670));

  picture1_ = new ZoomedPicture(zoom_, this);
  picture1_->setObjectName(QStringLiteral("Picture1"));
  picture1_->setFrameStyle(QFrame::NoFrame);
  paint_black(picture1_);
  picture1_->move(0, 0);
  picture1_->set_picture(nullptr);
  connect(picture1_, &PictureBox::clicked, this, &SlideWindow::picture_clicked);
  connect(picture1_, &ZoomedPicture::dragged, this, &SlideWindow::pan_by);

  timer1_ = new DeferredAction(QStringLiteral("Timer1"), 1000, this);
  connect(&opening_, &PictureOpening::waiting_changed, picture1_, &PictureControl::set_opening);
  add_slide_window_keys(*this);
}

void SlideWindow::mouseReleaseEvent(QMouseEvent* event) {
  // With no picture shown (one that cannot be loaded), there is nothing to
  // click on: a click anywhere in the window does what a click on the
  // picture would.
  if (event->button() == Qt::LeftButton && !picture1_->picture()) emit picture_clicked();
  QWidget::mouseReleaseEvent(event);
}

void SlideWindow::show_picture(const QString& path) {
  const QFileInfo file(resolve_path(path));
  const QDateTime modified = file.exists() ? file.lastModified() : QDateTime();
  const qint64 size = file.exists() ? file.size() : -1;
  const bool unchanged =
      path == asked_path_ && size >= 0 && modified == asked_modified_ && size == asked_size_;
  if (unchanged && (opening_.waiting() || picture1_->picture())) return;
  asked_path_ = path;
  asked_modified_ = modified;
  asked_size_ = size;
  announced_ = false;
  opening_.open(path, [this, path](std::shared_ptr<CurrentPicture> picture) {
    put_up(path, std::move(picture));
  });
}

bool SlideWindow::drawn() const {
  const auto& picture = picture1_->picture();
  return !opening_.waiting() && (!picture || !picture->decoding());
}

void SlideWindow::announce_if_drawn() {
  if (announced_ || !drawn()) return;
  announced_ = true;
  emit picture_drawn();
}

void SlideWindow::put_up(const QString& path, std::shared_ptr<CurrentPicture> picture) {
  QSize box;
  if (picture) {
    box = fit_within(picture->size(), picture_room());
    // The next slide decoded ahead at the size it is drawn, when it is this one.
    if (next_.prepared_path() == path) next_.hand_to(picture, box * devicePixelRatio());
    else next_.drop();
    picture->when_decoded(this, [this] { announce_if_drawn(); });
  }
  picture1_->set_picture(picture);
  // A photo larger than the screen would show only its corner: it is scaled
  // down to the room there is, still from the top-left corner.
  fitted_ = box;
  zoom_.reset(picture ? picture->size() : QSize(), box, size(), isFullScreen());
  if (picture) lay_out_picture();
  picture1_->ask_for_picture();
  announce_if_drawn();
}

void SlideWindow::lay_out_picture() {
  if (!picture1_->picture()) return;
  if (zoom_.fitted()) {
    picture1_->show_scaled_to(fitted_);
    picture1_->move(zoom_.offset().toPoint());
    return;
  }
  picture1_->setGeometry(rect());
  // Drawn in the next paint from what is decoded by then; the rest follows
  // as it arrives.
  picture1_->update();
}

void SlideWindow::zoom_in() {
  zoom_.zoom_in();
  lay_out_picture();
}

void SlideWindow::zoom_out() {
  zoom_.zoom_out();
  lay_out_picture();
}

void SlideWindow::fit_picture() {
  zoom_.fit();
  lay_out_picture();
}

void SlideWindow::actual_size() {
  zoom_.actual_size();
  lay_out_picture();
}

void SlideWindow::zoom_at(double factor, QPointF at) {
  zoom_.zoom_at(factor, at);
  lay_out_picture();
}

void SlideWindow::pan_by(QPoint delta) {
  if (zoom_.pan_by(delta)) lay_out_picture();
}

void SlideWindow::toggle_full_screen() {
  // The picture is fitted again to the room it then has, once the window
  // has taken its new size.
  refit_on_resize_ = true;
  setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void SlideWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (std::exchange(refit_on_resize_, false) && picture1_->picture()) {
    fitted_ = fit_within(picture1_->picture()->size(), picture_room());
    zoom_.fit();
  }
  zoom_.set_viewport(fitted_, size(), isFullScreen());
  lay_out_picture();
}

QSize SlideWindow::picture_room() const {
  // The largest picture whose window, with the room designed for the caption
  // and frame, still fits the free area of the screen; a maximized window
  // (a slide show) has only its own area.
  QSize room;
  if (const QScreen* s = screen()) room = s->availableGeometry().size() - QSize(0, twips(495));
  if (isMaximized() || isFullScreen()) room = room.isValid() ? room.boundedTo(size()) : size();
  return room.expandedTo(QSize(1, 1));
}

void SlideWindow::prepare_next(const QString& path) {
  // At the size it will be drawn: at most a screen's worth of memory. The
  // size is read by the decode ahead.
  next_.prepare(path, [room = picture_room(), ratio = devicePixelRatio()](QSize size) {
    return fit_within(size, room) * ratio;
  });
}

void SlideWindow::set_caption(const QString& name) {
  opening_.then([this, name] { setWindowTitle(name.isEmpty() ? QStringLiteral(" ") : name); });
}

void SlideWindow::size_to_picture() {
  opening_.then([this] { size_to_shown_picture(); });
}

void SlideWindow::size_to_shown_picture() {
  // Full screen is the whole screen whatever the picture.
  if (isFullScreen()) return;
  if (!picture1_->picture()) {
    resize(kNoPictureSize);
    return;
  }
  // The design's size is the whole window's; the frame is the window
  // manager's, so take off what it adds where it is known.
  const QSize frame = frameGeometry().size() - geometry().size();
  const QSize outer(picture1_->width(), picture1_->height() + twips(495));
  resize((outer - frame).expandedTo(QSize(1, 1)));
}

void SlideWindow::dismiss() {
  if (closing_) return;
  closing_ = true;
  close();
}

void SlideWindow::closeEvent(QCloseEvent* event) {
  if (!closing_) {
    closing_ = true;
    emit closed_by_frame();
  }
  event->accept();
}

}  // namespace vandrel
