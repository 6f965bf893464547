#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

namespace vandrel {

// Where each control of the main window stands in a layout. A value of -1
// means the layout leaves that value as it is.
struct ControlPlace {
  const char* name;
  int left;
  int top;
  int width;
  int height;
};

// Fill is the layout beside the designed ones whose places follow the
// window's size (fill_places()); its control_places() are the 800x600 ones.
enum class Layout { Designed, L640, L800, Fill };

// The places a layout sets, in main window pixels.
const std::vector<ControlPlace>& control_places(Layout layout);

// The whole window's size that a layout command gives the main window
// (its twips divided by 15); the designed client area for Designed.
QSize window_size(Layout layout);

// Fill the Screen, for a client area (the window without frame and menu
// bar) of `client`: every control of the 800x600 layout at its 800x600 size
// and top, and as far from the right edge as in the 800x600 window, whose
// client area is `wide_client_width` wide; the image screen (image_spot and
// Image_hole) takes the rest, 8 pixels from the left, top and bottom edges
// and 7 from the controls, as the designed layouts leave it. Every value
// is set.
std::vector<ControlPlace> fill_places(QSize client, int wide_client_width);
// The image screen of fill_places().
QRect fill_image_screen(QSize client, int wide_client_width);

// What a directory load does with the first field of setscrn.dat: the
// layout to apply with its controls (800), the 640x480 screen size without
// moving controls (640), or nothing for any other text.
enum class RestoredLayout { L800, L640, Other };
RestoredLayout restored_layout(const QString& first_field);

}  // namespace vandrel
