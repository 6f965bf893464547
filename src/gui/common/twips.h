#pragma once

#include <QRect>

namespace vandrel {

// Window sizes and dialog places are designed in twips, 15 to the pixel.
constexpr int twips(int t) { return t / 15; }
inline QRect twips_rect(int left, int top, int width, int height) {
  return QRect(twips(left), twips(top), twips(width), twips(height));
}

}  // namespace vandrel
