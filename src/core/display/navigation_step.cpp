/*
 * Decides whether a navigation step may run on the catalogue, and which entry index it moves to.
 */
#include "core/display/navigation_step.h"

#include "core/catalogue/catalogue.h"

namespace vandrel {

bool step_condition(const Catalogue& c, Step step) {
  const int cur = c.cur_index();
  switch (step) {
    case Step::Refresh: return !c.file_name(cur).isEmpty();
    case Step::Forward: return c.has_cell(cur + 1) && !c.file_name(cur + 1).isEmpty();
    // Back is refused only at index 1, which is the index First moves to.
    case Step::Back: return cur != 1;
    case Step::First: return true;
  }
  return false;
}

int step_target(const Catalogue& c, Step step) {
  switch (step) {
    case Step::Forward: return c.cur_index() + 1;
    case Step::Back: return c.cur_index() - 1;
    case Step::First: return 1;
    // Refresh keeps the current index.
    case Step::Refresh: break;
  }
  return c.cur_index();
}

}  // namespace vandrel
