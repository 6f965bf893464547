#pragma once

#include <QString>

#include <array>

namespace vandrel {

class Catalogue;

// The paging of the thumbnail window: thumb_base, the catalogue index shown
// in slot 1 (slot k shows entry thumb_base + k - 1), and the states of the
// window's Forward and Backward buttons.
class ThumbPaging {
 public:
  static constexpr int kSlots = 10;
  // The names of a page's slots; an empty name leaves its slot empty.
  using Page = std::array<QString, kSlots>;

  int thumb_base() const { return thumb_base_; }
  bool forward_enabled() const { return forward_enabled_; }
  bool backward_enabled() const { return backward_enabled_; }

  // The thumbnail command: the next forward page is the first one.
  void start() { thumb_base_ = -9; }
  // A window just opened: Backward disabled, Forward enabled.
  void reset_buttons();

  // The page after thumb_base (Timer4) and the page before it (Timer9),
  // with the button states they leave. A page that shows an empty slot
  // disables Forward; only a backward page enables it again.
  Page next_page(const Catalogue& catalogue);
  Page previous_page(const Catalogue& catalogue);

 private:
  Page fill(const Catalogue& catalogue);

  int thumb_base_ = 0;
  bool forward_enabled_ = true;
  bool backward_enabled_ = false;
};

}  // namespace vandrel
