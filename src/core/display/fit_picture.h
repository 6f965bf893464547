#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>

namespace vandrel {

// The image screen: 369 wide and 425 high in the 640x480 layout, otherwise
// 529 wide and 537 high.
QSize image_screen_size(const QString& screen_size);

// The size of the stretched picture in Fit mode with Maintain Ratio, given
// the measured size of the picture. A picture larger than the screen on a
// side is fitted by its own orientation: taller than wide takes the screen's
// full height, otherwise the full width (equal sides included), the other
// side divided by the single-precision ratio. A picture that fits keeps its
// own size and is never enlarged.
QSizeF fit_picture_size(QSizeF measured, QSize screen);

// The whole-pixel size a fractional one is shown at.
QSize to_pixels(QSizeF size);

// Actual Size with Fold: the picture box cut to at most the screen.
QSize fold_picture_size(QSize measured, QSize screen);

}  // namespace vandrel
