#pragma once

// A main window on a directory with its thumbnail window open, the first
// picture drawn and the next decoded ahead before any page, so that neither
// is counted in a page's time or memory. Each run of Timer4 fills the next
// page, so the thumbnail command starts over first.

#include "core/common/deferred_action.h"
#include "gui/app/main_window.h"

#include <QAction>
#include <QTemporaryDir>

namespace vandrel {
class ShowCommands;
class ThumbnailPagePrefetch;
}  // namespace vandrel

namespace vandrel::bench {

struct ThumbnailPage {
  explicit ThumbnailPage(const QString& dir);
  void fill_first_page();
  // Forward, as the window's button and Timer4 page.
  void forward();
  ShowCommands& commands();
  ThumbnailPagePrefetch& made_ahead();

  QTemporaryDir work;
  MainWindow form;
  QAction* thumbnail;
  DeferredAction* timer4;
};

}  // namespace vandrel::bench
