#include "gui/shows/show_commands.h"

#include "gui/shows/show_texts.h"
#include "gui/common/busy_pointer.h"
#include "core/common/deferred_action.h"
#include "gui/common/main_screen.h"
#include "core/app/session.h"
#include "gui/common/single_window.h"
#include "core/display/entry_order.h"
#include "gui/shows/slide_dialog.h"
#include "core/shows/slide_interval.h"
#include "gui/shows/slide_window.h"
#include "gui/thumbnails/thumbnail_window.h"
#include "core/shows/viewer_launcher.h"

#include <QPixmap>

namespace vandrel {

ShowCommands::ShowCommands(Session& session, MainScreen& screen, QObject* parent)
    : QObject(parent), session_(session), screen_(screen) {
  setObjectName(QStringLiteral("show_commands"));
  const MainActions& actions = session_.actions();
  actions.directory_slide->set_work([this] { directory_step(); });
  actions.list_slide->set_work([this] { list_step(); });
  actions.next_thumbnails->set_work([this] { thumb_page(true); });
  actions.previous_thumbnails->set_work([this] { thumb_page(false); });
  actions.act_on_pick->set_work([this] { pick_action(); });
  actions.view_pick->set_work([this] { view_pick(); });
}

// The slide window has no parent; it goes with the main window.
ShowCommands::~ShowCommands() { delete slide_.data(); }

SlideWindow* ShowCommands::slide_window() const { return slide_; }

ThumbnailWindow* ShowCommands::thumbnail_window() const {
  return thumbnails_open() ? tnail_.data() : nullptr;
}

void ShowCommands::view_command() {
  if (session_.directory_open())
    open_slide_view();
  else
    screen_.show_notice(open_first_text());
}

void ShowCommands::directory_slide_command() { open_slide_dialog(false); }

void ShowCommands::list_slide_command() {
  session_.set_list_show_starting(true);
  list_pos_.restart();
  open_slide_dialog(true);
}

void ShowCommands::run_viewer_on_current() { run_viewer(session_.catalogue().current_name()); }

bool ShowCommands::looping() const { return session_.handoff().loop.value_or(false); }

void ShowCommands::add_to_list(const QString& desc, const QString& name) {
  screen_.show_list_change(
      session_.image_list().add_list_entry(session_.catalogue().dir_text(), desc, name));
}

void ShowCommands::run_viewer(const QString& name) {
  const QString notice =
      notice_text(start_viewer(session_.catalogue(), session_.settings().viewer, name));
  if (!notice.isEmpty()) screen_.show_notice(notice);
}

// --- Slide shows ----------------------------------------------------------

void ShowCommands::open_slide_dialog(bool list_show) {
  QPointer<SlideDialog>& open = list_show ? l_slide_ : slide_sec_;
  if (!open || !open->isVisible()) {
    open = list_show ? SlideDialog::l_slide(screen_.window())
                     : SlideDialog::slide_sec(screen_.window());
    SlideDialog* dialog = open;
    DeferredAction* step =
        list_show ? session_.actions().list_slide : session_.actions().directory_slide;
    connect(dialog, &SlideDialog::start_requested, this,
            [this, dialog, step](const QString& seconds, bool loop) {
              start_show(dialog, step, seconds, loop);
            });
  }
  bring_forward(open);
}

void ShowCommands::start_show(SlideDialog* dialog, DeferredAction* step, const QString& seconds,
                              bool loop) {
  // Starting needs only one of the directory text and the current name; a
  // step needs both, and ends a show of a directory without pictures.
  if (!session_.directory_open()) {
    screen_.show_notice(open_first_text());
    return;
  }
  screen_.set_minimized(true);
  show_slide_window();
  // After the Load's picture, as when it was read at once.
  slide_->after_picture(
      [window = slide_.data()] { window->setWindowState(window->windowState() | Qt::WindowMaximized); });
  session_.set_loop(loop);
  step->arm(slide_interval_ms(seconds));
  hold_until_drawn(step);
  dialog->close();
}

void ShowCommands::show_slide_window() {
  if (!slide_) {
    slide_ = new SlideWindow;
    SlideWindow* window = slide_;
    window->timer1()->set_work([this] { fill_slide_window(true); });
    connect(window, &SlideWindow::picture_clicked, this, &ShowCommands::slide_picture_clicked);
    // Closing the window through its frame ends a show as a click does.
    connect(window, &SlideWindow::closed_by_frame, this, &ShowCommands::slide_picture_clicked);
    connect(window, &SlideWindow::step_requested, this, &ShowCommands::slide_step_key);
    connect(window, &SlideWindow::pause_requested, this, &ShowCommands::slide_pause_key);
    connect(window, &SlideWindow::picture_drawn, this, &ShowCommands::slide_drawn);
    fill_slide_window(false);  // the window's Load
  }
  // Shown once its Load has put the picture up and sized it, as it was
  // when the picture was read at once.
  slide_->after_picture([window = slide_] {
    if (window) bring_forward(window);
  });
}

void ShowCommands::open_slide_view() {
  show_slide_window();
  slide_->timer1()->arm();
}

void ShowCommands::fill_slide_window(bool by_timer) {
  if (!slide_) return;
  if (!session_.handoff().list_show_starting) {
    const Catalogue& c = session_.catalogue();
    // Taken as they are: no change of case and no viewing-flag test.
    slide_->set_caption(c.current_name());
    slide_->show_picture(c.dir_text() + c.current_name());
    slide_->size_to_picture();
  }
  session_.set_list_show_starting(false);
  if (by_timer) slide_->timer1()->disarm();
}

void ShowCommands::close_slide_window() {
  if (!slide_) return;
  // A closed window's own action dies with it.
  slide_->timer1()->disarm();
  slide_->dismiss();
  slide_ = nullptr;
}

void ShowCommands::end_slide_show(DeferredAction* step) {
  pause_.clear();
  screen_.set_minimized(false);
  step->disarm();
  session_.actions().refresh_after_show->arm();
  close_slide_window();
}

void ShowCommands::slide_picture_clicked() {
  pause_.clear();
  session_.actions().directory_slide->disarm();
  session_.actions().list_slide->disarm();
  screen_.set_minimized(false);
  if (slide_)
    slide_->setWindowState(slide_->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  session_.actions().refresh_after_show->arm();
  close_slide_window();
}

void ShowCommands::hold_until_drawn(DeferredAction* step) {
  if (slide_ && !slide_->drawn()) step->hold();
}

void ShowCommands::slide_drawn() {
  // A slide's interval runs from when it is drawn, however long that took.
  for (DeferredAction* step : {session_.actions().directory_slide, session_.actions().list_slide})
    if (step->is_held()) step->arm();
}

void ShowCommands::directory_step() {
  Catalogue& c = session_.catalogue();
  DeferredAction* timer2 = session_.actions().directory_slide;
  if (c.dir_text().isEmpty() || c.current_name().isEmpty()) {
    screen_.show_notice(slide_needs_directory_text());
    end_slide_show(timer2);
    return;
  }
  const std::optional<int> next = next_directory_slide(c, looping());
  if (!next) {
    end_slide_show(timer2);
    screen_.set_busy(false);
    return;
  }
  show_directory_slide(*next);
  hold_until_drawn(timer2);
  // The slide after this one, decoded while this one is on screen.
  if (const auto after = next_directory_slide(c, looping());
      slide_ && after && shows_itself(session_.settings(), c.file_name(*after)))
    slide_->prepare_next(c.disk_path_of(*after));
  screen_.set_busy(false);
}

void ShowCommands::show_directory_slide(int index) {
  const Catalogue& c = session_.catalogue();
  screen_.set_busy(true);
  // The texts move on; the main window's own picture stays.
  screen_.show_entry(index, entry_order::kSlide);
  const QString name = c.file_name(index);
  if (slide_ && shows_itself(session_.settings(), name)) {
    slide_->show_picture(c.disk_path_of(index));
    slide_->set_caption(name);
  }
}

void ShowCommands::slide_step_key(bool forward) {
  DeferredAction* timer2 = session_.actions().directory_slide;
  if (timer2->is_armed() || pause_.held() == timer2) {
    if (forward) {
      directory_step();
    } else if (session_.catalogue().cur_index() > 1 && session_.directory_open()) {
      show_directory_slide(session_.catalogue().cur_index() - 1);
      screen_.set_busy(false);
    }
    // The next slide a whole interval after this one is drawn.
    if (timer2->is_armed()) {
      timer2->arm();
      hold_until_drawn(timer2);
    }
    return;
  }
  // A list show steps only by its clock.
  if (session_.actions().list_slide->is_armed() || pause_.paused()) return;
  const int before = session_.catalogue().cur_index();
  screen_.show_current(forward ? Step::Forward : Step::Back);
  // The View window shows what the main window moved to.
  if (slide_ && session_.catalogue().cur_index() != before) {
    const Catalogue& c = session_.catalogue();
    slide_->set_caption(c.current_name());
    slide_->show_picture(c.dir_text() + c.current_name());
    slide_->size_to_picture();
  }
}

void ShowCommands::slide_pause_key() {
  if (pause_.paused()) {
    pause_.resume();
    return;
  }
  const MainActions& actions = session_.actions();
  if (actions.directory_slide->is_armed())
    pause_.pause(actions.directory_slide);
  else if (actions.list_slide->is_armed())
    pause_.pause(actions.list_slide);
}

void ShowCommands::list_step() {
  const ImageList& list = session_.image_list();
  DeferredAction* timer6 = session_.actions().list_slide;
  if (list.list_file(1).isEmpty()) {
    screen_.show_notice(slide_needs_list_text());
    end_slide_show(timer6);
    return;
  }
  if (!list_pos_.advance(list, looping())) {
    end_slide_show(timer6);
    screen_.set_busy(false);
    return;
  }
  screen_.set_busy(true);
  const int pos = list_pos_.list_slide_pos();
  const QString name = list.list_file(pos);
  if (slide_ && shows_itself(session_.settings(), name)) {
    slide_->show_picture((list.list_dir(pos) + name).toUpper());
    slide_->set_caption(name);
  }
  hold_until_drawn(timer6);
  // The slide after this one, decoded while this one is on screen.
  if (ListSlidePosition after = list_pos_;
      slide_ && after.advance(list, looping()) &&
      shows_itself(session_.settings(), list.list_file(after.list_slide_pos())))
    slide_->prepare_next(
        (list.list_dir(after.list_slide_pos()) + list.list_file(after.list_slide_pos())).toUpper());
  screen_.set_busy(false);
}

// --- Thumbnail pages ------------------------------------------------------

bool ShowCommands::thumbnails_open() const { return tnail_ && tnail_->isVisible(); }

void ShowCommands::thumbnail_command() {
  paging_.start();
  if (!thumbnails_open()) {
    tnail_ = new ThumbnailWindow(screen_.window());
    paging_.reset_buttons();
    connect(tnail_, &ThumbnailWindow::forward_clicked, this, [this] { session_.actions().next_thumbnails->arm(); });
    connect(tnail_, &ThumbnailWindow::backward_clicked, this, [this] { session_.actions().previous_thumbnails->arm(); });
    // A page being made for a window that is gone is not finished.
    connect(tnail_, &QObject::destroyed, this, [this] {
      stop_thumb_fill();
      prefetch_.stop();
    });
    connect(tnail_, &ThumbnailWindow::picked, this, [this](const QString& name) {
      session_.set_thumbnail_pick(name);
      session_.actions().act_on_pick->arm();
    });
  }
  bring_forward(tnail_);
  session_.actions().next_thumbnails->arm();
}

void ShowCommands::thumb_page(bool forward) {
  DeferredAction* timer =
      forward ? session_.actions().next_thumbnails : session_.actions().previous_thumbnails;
  // A page that comes due after the window has closed has nowhere to go.
  if (!thumbnails_open()) {
    timer->disarm();
    return;
  }
  show_busy(tnail_);
  const Catalogue& c = session_.catalogue();
  fill_thumb_page(forward ? paging_.next_page(c) : paging_.previous_page(c));
  timer->disarm();
  tnail_->set_buttons(paging_.forward_enabled(), paging_.backward_enabled());
  prepare_next_thumb_page();
  // The normal pointer comes back when the last picture is in its slot.
  settle_thumb_pointer();
}

void ShowCommands::redraw_thumbnails() {
  if (!thumbnails_open()) return;
  show_busy(tnail_);
  fill_thumb_page(shown_page_);
  settle_thumb_pointer();
}

QStringList ShowCommands::thumb_page_paths(const ThumbPaging& paging,
                                           const ThumbPaging::Page& page) const {
  // The pictures as the listing found them, so no name needs looking up.
  QStringList paths;
  for (int k = 1; k <= ThumbPaging::kSlots; ++k)
    if (!page[k - 1].isEmpty())
      paths.append(session_.catalogue().disk_path_of(paging.thumb_base() + k - 1));
  return paths;
}

ThumbnailShape ShowCommands::thumbnail_shape() const {
  return session_.settings().thumbnails_keep_shape ? ThumbnailShape::Kept
                                                   : ThumbnailShape::Stretched;
}

void ShowCommands::prepare_next_thumb_page() {
  if (!paging_.forward_enabled()) return;
  ThumbPaging ahead = paging_;
  const ThumbPaging::Page next = ahead.next_page(session_.catalogue());
  prefetch_.prepare(thumb_page_paths(ahead, next), tnail_->picture_size(), thumbnail_shape());
}

void ShowCommands::fill_thumb_page(const ThumbPaging::Page& page) {
  stop_thumb_fill();
  shown_page_ = page;
  // The names unchanged, every type, whatever the viewing flags say.
  const QStringList paths = thumb_page_paths(paging_, page);
  const QSize box = tnail_->picture_size();
  const ThumbnailShape shape = thumbnail_shape();
  tnail_->set_keep_shape(shape == ThumbnailShape::Kept);
  QList<int> fill_slots;  // the slot of each picture of the page
  for (int k = 1; k <= ThumbPaging::kSlots; ++k) {
    const QString& name = page[k - 1];
    if (name.isEmpty()) {
      tnail_->clear_slot(k);
      continue;
    }
    tnail_->show_slot(k, name, QPixmap());
    fill_slots.append(k);
  }
  // The page made ahead when it is this one, made or not; else it is
  // stopped, and this one started.
  std::optional<QList<QFuture<QImage>>> prepared = prefetch_.take(paths, box, shape);
  const QList<QFuture<QImage>> pictures = prepared ? *prepared : loader_.start(paths, box, shape);
  if (pictures.isEmpty()) {
    emit thumb_page_filled();
    return;
  }
  for (qsizetype i = 0; i < pictures.size(); ++i) {
    auto* picture = new QFutureWatcher<QImage>(this);
    page_fill_.append(picture);
    connect(picture, &QFutureWatcherBase::finished, this,
            [this, picture, k = fill_slots.at(i)] { thumb_arrived(picture, k); });
    picture->setFuture(pictures.at(i));
  }
}

void ShowCommands::thumb_arrived(QFutureWatcher<QImage>* picture, int k) {
  if (!page_fill_.removeOne(picture)) return;
  picture->deleteLater();
  if (!thumbnails_open()) return;
  if (!picture->isCanceled()) {
    QPixmap pixmap = QPixmap::fromImage(picture->result());
    pixmap.setDevicePixelRatio(tnail_->devicePixelRatio());
    tnail_->show_picture(k, pixmap);
  }
  if (page_fill_.isEmpty()) thumb_page_complete();
}

void ShowCommands::stop_thumb_fill() {
  for (QFutureWatcher<QImage>* picture : std::as_const(page_fill_)) {
    picture->disconnect(this);
    picture->cancel();
    picture->deleteLater();
  }
  page_fill_.clear();
}

void ShowCommands::thumb_page_complete() {
  // The pointer a page turn or a pick armed meanwhile made busy stays busy
  // until that has run.
  const MainActions& actions = session_.actions();
  if (!actions.next_thumbnails->is_armed() && !actions.previous_thumbnails->is_armed() &&
      !actions.act_on_pick->is_armed() && !actions.view_pick->is_armed())
    show_arrow(tnail_);
  emit thumb_page_filled();
}

void ShowCommands::settle_thumb_pointer() {
  if (page_fill_.isEmpty()) show_arrow(tnail_);
}

// --- Picture clicks and picks ---------------------------------------------

void ShowCommands::picture_clicked() {
  Catalogue& c = session_.catalogue();
  switch (session_.settings().click_mode) {
    case ClickMode::Edit:
      run_viewer(c.current_name());
      break;
    case ClickMode::View:
      if (session_.directory_open())
        open_slide_view();
      else
        screen_.show_notice(open_first_text());
      break;
    case ClickMode::AddToList:
      add_to_list(session_.typed_description(), c.current_name());
      break;
    case ClickMode::Forward:
      screen_.show_current(Step::Forward);
      break;
  }
}

void ShowCommands::pick_action() {
  const QString pick = session_.handoff().thumbnail_pick;
  const Catalogue& c = session_.catalogue();
  // A pick made before its page was filled has no name: it does nothing
  // but tell why it could not, where there is something to tell.
  bool handed_on = false;
  switch (session_.settings().click_mode) {
    case ClickMode::Edit:
      if (!pick.isEmpty()) {
        run_viewer(pick);
      } else {
        const QString refusal = notice_text(viewer_refusal(c, session_.settings().viewer));
        if (!refusal.isEmpty()) screen_.show_notice(refusal);
      }
      break;
    case ClickMode::View:
      if (!session_.directory_open()) {
        screen_.show_notice(open_first_text());
      } else if (!pick.isEmpty()) {
        session_.actions().view_pick->arm();
        handed_on = true;
      }
      break;
    case ClickMode::AddToList:
      if (!pick.isEmpty()) add_to_list(QStringLiteral("-"), pick);
      break;
    case ClickMode::Forward:
      session_.actions().next_thumbnails->arm();
      handed_on = true;
      break;
  }
  session_.actions().act_on_pick->disarm();
  // The busy pointer stays until the action that follows has run.
  if (!handed_on) settle_thumb_pointer();
}

void ShowCommands::view_pick() {
  show_busy(tnail_);
  screen_.size_stretch_to_screen();
  const Catalogue& c = session_.catalogue();
  const QString pick = session_.handoff().thumbnail_pick;
  for (int k = 1; c.has_cell(k) && !c.file_name(k).isEmpty(); ++k) {
    if (c.file_name(k).compare(pick, Qt::CaseInsensitive) != 0) continue;
    screen_.show_entry(k, entry_order::kPick);
    break;
  }
  screen_.fit_current();
  screen_.set_busy(false);
  session_.actions().view_pick->disarm();
  open_slide_view();
  settle_thumb_pointer();
}

}  // namespace vandrel
