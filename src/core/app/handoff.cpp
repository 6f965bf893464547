/*
 * Turns a Handoff into the main window's five hidden texts, in window-name order.
 */
#include "core/app/handoff.h"

namespace vandrel {

std::array<HiddenText, kHiddenTextCount> hidden_texts(const Handoff& h) {
  // An unset loop gives an empty text; a set one gives 1 or 0.
  const QString loop = !h.loop ? QString() : *h.loop ? QStringLiteral("1") : QStringLiteral("0");
  return {{
      {"Label15", h.list_to_read},
      {"Label16", h.list_to_write},
      {"Label17", loop},
      {"y_n_list", h.list_show_starting ? QStringLiteral("1") : QString()},
      {"tnail_pick", h.thumbnail_pick},
  }};
}

}  // namespace vandrel
