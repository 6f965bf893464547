#pragma once

#include "display/navigation_step.h"
#include "display/picture_prefetch.h"

#include <QObject>
#include <QSize>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace vandrel {

class Catalogue;
class DeferredAction;
class PictureBox;
class StretchImage;
struct Settings;

// The controls of the main window that show the current entry.
struct ImageScreenControls {
  QWidget* window = nullptr;  // whose pointer turns to the hourglass
  PictureBox* image_spot = nullptr;
  StretchImage* image_hole = nullptr;
  QComboBox* combo1 = nullptr;
  QLineEdit* file_hole = nullptr;
  QLineEdit* dir_list = nullptr;
  QPlainTextEdit* desc_hole = nullptr;
  QCheckBox* check1 = nullptr;  // Fit to Image Screen
  QCheckBox* check2 = nullptr;  // Actual Size
  QCheckBox* check3 = nullptr;  // Fold
  QCheckBox* check4 = nullptr;  // Maintain Ratio
};

// Puts the current catalogue entry on screen under the fit modes, and the
// reactions of the four fit-mode check boxes and of the name box.
class ImageDisplay : public QObject {
  Q_OBJECT

 public:
  using Notice = std::function<void(const QString&)>;

  ImageDisplay(const ImageScreenControls& controls, Catalogue& catalogue,
               const Settings& settings, DeferredAction* refresh_timer, Notice notice,
               QObject* parent = nullptr);

  // The image screen of the layout in force.
  QSize screen() const;

  void show_current(Step step);
  void load_current_picture();
  void fold_picture();
  void fit_picture();

  // The texts of the entry at cur_index into the name box, the current name
  // and the description box.
  void show_entry_texts();
  // The current name, kept in the catalogue and in the hidden file_hole.
  void set_current_name(const QString& name);

  // Check box reactions, run after the box changed its state.
  void check1_clicked();
  void check2_clicked();
  void check3_or_4_clicked();

  // The work of refresh_timer.
  void refresh_work();
  // A name picked from the name box's list.
  void jump_to_picked_name();
  // The name box received the input focus.
  void name_box_focused();

  // Show Image_hole unless Actual Size is checked.
  void show_stretch_unless_actual_size();
  void size_stretch_to_screen();

  bool fold_hint_shown() const { return fold_hint_shown_; }

  // The picture Forward would show, decoded ahead in Fit mode.
  PicturePrefetch& prefetch() { return prefetch_; }

 private:
  ImageScreenControls c_;
  Catalogue& catalogue_;
  const Settings& settings_;
  DeferredAction* refresh_timer_;
  Notice notice_;
  bool fold_hint_shown_ = false;

  // Hands the prefetched picture to the one just put up when it is the
  // same, then starts on the picture after it.
  void use_prefetch_and_prepare_next();
  QSize fit_box_for(QSize picture) const;
  PicturePrefetch prefetch_;
};

}  // namespace vandrel
