#pragma once

#include "core/shows/show_pause.h"
#include "core/shows/slide_steps.h"
#include "core/thumbnails/page_prefetch.h"
#include "core/thumbnails/thumb_paging.h"
#include "core/thumbnails/thumbnail_loader.h"

#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>

namespace vandrel {

class DeferredAction;
class MainScreen;
class Session;
class SlideWindow;
class SlideDialog;
class ThumbnailWindow;

// The slide shows, the thumbnail pages, the picture-click actions and the
// external viewer: the commands File > View, Thumbnail, Slide, Edit and
// List > Slide Show from List, the clicks on the main picture, and the work
// of the deferred actions that step the shows, turn the thumbnail pages and
// act on a picked thumbnail. The state lives in the session; the slide
// window, the thumbnail window and the two slide dialogs are opened here.
class ShowCommands : public QObject {
  Q_OBJECT

 public:
  ShowCommands(Session& session, MainScreen& screen, QObject* parent = nullptr);
  ~ShowCommands() override;

  // The commands.
  void view_command();
  void thumbnail_command();
  void directory_slide_command();
  void list_slide_command();
  void run_viewer_on_current();
  // A click on the main window's picture, by the click mode.
  void picture_clicked();
  // The thumbnails' shape was chosen: the page shown is drawn again.
  void redraw_thumbnails();

  // The windows, while they are open.
  SlideWindow* slide_window() const;
  ThumbnailWindow* thumbnail_window() const;

  const ThumbPaging& paging() const { return paging_; }
  int list_slide_pos() const { return list_pos_.list_slide_pos(); }
  const ShowPause& pause() const { return pause_; }
  int thumbnail_threads() const { return loader_.thread_count(); }
  ThumbnailPagePrefetch& thumbnail_prefetch() { return prefetch_; }
  // Whether the page shown still has pictures to come.
  bool thumb_page_filling() const { return !page_fill_.isEmpty(); }
  // Waits until no thumbnail is being made, for any page (tests and
  // benchmarks); what was made is delivered by the event loop after.
  void wait_for_thumbnail_work() { loader_.wait_until_idle(); }

 signals:
  // Every picture of the page shown is in its slot.
  void thumb_page_filled();

 public:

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
  bool looping() const;
  void add_to_list(const QString& desc, const QString& name);
  void open_slide_dialog(bool list_show);
  void start_show(SlideDialog* dialog, DeferredAction* step, const QString& seconds, bool loop);
  void show_slide_window();
  void close_slide_window();
  void slide_picture_clicked();
  void set_main_minimized(bool minimized);
  void directory_step();
  void show_directory_slide(int index);
  // The stepping keys of the slide window: a running directory show steps
  // itself; the View window steps the catalogue as Back and Forward do.
  void slide_step_key(bool forward);
  void slide_pause_key();
  // A step's clock stopped until the slide window's picture is drawn, and
  // started again then.
  void hold_until_drawn(DeferredAction* step);
  void slide_drawn();
  void list_step();

  bool thumbnails_open() const;
  void thumb_page(bool forward);
  // Shows the page's names and empty slots at once; its pictures go into
  // their slots as they are made, off the window's thread.
  void fill_thumb_page(const ThumbPaging::Page& page);
  // Picture `picture` of the page shown is made: into slot k it goes.
  void thumb_arrived(QFutureWatcher<QImage>* picture, int k);
  // Stops filling the page shown: none of its pictures lands later.
  void stop_thumb_fill();
  void thumb_page_complete();
  // The normal pointer, unless the page shown still has pictures to come:
  // the last of them brings it back.
  void settle_thumb_pointer();
  QStringList thumb_page_paths(const ThumbPaging& paging, const ThumbPaging::Page& page) const;
  ThumbnailShape thumbnail_shape() const;
  // Starts making the page Forward would show next, while this one is seen.
  void prepare_next_thumb_page();

  void pick_action();
  void view_pick();

  Session& session_;
  MainScreen& screen_;
  QPointer<SlideWindow> slide_;
  QPointer<ThumbnailWindow> tnail_;
  QPointer<SlideDialog> slide_sec_;
  QPointer<SlideDialog> l_slide_;
  ThumbPaging paging_;
  ThumbPaging::Page shown_page_;
  ListSlidePosition list_pos_;
  ShowPause pause_;
  ThumbnailLoader loader_;
  // After the loader: it stops and goes first.
  ThumbnailPagePrefetch prefetch_{loader_};
  // The pictures of the page shown still to come.
  QList<QFutureWatcher<QImage>*> page_fill_;
};

}  // namespace vandrel
