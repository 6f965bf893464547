#pragma once

#include "core/display/navigation_step.h"
#include "core/display/picture_opening.h"
#include "core/display/picture_prefetch.h"

#include <QObject>
#include <QSize>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace vandrel {

class CurrentPicture;
class PictureBox;
class Session;
class StretchImage;
struct EntryOrder;

// The controls of the main window that show the current entry.
struct ImageScreenControls {
  QWidget* window = nullptr;  // whose pointer turns to the hourglass
  PictureBox* picture_box = nullptr;    // image_spot: Actual Size
  StretchImage* stretch_image = nullptr;  // Image_hole: stretched to fit
  QComboBox* name_box = nullptr;
  QLineEdit* current_name = nullptr;  // file_hole, hidden
  QPlainTextEdit* description_box = nullptr;
  QCheckBox* fit_to_screen_box = nullptr;
  QCheckBox* actual_size_box = nullptr;
  QCheckBox* fold_box = nullptr;
  QCheckBox* maintain_ratio_box = nullptr;
};

// Puts the session's current entry on the image screen under the fit modes,
// and reacts to the four fit-mode boxes and to the name box. The picture is
// opened off the window's thread; the steps that need it (fold, fit, and
// what a command does after them) wait for it in their designed order, and
// a new step, jump or load gives up the picture still waited for.
class ImageDisplay : public QObject {
  Q_OBJECT

 public:
  using Notice = std::function<void(const QString&)>;

  ImageDisplay(const ImageScreenControls& controls, Session& session, Notice notice,
               QObject* parent = nullptr);

  // The image screen of the layout in force.
  QSize screen() const;
  // A layout whose image screen follows the window's size gives it here;
  // an invalid size goes back to the screen of the designed layouts.
  void set_image_screen(QSize size) { image_screen_ = size; }
  // The image screen changed size: the current picture is fitted to it
  // again, as it is shown, without reading it again or touching the texts.
  void fit_to_new_screen();

  // Moves to `index` and runs the steps of `order`.
  void show_entry(int index, const EntryOrder& order);
  // Back, Forward, Refresh or the first entry.
  void show_current(Step step);
  // The current entry was deleted: its name becomes the marker, its text goes.
  void show_deleted_entry();

  // Fit-mode box reactions, run after the box changed its state.
  void fit_to_screen_clicked();
  void actual_size_clicked();
  void fold_or_ratio_clicked();

  // The work of refresh_timer.
  void refresh_work();
  // A name picked from the name box's list.
  void jump_to_picked_name(const QString& picked);
  // The name box received the input focus, showing `text`.
  void name_box_focused(const QString& text);

  // Show the stretched picture unless Actual Size is checked.
  void show_stretch_unless_actual_size();
  void size_stretch_to_screen();
  // The current picture fitted again, shown stretched unless at Actual Size.
  void fit_current();
  // A directory is about to load: no picture, no name list.
  void clear_for_load();

  bool fold_hint_shown() const { return fold_hint_shown_; }

  // Nothing is waited for: the picture asked for is open and the decode
  // the shown control asked for is in.
  bool idle() const;
  // The picture asked for is open, so at least its stand-in is drawn.
  bool opened() const { return !opening_.waiting(); }
  // Runs `work` once idle (now when it is).
  void when_idle(std::function<void()> work);

  // The picture Forward would show, decoded ahead in Fit mode.
  PicturePrefetch& prefetch() { return prefetch_; }

 private:
  void show_entry_texts();
  void load_current_picture();
  void fit_new_screen_picture();
  void fold_picture();
  void fit_picture();
  void set_current_name(const QString& name);
  // Has the shown picture control ask for what it will draw.
  void ask_for_drawn();
  void put_up(std::shared_ptr<CurrentPicture> picture);
  void run_when_idle();
  std::vector<std::function<void()>> when_idle_;

  ImageScreenControls c_;
  Session& session_;
  Notice notice_;
  std::shared_ptr<CurrentPicture> picture_;
  bool fold_hint_shown_ = false;
  QSize image_screen_;
  PictureOpening opening_;

  // Hands the prefetched picture to the one just put up when it is the
  // same, then starts on the picture after it.
  void use_prefetch_and_prepare_next();
  PicturePrefetch prefetch_;
};

}  // namespace vandrel
