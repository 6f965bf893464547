// Writes the sample directory: a dozen small drawn pictures of the three
// kinds the program shows, and their descriptions in DIR.GIL.
//
//   make_samples [directory]      (default: samples)

#include "core/platform/text_file.h"
#include "support/picture_fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>
#include <cstdio>
#include <functional>

using namespace vandrel;
using namespace vandrel::fixtures;

namespace {

// Same sequence on every machine, so the samples never change by accident.
class Dice {
 public:
  // Each Dice starts from its own seed, so two Dice with the same seed give the same numbers in
  // the same order.
  explicit Dice(quint32 seed) : state_(seed) {}
  int below(int n) {
    // One step of a linear congruential generator; the unsigned multiply and add wrap modulo 2^32,
    // which keeps the sequence the same on every machine.
    state_ = state_ * 1664525u + 1013904223u;
    // Drops the low 8 bits, whose cycles are short in this kind of generator, then reduces to
    // 0..n-1; n must be positive. Example: seed 5 gives state 1022226848, shifted 3993073, so
    // below(4) returns 1.
    return int((state_ >> 8) % quint32(n));
  }

 private:
  // The only state; every below() call advances it, so adding, removing or reordering a draw
  // changes every later value from the same Dice.
  quint32 state_;
};

QColor mix(const QColor& a, const QColor& b, double t) {
  // Straight-line blend of each channel: t = 0 gives a, t = 1 gives b. The alpha of a and b is not
  // used, and the result is opaque.
  return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                          float(a.greenF() + (b.greenF() - a.greenF()) * t),
                          float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// A gradient in flat bands, for the pictures kept to a small palette.
void bands(QPainter& p, const QRect& area, const QColor& top, const QColor& bottom, int count) {
  // Draws nothing when count is 0.
  for (int i = 0; i < count; ++i) {
    // Each band's edges come from the same formula for i and i + 1, so the bands tile the area
    // with no gap or overlap even when the height does not divide evenly. Example: height 270,
    // count 12 puts band 0 at 0..22 and band 1 at 22..45.
    const int y0 = area.top() + area.height() * i / count;
    const int y1 = area.top() + area.height() * (i + 1) / count;
    p.fillRect(QRect(area.left(), y0, area.width(), y1 - y0),
               mix(top, bottom, double(i) / std::max(1, count - 1)));
  }
}

void smooth_sky(QPainter& p, const QRect& area, const QColor& top, const QColor& bottom) {
  // The gradient runs from the area's top edge to its bottom edge in painter coordinates, so it
  // fits the area and not the whole image.
  QLinearGradient g(area.topLeft(), area.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.fillRect(area, g);
}

void glow(QPainter& p, QPointF centre, double radius, const QColor& core) {
  // Fades from core at the centre to the same colour with alpha 0 at the radius, so the disc has
  // no visible edge.
  QRadialGradient g(centre, radius);
  g.setColorAt(0, core);
  QColor edge = core;
  edge.setAlpha(0);
  g.setColorAt(1, edge);
  // Leaves no pen and this gradient brush set on the painter; each caller sets its own brush or
  // pen before drawing anything else.
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(centre, radius, radius);
}

QImage canvas(int w, int h) {
  // Any area the pictures leave unpainted stays white.
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// --- JPEG: smooth, painted with antialiasing -----------------------------

QImage sunset() {
  QImage image = canvas(480, 320);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The gradient spans only the 200 rows it fills, so gold is reached at the horizon.
  QLinearGradient sky(0, 0, 0, 200);
  sky.setColorAt(0, QColor(58, 40, 110));
  sky.setColorAt(0.55, QColor(214, 96, 92));
  sky.setColorAt(1, QColor(252, 190, 110));
  p.fillRect(0, 0, 480, 200, sky);
  // Drawn before the sun so that the disc sits on the halo.
  glow(p, {300, 190}, 90, QColor(255, 220, 150, 200));
  p.setBrush(QColor(255, 236, 180));
  // The pen is still the none that glow left, so the disc has no outline.
  p.drawEllipse(QPointF(300, 190), 34, 34);
  smooth_sky(p, QRect(0, 200, 480, 120), QColor(120, 70, 110), QColor(30, 30, 70));
  p.setPen(QPen(QColor(255, 214, 150, 170), 3));
  // Nine reflection strokes that shrink by 6 px on each side per row: i = 0 spans 230..370 at y
  // 210, and i = 8 spans 278..322 at y 298.
  for (int i = 0; i < 9; ++i) {
    const int y = 210 + i * 11;
    const int half = 70 - i * 6;
    p.drawLine(300 - half, y, 300 + half, y);
  }
  return image;
}

QImage mountains() {
  QImage image = canvas(800, 600);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  smooth_sky(p, QRect(0, 0, 800, 420), QColor(90, 150, 220), QColor(220, 236, 250));
  glow(p, {640, 110}, 70, QColor(255, 255, 230, 220));
  const struct {
    int base;
    QColor colour;
    quint32 seed;
  } ranges[] = {{330, QColor(150, 160, 190), 3}, {380, QColor(100, 115, 150), 7},
                {430, QColor(60, 80, 100), 11}};
  // The ranges are drawn far to near, with the base lowering from 330 to 430, so each nearer,
  // darker range covers the foot of the one behind it.
  for (const auto& range : ranges) {
    // Each range has its own seed, so its outline does not change when another range's draws
    // change.
    Dice dice(range.seed);
    QPainterPath ridge(QPointF(0, range.base));
    QList<QPointF> peaks;
    // The steps between peaks are 80 to 139 px. Each peak stands 60 to 219 px above the base, with
    // a lower notch 40 to 69 px to its right, until x passes 800.
    for (int x = 0; x <= 800; x += 80 + dice.below(60)) {
      const QPointF peak(x, range.base - 60 - dice.below(160));
      ridge.lineTo(peak);
      ridge.lineTo(x + 40 + dice.below(30), range.base - 20 - dice.below(50));
      peaks << peak;
    }
    // Closes the ridge down the right edge and along the bottom, so the fill reaches the foot of
    // the image. Points beyond 800 are clipped by the image.
    ridge.lineTo(800, range.base);
    ridge.lineTo(800, 600);
    ridge.lineTo(0, 600);
    ridge.closeSubpath();
    QLinearGradient shade(0, range.base - 220, 0, range.base + 100);
    shade.setColorAt(0, range.colour.lighter(125));
    shade.setColorAt(1, range.colour.darker(130));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawPath(ridge);
    p.setBrush(QColor(245, 248, 255));
    for (const QPointF& peak : peaks) {
      // Only peaks more than 150 px above the base get snow, that is when the height draw was 90
      // or more.
      if (peak.y() > range.base - 150) continue;
      p.drawPolygon(QPolygonF({peak, peak + QPointF(-22, 30), peak + QPointF(-6, 24),
                               peak + QPointF(8, 34), peak + QPointF(24, 30)}));
    }
  }
  // The lake is painted after the ranges and covers their bases below y 470.
  smooth_sky(p, QRect(0, 470, 800, 130), QColor(70, 110, 140), QColor(30, 50, 70));
  p.setPen(QPen(QColor(200, 220, 240, 90), 2));
  // The ripple lines are 14 px apart, 9 of them from y 480 to 592.
  for (int y = 480; y < 600; y += 14) p.drawLine(0, y, 800, y);
  return image;
}

// Drawn upright, stored turned a quarter to the left: the EXIF tag says to
// turn it back.
QImage lighthouse_upright() {
  // Drawn 300 x 450 upright; the sample stores it turned a quarter to the left with EXIF
  // orientation 6.
  QImage image = canvas(300, 450);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  smooth_sky(p, QRect(0, 0, 300, 330), QColor(20, 40, 90), QColor(120, 140, 190));
  glow(p, {150, 120}, 120, QColor(255, 250, 200, 150));
  smooth_sky(p, QRect(0, 330, 300, 120), QColor(40, 80, 120), QColor(10, 30, 60));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(70, 60, 50));
  p.drawPolygon(QPolygonF({QPointF(60, 450), QPointF(90, 330), QPointF(210, 320),
                           QPointF(250, 450)}));
  QPolygonF tower({QPointF(125, 330), QPointF(135, 140), QPointF(165, 140), QPointF(175, 330)});
  p.setBrush(QColor(245, 245, 240));
  p.drawPolygon(tower);
  p.setBrush(QColor(200, 40, 40));
  for (int y = 170; y < 330; y += 60) {
    // The insets follow the tower's taper of 10 px per side over its 190 rows. Example: the band
    // at y 170 is inset 160 × 10 / 190 ≈ 8.4 px.
    const double inset = (330 - y) * 10.0 / 190.0;
    p.drawRect(QRectF(125 + inset, y, 50 - 2 * inset, 25));
  }
  p.setBrush(QColor(40, 40, 40));
  // The dark lamp room, its lit window and then the red cap above the tower top at y 140.
  p.drawRect(QRectF(130, 112, 40, 28));
  p.setBrush(QColor(255, 240, 170));
  p.drawRect(QRectF(136, 116, 28, 20));
  p.setBrush(QColor(200, 40, 40));
  p.drawPolygon(QPolygonF({QPointF(126, 112), QPointF(150, 90), QPointF(174, 112)}));
  return image;
}

QImage lanterns() {
  QImage image = canvas(360, 360);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  smooth_sky(p, image.rect(), QColor(20, 18, 40), QColor(60, 30, 50));
  // A fixed seed, so the scattered lights are the same on every run.
  Dice dice(5);
  const QColor warm[] = {QColor(255, 180, 80), QColor(255, 120, 90), QColor(255, 220, 120),
                         QColor(240, 150, 200)};
  for (int i = 0; i < 24; ++i) {
    QColor c = warm[dice.below(4)];
    // Alpha is from 90 to 209, so the lights are never fully opaque and overlapping ones blend.
    c.setAlpha(90 + dice.below(120));
    glow(p, QPointF(dice.below(360), dice.below(360)), 12 + dice.below(40), c);
  }
  p.setPen(QPen(QColor(30, 20, 20), 2));
  // The string falls 30 px across the 360 px width.
  p.drawLine(0, 60, 360, 90);
  for (int x = 40; x < 360; x += 70) {
    // Each lantern hangs from the string's height at its x. Example: x 40 gives y ≈ 63.3.
    const double y = 60 + x * 30.0 / 360.0;
    p.setPen(QPen(QColor(30, 20, 20), 1));
    p.drawLine(QPointF(x, y), QPointF(x, y + 14));
    // The halo is drawn first, then the lantern body over it. glow left no pen, and it is set
    // again here for the body.
    glow(p, QPointF(x, y + 30), 30, QColor(255, 170, 60, 160));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 70, 40));
    p.drawEllipse(QPointF(x, y + 30), 13, 17);
  }
  return image;
}

// --- GIF and BMP: flat colours, no antialiasing, few colours ------------------

QImage balloons() {
  QImage image = canvas(240, 320);
  QPainter p(&image);
  // The sky is 12 flat bands and the ground below y 270 is 4; with no antialiasing the picture
  // keeps to few colours.
  bands(p, QRect(0, 0, 240, 270), QColor(120, 180, 240), QColor(250, 220, 190), 12);
  bands(p, QRect(0, 270, 240, 50), QColor(110, 170, 80), QColor(60, 120, 50), 4);
  const struct {
    int x, y, r;
    QColor a, b;
  } list[] = {{70, 80, 34, QColor(230, 60, 60), QColor(250, 210, 60)},
              {170, 130, 26, QColor(60, 110, 220), QColor(250, 250, 250)},
              {110, 200, 18, QColor(80, 180, 90), QColor(240, 140, 40)},
              {200, 50, 14, QColor(170, 70, 190), QColor(250, 200, 230)}};
  for (const auto& b : list) {
    p.setPen(Qt::NoPen);
    // Four nested ellipses of the same height 1.2 r and widths r, 0.75 r, 0.5 r and 0.25 r, in
    // alternating colours, give the stripes.
    for (int stripe = 0; stripe < 4; ++stripe) {
      p.setBrush(stripe % 2 ? b.b : b.a);
      const double w = b.r * (1.0 - stripe * 0.25);
      p.drawEllipse(QPointF(b.x, b.y), w, b.r * 1.2);
    }
    p.setPen(QColor(90, 70, 50));
    // Integer halves and quarters of r. Example: r 34 runs the ropes from x − 17 down to x − 8,
    // and gives a basket 17 x 13 at y + 68.
    p.drawLine(b.x - b.r / 2, b.y + b.r, b.x - b.r / 4, b.y + b.r * 2);
    p.drawLine(b.x + b.r / 2, b.y + b.r, b.x + b.r / 4, b.y + b.r * 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(140, 90, 50));
    p.drawRect(b.x - b.r / 4, b.y + b.r * 2, b.r / 2, b.r / 3 + 2);
  }
  return image;
}

QImage checkers() {
  QImage image = canvas(256, 256);
  QPainter p(&image);
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col) {
      // (row + col) / 14 runs from 0 at the top-left square to 1 at the bottom-right (7 + 7), so
      // both square colours shift along the diagonal.
      const QColor light = mix(QColor(250, 235, 200), QColor(200, 230, 250), (row + col) / 14.0);
      const QColor dark = mix(QColor(150, 90, 60), QColor(40, 70, 120), (row + col) / 14.0);
      p.fillRect(col * 32, row * 32, 32, 32, (row + col) % 2 ? dark : light);
    }
  p.setPen(QPen(QColor(30, 30, 30), 2));
  // The pieces are given in square coordinates; the first three are red and the rest white.
  const QPoint pieces[] = {{1, 0}, {3, 0}, {5, 2}, {2, 5}, {4, 7}, {6, 5}};
  for (int i = 0; i < 6; ++i) {
    p.setBrush(i < 3 ? QColor(230, 50, 50) : QColor(250, 250, 250));
    p.drawEllipse(QPoint(pieces[i].x() * 32 + 16, pieces[i].y() * 32 + 16), 11, 11);
  }
  return image;
}

QImage rainbow() {
  QImage image = canvas(420, 210);
  QPainter p(&image);
  bands(p, QRect(0, 0, 420, 170), QColor(90, 110, 150), QColor(200, 215, 230), 10);
  const QColor colours[] = {QColor(230, 40, 40),  QColor(245, 140, 30), QColor(245, 225, 40),
                            QColor(60, 180, 70),  QColor(50, 120, 220), QColor(80, 60, 170),
                            QColor(150, 70, 190)};
  for (int i = 0; i < 7; ++i) {
    p.setPen(QPen(colours[i], 10, Qt::SolidLine, Qt::FlatCap));
    const int r = 165 - i * 9;
    // drawArc takes angles in sixteenths of a degree, so 180 × 16 is the upper half circle. The
    // radii fall from 165 to 111 in steps of 9 under a 10 px pen, so neighbouring arcs overlap by
    // a pixel.
    p.drawArc(QRect(210 - r, 200 - r, 2 * r, 2 * r), 0, 180 * 16);
  }
  // The ground is drawn after the arcs and covers their ends below y 170.
  bands(p, QRect(0, 170, 420, 40), QColor(100, 170, 80), QColor(50, 110, 50), 3);
  return image;
}

QImage night() {
  QImage image = canvas(200, 200);
  QPainter p(&image);
  bands(p, image.rect(), QColor(8, 12, 40), QColor(40, 50, 100), 8);
  Dice dice(9);
  for (int i = 0; i < 60; ++i) {
    // y stays under 160, above most of the hills.
    const QPoint at(dice.below(200), dice.below(160));
    // Two draws in three give a white star, the rest a warm one.
    const QColor c = dice.below(3) ? QColor(230, 230, 255) : QColor(255, 230, 160);
    image.setPixel(at, c.rgb());
    // Stars 0, 8, …, 56 also get a small cross: 8 of the 60.
    if (i % 8 == 0) {
      p.setPen(c);
      p.drawLine(at - QPoint(2, 0), at + QPoint(2, 0));
      p.drawLine(at - QPoint(0, 2), at + QPoint(0, 2));
    }
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 240, 200));
  p.drawEllipse(QPoint(140, 55), 24, 24);
  // A second disc in a dark sky colour, offset up and to the right, covers most of the moon and
  // leaves a crescent.
  p.setBrush(QColor(14, 20, 52));
  p.drawEllipse(QPoint(152, 48), 22, 22);
  p.setBrush(QColor(20, 25, 30));
  p.drawPolygon(QPolygon({QPoint(0, 200), QPoint(0, 170), QPoint(50, 150), QPoint(90, 175),
                          QPoint(140, 160), QPoint(200, 180), QPoint(200, 200)}));
  return image;
}

QImage house() {
  QImage image = canvas(240, 180);
  QPainter p(&image);
  bands(p, QRect(0, 0, 240, 130), QColor(110, 170, 230), QColor(210, 230, 245), 6);
  bands(p, QRect(0, 130, 240, 50), QColor(100, 180, 70), QColor(60, 130, 50), 3);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 210, 60));
  p.drawEllipse(QPoint(200, 35), 18, 18);
  p.setBrush(QColor(230, 200, 160));
  p.drawRect(70, 85, 100, 65);
  p.setBrush(QColor(170, 50, 40));
  p.drawPolygon(QPolygon({QPoint(60, 88), QPoint(120, 45), QPoint(180, 88)}));
  p.setBrush(QColor(110, 70, 40));
  p.drawRect(110, 115, 20, 35);
  p.setBrush(QColor(150, 200, 240));
  p.drawRect(82, 100, 18, 16);
  p.drawRect(140, 100, 18, 16);
  p.setBrush(QColor(120, 110, 100));
  p.drawRect(145, 52, 12, 22);
  return image;
}

QImage tree() {
  QImage image = canvas(180, 260);
  QPainter p(&image);
  bands(p, QRect(0, 0, 180, 220), QColor(170, 210, 240), QColor(235, 245, 250), 7);
  bands(p, QRect(0, 220, 180, 40), QColor(120, 170, 70), QColor(80, 130, 50), 2);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(110, 75, 45));
  p.drawRect(80, 130, 20, 100);
  const QColor leaves[] = {QColor(50, 120, 50), QColor(70, 150, 60), QColor(40, 100, 45)};
  const QPoint crown[] = {{90, 80}, {60, 100}, {120, 100}, {75, 60}, {110, 55}, {90, 115}};
  for (int i = 0; i < 6; ++i) {
    p.setBrush(leaves[i % 3]);
    p.drawEllipse(crown[i], 34, 30);
  }
  p.setBrush(QColor(210, 40, 40));
  const QPoint apples[] = {{70, 80}, {105, 70}, {125, 105}, {60, 110}, {92, 100}};
  for (const QPoint& a : apples) p.drawEllipse(a, 5, 5);
  // The fallen apple lies on the grass below the crown.
  p.drawEllipse(QPoint(120, 240), 5, 5);
  return image;
}

QImage tiles() {
  QImage image = canvas(256, 192);
  QPainter p(&image);
  const QColor palette[] = {QColor(38, 70, 83),   QColor(42, 157, 143), QColor(233, 196, 106),
                            QColor(244, 162, 97), QColor(231, 111, 81), QColor(250, 245, 235)};
  Dice dice(17);
  p.fillRect(image.rect(), QColor(60, 50, 45));
  // Eight columns (x 2 to 226) by eight rows (y 2 to 170). Each 30 x 22 tile leaves 2 px of the
  // dark grout between tiles.
  for (int y = 2; y < 192; y += 24)
    for (int x = 2; x < 256; x += 32) {
      const QColor c = palette[dice.below(6)];
      p.fillRect(x, y, 30, 22, c);
      // One tile in three gets a dot. The extra draw happens only then, so every later tile's
      // colours depend on these outcomes.
      if (dice.below(3) == 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(palette[dice.below(6)]);
        p.drawEllipse(QPoint(x + 15, y + 11), 7, 7);
      }
    }
  return image;
}

QImage boat() {
  QImage image = canvas(320, 160);
  QPainter p(&image);
  bands(p, QRect(0, 0, 320, 100), QColor(250, 200, 150), QColor(150, 200, 230), 6);
  bands(p, QRect(0, 100, 320, 60), QColor(60, 130, 180), QColor(20, 60, 110), 5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(120, 60, 40));
  p.drawPolygon(QPolygon({QPoint(120, 100), QPoint(210, 100), QPoint(195, 115), QPoint(132, 115)}));
  p.setBrush(QColor(250, 250, 245));
  p.drawPolygon(QPolygon({QPoint(165, 30), QPoint(165, 96), QPoint(205, 96)}));
  p.setBrush(QColor(230, 90, 60));
  p.drawPolygon(QPolygon({QPoint(161, 40), QPoint(161, 96), QPoint(130, 96)}));
  p.setPen(QColor(240, 245, 250));
  // x % 20 staggers the wave strokes between y 130 and 149.
  for (int x = 10; x < 320; x += 37) p.drawLine(x, 130 + x % 20, x + 12, 130 + x % 20);
  return image;
}

// name is both the file written and the entry heading in DIR.GIL. bytes is only called when main
// writes the file. description holds the lines that follow the heading.
struct Sample {
  const char* name;
  std::function<QByteArray()> bytes;
  QStringList description;
};

QByteArray indexed_bmp(const QImage& image) {
  // The flat-colour pictures are turned into 8-bit palette images before they are written as BMP.
  return bmp_bytes(image.convertToFormat(QImage::Format_Indexed8));
}

QList<Sample> samples() {
  // Reads each literal as UTF-8, so the en dash and the é in the descriptions keep their meaning.
  auto s = [](const char* text) { return QString::fromUtf8(text); };
  return {
      {"sunset.jpg", [] { return jpeg_bytes(sunset(), 85); },
       {s("The sun going down over a calm sea, the sky turning from violet to gold.")}},
      {"mountains.jpg", [] { return jpeg_bytes(mountains(), 85); },
       {s("Three ranges of mountains with snow on the highest peaks, and a lake below."),
        s("Larger than the image screen: try Fit and Actual Size.")}},
      {"lighthouse.jpg",
       [] {
         // rotate(-90) turns the upright picture a quarter to the left. The 6 passed next is the
         // EXIF orientation that says to turn it back.
         const QImage stored = lighthouse_upright().transformed(QTransform().rotate(-90));
         return jpeg_bytes(stored, 85, 6);
       },
       {s("The lighthouse on the cliff at dusk."),
        s("The camera held it sideways and marked it to be turned upright.")}},
      {"lanterns.jpg", [] { return jpeg_bytes(lanterns(), 85); },
       {s("Paper lanterns on a string at the night market – warm lights in the dark.")}},
      {"balloons.gif", [] { return gif_bytes(balloons()); },
       {s("Hot-air balloons rising over the fields early in the morning.")}},
      {"checkers.gif", [] { return gif_bytes(checkers()); },
       {s("A game of draughts, halfway through.")}},
      {"rainbow.gif", [] { return gif_bytes(rainbow()); },
       {s("A rainbow after the rain, over the green hills.")}},
      {"night.gif", [] { return gif_bytes(night()); },
       {s("A crescent moon and stars above the dark hills.")}},
      {"house.bmp", [] { return indexed_bmp(house()); },
       {s("The little house with the red roof, on a sunny day.")}},
      {"tree.bmp", [] { return indexed_bmp(tree()); },
       {s("The apple tree in the garden; one apple has already fallen.")}},
      {"tiles.bmp", [] { return indexed_bmp(tiles()); },
       {s("Glazed tiles from the café wall, in teal, sand and coral.")}},
      {"boat.bmp", [] { return indexed_bmp(boat()); },
       {s("A sailing boat on the bay in the evening breeze.")}},
  };
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  // Without an argument the directory is samples, relative to the current directory.
  const QString dir = args.size() > 1 ? args[1] : QStringLiteral("samples");
  // mkpath also succeeds when the directory already exists.
  if (!QDir().mkpath(dir)) {
    std::fprintf(stderr, "make_samples: cannot create %s\n", qPrintable(dir));
    return 1;
  }

  QStringList gil;
  for (const Sample& sample : samples()) {
    const QString name = QString::fromLatin1(sample.name);
    const QByteArray bytes = sample.bytes();
    // An empty encoding counts as a failure. The first failure stops the run, so files already
    // written stay and DIR.GIL is not written.
    if (bytes.isEmpty() || !write_file(QDir(dir).filePath(name), bytes)) {
      std::fprintf(stderr, "make_samples: cannot write %s\n", sample.name);
      return 1;
    }
    // Each entry is the upper-cased file name after an @ (for example @SUNSET.JPG), followed by
    // its description lines.
    gil << QStringLiteral("@") + name.toUpper();
    gil << sample.description;
  }
  // The final line after the last entry.
  gil << QStringLiteral("@END,0");
  // DIR.GIL is written only after every picture has been written.
  const WriteResult written = replace_file_lines(QDir(dir).filePath(QStringLiteral("DIR.GIL")), gil);
  if (!written) {
    std::fprintf(stderr, "make_samples: cannot write DIR.GIL: %s\n", qPrintable(written.error));
    return 1;
  }
  return 0;
}
