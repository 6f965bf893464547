/*
 * Holds a main window loaded on a directory, drawn and with its next picture decoded ahead, so
 * neither runs into a timed page. fill_first_page triggers the thumbnail action and fires
 * next_thumbnails; forward arms that action before firing it; both wait until the page is filled.
 */
#include "thumbnail_page.h"

#include "bench_fixtures.h"
#include "core/app/session.h"
#include "gui/display/image_display.h"
#include "gui/shows/show_commands.h"

namespace vandrel::bench {

ThumbnailPage::ThumbnailPage(const QString& dir) : form(work.path()) {
  form.session().set_dir_text(dir);
  form.load_directory();
  wait_until_drawn(form);
  form.image_display().prefetch().wait_until_ready();
  thumbnail = form.findChild<QAction*>(QStringLiteral("thumbnail"));
  timer4 = form.session().actions().next_thumbnails;
}

void ThumbnailPage::fill_first_page() {
  thumbnail->trigger();
  timer4->fire();
  wait_for_thumbnail_page(commands());
}

void ThumbnailPage::forward() {
  timer4->arm();
  timer4->fire();
  wait_for_thumbnail_page(commands());
}

ShowCommands& ThumbnailPage::commands() {
  return *form.findChild<ShowCommands*>(QStringLiteral("show_commands"));
}

ThumbnailPagePrefetch& ThumbnailPage::made_ahead() { return commands().thumbnail_prefetch(); }

}  // namespace vandrel::bench
