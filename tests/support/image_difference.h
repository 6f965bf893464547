#pragma once

// How far apart two pictures are, for tests that compare what is drawn
// with a decode made another way.

#include <QImage>

#include <cstdlib>

namespace vandrel::testing {

// The mean difference of the colour channels (0 to 255) of two images of
// one size; 255 when their sizes differ.
inline double mean_difference(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  if (x.size() != y.size() || x.isNull()) return 255;
  qint64 sum = 0;
  for (int row = 0; row < x.height(); ++row) {
    const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col)
      sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
             std::abs(qBlue(p[col]) - qBlue(q[col]));
  }
  return double(sum) / (3.0 * x.width() * x.height());
}

}  // namespace vandrel::testing
