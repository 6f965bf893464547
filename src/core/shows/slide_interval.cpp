/*
 * Turns seconds text into a whole-millisecond slide interval, held within the timer's range.
 */
#include "core/shows/slide_interval.h"

#include "core/platform/leading_number.h"

#include <cmath>

namespace vandrel {

int slide_interval_ms(const QString& seconds_text) {
  const double ms = leading_number(seconds_text) * 1000.0;
  if (!(ms > 0.0)) return 0;
  if (ms >= double(kMaxSlideInterval)) return kMaxSlideInterval;
  const double below = std::floor(ms);
  const double rest = ms - below;
  if (rest > 0.5) return int(below) + 1;
  if (rest < 0.5) return int(below);
  // An exact half rounds to the even neighbour: 2.5 ms gives 2, and 3.5 ms gives 4.
  return std::fmod(below, 2.0) == 0.0 ? int(below) : int(below) + 1;
}

}  // namespace vandrel
