#pragma once

namespace vandrel {

class SlideWindow;

// Keys that hands expect beside the designed click: Escape ends a slide
// show, or closes the View window, as a click does.
void add_slide_window_keys(SlideWindow& window);

}  // namespace vandrel
