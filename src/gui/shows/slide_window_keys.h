#pragma once

namespace vandrel {

class SlideWindow;

// Keys that hands expect beside the designed click: Escape ends a slide
// show, or closes the View window, as a click does; + (and =), -, 0 and 1
// zoom in, out, back to fitted and to the picture's own size, as does the
// wheel with Ctrl about the pointer; F11 toggles full screen; the arrows,
// Page Up and Page Down step, Space pauses a show.
void add_slide_window_keys(SlideWindow& window);

}  // namespace vandrel
