/*
 * Sizes the picture on the image screen: the screen's size for a layout name, a proportional fit
 * for a picture larger than the screen, rounding to whole pixels, and the Fold cut to the screen.
 */
#include "core/display/fit_picture.h"

#include <QtMath>

namespace vandrel {

QSize image_screen_size(const QString& screen_size) {
  return screen_size == u"640x480" ? QSize(369, 425) : QSize(529, 537);
}

QSizeF fit_picture_size(QSizeF measured, QSize screen) {
  const double h = measured.height();
  const double w = measured.width();
  const int sh = screen.height();
  const int sw = screen.width();
  // A picture that fits on both sides comes back unchanged: 300x200 on a 369x425 screen stays
  // 300x200.
  if (!(h > sh || w > sw)) return measured;
  if (h > w) {
    const float r = float(h) / float(w);
    // For example, 800 wide and 1000 high on 369x425 gives r = 1.25, so the result is 340x425.
    return QSizeF(float(sh) / r, sh);
  }
  // Wider than tall, or exactly square: fit the width and keep proportions.
  const float r = float(w) / float(h);
  return QSizeF(sw, float(sw) / r);
}

QSize to_pixels(QSizeF size) { return QSize(qRound(size.width()), qRound(size.height())); }

QSize fold_picture_size(QSize measured, QSize screen) {
  return QSize(qMin(measured.width(), screen.width()), qMin(measured.height(), screen.height()));
}

}  // namespace vandrel
