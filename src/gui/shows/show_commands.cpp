#include "shows/show_commands.h"

#include "app/busy_pointer.h"
#include "app/deferred_action.h"
#include "app/main_window.h"
#include "display/image_display.h"
#include "display/picture_controls.h"
#include "shows/slide_dialog.h"
#include "shows/slide_interval.h"
#include "shows/slide_window.h"
#include "shows/thumbnail_window.h"
#include "shows/viewer_launcher.h"

#include <QAction>
#include <QPixmap>

namespace vandrel {

namespace {

const QString kLoopFlag = QStringLiteral("Label17");
const QString kListStarting = QStringLiteral("y_n_list");
const QString kPick = QStringLiteral("tnail_pick");
const QString kOpenFirst = QStringLiteral("You must Open a directory first");

void bring_forward(QWidget* w) {
  w->show();
  w->raise();
  w->activateWindow();
}

}  // namespace

ShowCommands::ShowCommands(MainWindow& form) : QObject(&form), form_(form) {
  setObjectName(QStringLiteral("show_commands"));
  const MainMenu& menu = form_.menu();
  connect(menu.slide, &QAction::triggered, this, [this] { open_slide_dialog(false); });
  connect(menu.list_slide, &QAction::triggered, this, [this] {
    form_.set_hidden_text(kListStarting, QStringLiteral("1"));
    list_pos_.restart();
    open_slide_dialog(true);
  });
  connect(menu.file_view, &QAction::triggered, this, [this] {
    if (directory_open())
      open_slide_view();
    else
      form_.show_notice(kOpenFirst);
  });
  connect(menu.thumbnail, &QAction::triggered, this, &ShowCommands::thumbnail_command);
  connect(menu.imagedit, &QAction::triggered, this,
          [this] { run_viewer(form_.catalogue().current_name()); });

  connect(form_.image_spot(), &PictureControl::clicked, this, &ShowCommands::picture_clicked);
  connect(form_.image_hole(), &PictureControl::clicked, this, &ShowCommands::picture_clicked);
  connect(form_.image_spot(), &PictureControl::double_clicked, this,
          [this] { run_viewer(form_.catalogue().current_name()); });

  action("Timer2")->set_work([this] { directory_step(); });
  action("Timer6")->set_work([this] { list_step(); });
  action("Timer4")->set_work([this] { thumb_page(true); });
  action("Timer9")->set_work([this] { thumb_page(false); });
  action("Timer10")->set_work([this] { pick_action(); });
  action("Timer5")->set_work([this] { view_pick(); });
}

// The slide window has no parent; it goes with the main window.
ShowCommands::~ShowCommands() { delete slide_.data(); }

SlideWindow* ShowCommands::slide_window() const { return slide_; }

ThumbnailWindow* ShowCommands::thumbnail_window() const {
  return thumbnails_open() ? tnail_.data() : nullptr;
}

DeferredAction* ShowCommands::action(const char* name) const {
  return form_.deferred(QString::fromLatin1(name));
}

bool ShowCommands::directory_open() const {
  const Catalogue& c = form_.catalogue();
  return !c.dir_text().isEmpty() || !c.current_name().isEmpty();
}

void ShowCommands::run_viewer(const QString& name) {
  const QString notice = start_viewer(form_.catalogue(), form_.settings().viewer, name);
  if (!notice.isEmpty()) form_.show_notice(notice);
}

// --- Slide shows ----------------------------------------------------------

void ShowCommands::open_slide_dialog(bool list_show) {
  QPointer<SlideDialog>& open = list_show ? l_slide_ : slide_sec_;
  if (!open || !open->isVisible()) {
    open = list_show ? SlideDialog::l_slide(&form_) : SlideDialog::slide_sec(&form_);
    SlideDialog* dialog = open;
    DeferredAction* step = action(list_show ? "Timer6" : "Timer2");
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
  if (!directory_open()) {
    form_.show_notice(kOpenFirst);
    return;
  }
  set_main_minimized(true);
  show_slide_window();
  slide_->setWindowState(slide_->windowState() | Qt::WindowMaximized);
  form_.set_hidden_text(kLoopFlag, loop ? QStringLiteral("1") : QStringLiteral("0"));
  step->arm(slide_interval_ms(seconds));
  dialog->close();
}

void ShowCommands::set_main_minimized(bool minimized) {
  const Qt::WindowStates state = form_.windowState();
  form_.setWindowState(minimized ? state | Qt::WindowMinimized : state & ~Qt::WindowMinimized);
}

void ShowCommands::show_slide_window() {
  if (!slide_) {
    slide_ = new SlideWindow;
    SlideWindow* window = slide_;
    window->timer1()->set_work([this] { fill_slide_window(true); });
    connect(window, &SlideWindow::picture_clicked, this, &ShowCommands::slide_picture_clicked);
    // Closing the window through its frame ends a show as a click does.
    connect(window, &SlideWindow::closed_by_frame, this, &ShowCommands::slide_picture_clicked);
    fill_slide_window(false);  // the window's Load
  }
  bring_forward(slide_);
}

void ShowCommands::open_slide_view() {
  show_slide_window();
  slide_->timer1()->arm();
}

void ShowCommands::fill_slide_window(bool by_timer) {
  if (!slide_) return;
  if (form_.hidden_text(kListStarting).isEmpty()) {
    const Catalogue& c = form_.catalogue();
    // Taken as they are: no change of case and no viewing-flag test.
    slide_->setWindowTitle(c.current_name());
    slide_->show_picture(c.dir_text() + c.current_name());
    slide_->size_to_picture();
  }
  form_.set_hidden_text(kListStarting, QString());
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
  set_main_minimized(false);
  step->disarm();
  action("Timer3")->arm();
  close_slide_window();
}

void ShowCommands::slide_picture_clicked() {
  action("Timer2")->disarm();
  action("Timer6")->disarm();
  set_main_minimized(false);
  if (slide_)
    slide_->setWindowState(slide_->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  action("Timer3")->arm();
  close_slide_window();
}

void ShowCommands::directory_step() {
  Catalogue& c = form_.catalogue();
  DeferredAction* timer2 = action("Timer2");
  if (c.dir_text().isEmpty() || c.current_name().isEmpty()) {
    form_.show_notice(QStringLiteral("You must open a directory first."));
    end_slide_show(timer2);
    return;
  }
  const std::optional<int> next =
      next_directory_slide(c, form_.hidden_text(kLoopFlag) == u"1");
  if (!next) {
    end_slide_show(timer2);
    show_arrow(&form_);
    return;
  }
  c.store_current_description(form_.desc_text());
  c.set_cur_index(*next);
  show_busy(&form_);
  // The texts move on; the main window's own picture stays.
  form_.display().show_entry_texts();
  const QString name = c.file_name(*next);
  if (slide_ && slide_shows_type(form_.settings().viewer, name)) {
    slide_->show_picture(c.disk_path_of(*next));
    slide_->setWindowTitle(name);
  }
  // The slide after this one, decoded while this one is on screen.
  if (const auto after = next_directory_slide(c, form_.hidden_text(kLoopFlag) == u"1");
      slide_ && after && slide_shows_type(form_.settings().viewer, c.file_name(*after)))
    slide_->prepare_next(c.disk_path_of(*after));
  show_arrow(&form_);
}

void ShowCommands::list_step() {
  const ImageList& list = form_.image_list();
  DeferredAction* timer6 = action("Timer6");
  if (list.list_file(1).isEmpty()) {
    form_.show_notice(QStringLiteral("You must Create a List first."));
    end_slide_show(timer6);
    return;
  }
  if (!list_pos_.advance(list, form_.hidden_text(kLoopFlag) == u"1")) {
    end_slide_show(timer6);
    show_arrow(&form_);
    return;
  }
  show_busy(&form_);
  const int pos = list_pos_.list_slide_pos();
  const QString name = list.list_file(pos);
  if (slide_ && slide_shows_type(form_.settings().viewer, name)) {
    slide_->show_picture((list.list_dir(pos) + name).toUpper());
    slide_->setWindowTitle(name);
  }
  // The slide after this one, decoded while this one is on screen.
  if (ListSlidePosition after = list_pos_;
      slide_ && after.advance(list, form_.hidden_text(kLoopFlag) == u"1") &&
      slide_shows_type(form_.settings().viewer, list.list_file(after.list_slide_pos())))
    slide_->prepare_next(
        (list.list_dir(after.list_slide_pos()) + list.list_file(after.list_slide_pos())).toUpper());
  show_arrow(&form_);
}

// --- Thumbnail pages ------------------------------------------------------

bool ShowCommands::thumbnails_open() const { return tnail_ && tnail_->isVisible(); }

void ShowCommands::thumbnail_command() {
  paging_.start();
  if (!thumbnails_open()) {
    tnail_ = new ThumbnailWindow(&form_);
    paging_.reset_buttons();
    connect(tnail_, &ThumbnailWindow::forward_clicked, this, [this] { action("Timer4")->arm(); });
    connect(tnail_, &ThumbnailWindow::backward_clicked, this, [this] { action("Timer9")->arm(); });
    connect(tnail_, &ThumbnailWindow::picked, this, [this](const QString& name) {
      form_.set_hidden_text(kPick, name);
      action("Timer10")->arm();
    });
  }
  bring_forward(tnail_);
  action("Timer4")->arm();
}

void ShowCommands::thumb_page(bool forward) {
  DeferredAction* timer = action(forward ? "Timer4" : "Timer9");
  // A page that comes due after the window has closed has nowhere to go.
  if (!thumbnails_open()) {
    timer->disarm();
    return;
  }
  show_busy(tnail_);
  const Catalogue& c = form_.catalogue();
  fill_thumb_page(forward ? paging_.next_page(c) : paging_.previous_page(c));
  show_arrow(tnail_);
  timer->disarm();
  tnail_->set_buttons(paging_.forward_enabled(), paging_.backward_enabled());
}

void ShowCommands::fill_thumb_page(const ThumbPaging::Page& page) {
  // The names unchanged, every type, whatever the viewing flags say.
  // The pictures as the listing found them, so no name needs looking up.
  QStringList paths;
  for (int k = 1; k <= ThumbPaging::kSlots; ++k)
    if (!page[k - 1].isEmpty())
      paths.append(form_.catalogue().disk_path_of(paging_.thumb_base() + k - 1));
  const QList<QImage> pictures = loader_.load(paths, tnail_->picture_size());
  qsizetype loaded = 0;
  for (int k = 1; k <= ThumbPaging::kSlots; ++k) {
    const QString& name = page[k - 1];
    if (name.isEmpty()) {
      tnail_->clear_slot(k);
      continue;
    }
    QPixmap picture = QPixmap::fromImage(pictures.at(loaded++));
    picture.setDevicePixelRatio(tnail_->devicePixelRatio());
    tnail_->show_slot(k, name, picture);
  }
}

// --- Picture clicks and picks ---------------------------------------------

void ShowCommands::picture_clicked() {
  Catalogue& c = form_.catalogue();
  switch (form_.settings().click_mode) {
    case 1:
      run_viewer(c.current_name());
      break;
    case 2:
      if (directory_open())
        open_slide_view();
      else
        form_.show_notice(kOpenFirst);
      break;
    case 3:
      form_.add_list_entry(c.dir_text(), form_.desc_text(), c.current_name());
      break;
    case 4:
      form_.display().show_current(Step::Forward);
      break;
  }
}

void ShowCommands::pick_action() {
  const QString pick = form_.hidden_text(kPick);
  const Catalogue& c = form_.catalogue();
  // A pick made before its page was filled has no name: it does nothing
  // but tell why it could not, where there is something to tell.
  bool handed_on = false;
  switch (form_.settings().click_mode) {
    case 1:
      if (!pick.isEmpty()) {
        run_viewer(pick);
      } else {
        const QString refusal = viewer_refusal(c, form_.settings().viewer);
        if (!refusal.isEmpty()) form_.show_notice(refusal);
      }
      break;
    case 2:
      if (!directory_open()) {
        form_.show_notice(kOpenFirst);
      } else if (!pick.isEmpty()) {
        action("Timer5")->arm();
        handed_on = true;
      }
      break;
    case 3:
      if (!pick.isEmpty()) form_.add_list_entry(c.dir_text(), QStringLiteral("-"), pick);
      break;
    case 4:
      action("Timer4")->arm();
      handed_on = true;
      break;
  }
  action("Timer10")->disarm();
  // The busy pointer stays until the action that follows has run.
  if (!handed_on) show_arrow(tnail_);
}

void ShowCommands::view_pick() {
  show_busy(tnail_);
  ImageDisplay& display = form_.display();
  display.size_stretch_to_screen();
  Catalogue& c = form_.catalogue();
  const QString pick = form_.hidden_text(kPick);
  for (int k = 1; c.has_cell(k) && !c.file_name(k).isEmpty(); ++k) {
    if (c.file_name(k).compare(pick, Qt::CaseInsensitive) != 0) continue;
    // What was typed for the entry being left and not yet stored is dropped.
    c.set_cur_index(k);
    display.show_entry_texts();
    display.load_current_picture();
    display.fold_picture();
    break;
  }
  display.fit_picture();
  display.show_stretch_unless_actual_size();
  show_arrow(&form_);
  action("Timer5")->disarm();
  open_slide_view();
  show_arrow(tnail_);
}

}  // namespace vandrel
