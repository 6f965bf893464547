#pragma once

namespace vandrel {

class Catalogue;

// The steps that show_current is given: a condition tested before anything
// changes, and the new current index.
enum class Step { Refresh, Forward, Back, First };

bool step_condition(const Catalogue& catalogue, Step step);
int step_target(const Catalogue& catalogue, Step step);

}  // namespace vandrel
