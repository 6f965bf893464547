#pragma once

#include "shows/slide_steps.h"
#include "shows/thumb_paging.h"
#include "shows/thumbnail_loader.h"

#include <QObject>
#include <QPointer>

namespace vandrel {

class DeferredAction;
class MainWindow;
class SlideWindow;
class SlideDialog;
class ThumbnailWindow;

// The slide shows, the thumbnail pages, the picture-click actions and the
// external viewer, for one main window: its menu items File > View,
// Thumbnail, Slide, Edit and List > Slide Show from List, the clicks on its
// picture, and the work of its deferred actions Timer2, Timer4, Timer5,
// Timer6, Timer9 and Timer10. The state lives in the main window; the
// slide window, the thumbnail window and the two slide dialogs are opened
// from here.
class ShowCommands : public QObject {
  Q_OBJECT

 public:
  explicit ShowCommands(MainWindow& form);
  ~ShowCommands() override;

  // The windows, while they are open.
  SlideWindow* slide_window() const;
  ThumbnailWindow* thumbnail_window() const;

  const ThumbPaging& paging() const { return paging_; }
  int list_slide_pos() const { return list_pos_.list_slide_pos(); }
  int thumbnail_threads() const { return loader_.thread_count(); }

  // Shows the current picture in the slide window (creating and filling it
  // when it is not open) and fills it once more a second later.
  void open_slide_view();
  // The slide window's Load and the work of its Timer1.
  void fill_slide_window(bool by_timer);
  // Ends a running show whose step action is `step`.
  void end_slide_show(DeferredAction* step);
  // start_viewer, telling the user why when it cannot.
  void run_viewer(const QString& name);

 private:
  DeferredAction* action(const char* name) const;
  bool directory_open() const;

  void open_slide_dialog(bool list_show);
  void start_show(SlideDialog* dialog, DeferredAction* step, const QString& seconds, bool loop);
  void show_slide_window();
  void close_slide_window();
  void slide_picture_clicked();
  void set_main_minimized(bool minimized);
  void directory_step();
  void list_step();

  void thumbnail_command();
  bool thumbnails_open() const;
  void thumb_page(bool forward);
  void fill_thumb_page(const ThumbPaging::Page& page);

  void picture_clicked();
  void pick_action();
  void view_pick();

  MainWindow& form_;
  QPointer<SlideWindow> slide_;
  QPointer<ThumbnailWindow> tnail_;
  QPointer<SlideDialog> slide_sec_;
  QPointer<SlideDialog> l_slide_;
  ThumbPaging paging_;
  ListSlidePosition list_pos_;
  ThumbnailLoader loader_;
};

}  // namespace vandrel
