#pragma once

#include <QString>

namespace vandrel {

// The longest interval a step action's timer takes, in milliseconds.
inline constexpr int kMaxSlideInterval = 2147483647;

// The interval between slides from the seconds text of a slide dialog: the
// number the text begins with times 1000, rounded to the nearest whole
// millisecond with a half going to the even neighbour. A text that does not
// begin with a number, or a negative one, gives 0, which never steps; a
// value past the timer's range is held at kMaxSlideInterval.
int slide_interval_ms(const QString& seconds_text);

}  // namespace vandrel
