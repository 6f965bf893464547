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

enum class Layout { Designed, L640, L800 };

// The places a layout sets, in main window pixels.
const std::vector<ControlPlace>& control_places(Layout layout);

// The whole window's size that a layout command gives the main window
// (its twips divided by 15); the designed client area for Designed.
QSize window_size(Layout layout);

// What a directory load does with the first field of setscrn.dat: the
// layout to apply with its controls (800), the 640x480 screen size without
// moving controls (640), or nothing for any other text.
enum class RestoredLayout { L800, L640, Other };
RestoredLayout restored_layout(const QString& first_field);

}  // namespace vandrel
