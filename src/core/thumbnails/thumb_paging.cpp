/*
 * Steps a ten-slot thumbnail window through the catalogue. start() sets thumb_base to -9, so the
 * first next_page() shows entries 1 to 10. Each page call moves thumb_base, refills every slot
 * through fill() and leaves the Forward and Backward states for the window to read.
 */
#include "core/thumbnails/thumb_paging.h"

#include "core/catalogue/catalogue.h"

namespace vandrel {

void ThumbPaging::reset_buttons() {
  forward_enabled_ = true;
  backward_enabled_ = false;
}

// Forward is cleared only here and set again only by previous_page or reset_buttons: any empty
// name means the catalogue ended inside this page.
ThumbPaging::Page ThumbPaging::fill(const Catalogue& catalogue) {
  Page page;
  for (int k = 0; k < kSlots; ++k) {
    page[k] = catalogue.file_name(thumb_base_ + k);
    if (page[k].isEmpty()) forward_enabled_ = false;
  }
  return page;
}

ThumbPaging::Page ThumbPaging::next_page(const Catalogue& catalogue) {
  backward_enabled_ = true;
  thumb_base_ += kSlots;
  Page page = fill(catalogue);
  if (thumb_base_ == 1) backward_enabled_ = false;
  return page;
}

ThumbPaging::Page ThumbPaging::previous_page(const Catalogue& catalogue) {
  forward_enabled_ = true;
  // Below 11, thumb_base is already at the first page (1 after start), so the same page is
  // refilled and Backward stays off.
  if (thumb_base_ >= 11) {
    thumb_base_ -= kSlots;
    backward_enabled_ = true;
  } else {
    backward_enabled_ = false;
  }
  Page page = fill(catalogue);
  if (thumb_base_ == 1) backward_enabled_ = false;
  return page;
}

}  // namespace vandrel
