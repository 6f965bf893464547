#pragma once

#include "core/display/picture_opening.h"
#include "core/display/picture_prefetch.h"
#include "core/display/zoom_view.h"
#include "gui/shows/zoomed_picture.h"

#include <QDateTime>
#include <QWidget>

namespace vandrel {

class DeferredAction;

// The slide window p_show: one picture at its own size in the top-left
// corner of a black window; a picture larger than the screen is scaled down
// to fit it, proportions kept. It has no parent, so that minimizing the main
// window during a show leaves it on screen; it is deleted when closed.
class SlideWindow : public QWidget {
  Q_OBJECT

 public:
  SlideWindow();

  PictureBox* picture1() const { return picture1_; }
  // The window's own one-shot action that fills it once more.
  DeferredAction* timer1() const { return timer1_; }

  // Loads the picture into Picture1; a picture that cannot be loaded
  // leaves Picture1 empty. The picture is opened off the window's thread:
  // the caption and the size to the picture wait for it, in order.
  void show_picture(const QString& path);
  // The picture last asked for is drawn in full (or could not be loaded).
  bool drawn() const;
  // Runs `work` once the picture asked for is open (now when it is).
  void after_picture(std::function<void()> work) { opening_.then(std::move(work)); }
  // The largest size Picture1 may take.
  QSize picture_room() const;
  // Decodes the next slide ahead when it takes no more memory than a
  // picture the size of the screen.
  void prepare_next(const QString& path);
  // The window's size from Picture1's: its width, and its height plus the
  // 495 twips designed for the caption and frame. Without a picture (one
  // that cannot be loaded) the window keeps a small size that a click on it
  // can still close.
  void size_to_picture();
  // The caption: the picture's name. An empty title would make the window
  // system show the program's name instead; a blank shows nothing.
  void set_caption(const QString& name);
  // Closes the window as the program does (not as the user's frame).
  void dismiss();

  // Zoom and pan: by the keys and the wheel, which arrive here, or by a
  // caller. A new picture starts fitted.
  const ZoomView& zoom() const { return zoom_; }
  void zoom_in();
  void zoom_out();
  void fit_picture();
  void actual_size();
  // Zooms by `factor` about the window point `at` (the wheel's pointer).
  void zoom_at(double factor, QPointF at);
  void pan_by(QPoint delta);
  // F11: full screen, black around the picture and no frame, and back;
  // either way the picture is fitted again to the room it then has.
  void toggle_full_screen();

 signals:
  void picture_clicked();
  // The picture asked for is drawn in full, or could not be loaded.
  void picture_drawn();
  // The stepping keys: Left, Right, Page Up, Page Down (a show or the
  // catalogue, as the commands decide), and Space.
  void step_requested(bool forward);
  void pause_requested();
  // The user closed the window through its frame.
  void closed_by_frame();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Puts Picture1 where the zoom says: the designed box when fitted, the
  // whole window when zoomed. Decodes nothing: Picture1 draws what is
  // decoded and the rest as it arrives.
  void lay_out_picture();
  void put_up(const QString& path, std::shared_ptr<CurrentPicture> picture);
  void announce_if_drawn();
  void size_to_shown_picture();

  ZoomedPicture* picture1_;
  ZoomView zoom_;
  QSize fitted_;
  bool refit_on_resize_ = false;
  DeferredAction* timer1_;
  bool closing_ = false;
  PicturePrefetch next_;
  PictureOpening opening_;
  bool announced_ = true;
  // The file last asked for, as it was then: asked for again unchanged (the
  // window's refill a second after it opened), what is shown or on its way
  // stays rather than being read and decoded once more.
  QString asked_path_;
  QDateTime asked_modified_;
  qint64 asked_size_ = -1;
};

}  // namespace vandrel
