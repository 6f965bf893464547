// The arithmetic behind the display: fitting, folding, the single ordering
// pass of a load, the navigation steps, the layout read at load, and the
// zoom and pan of the slide window.

#include "core/catalogue/catalogue.h"
#include "core/catalogue/directory_loader.h"
#include "core/display/fit_picture.h"
#include "core/display/navigation_step.h"
#include "core/display/screen_layout.h"
#include "core/display/zoom_view.h"

#include <QMap>
#include <QTest>

#include <cmath>

using namespace vandrel;

// Each slot checks a pure function or value type of the display code with no window, so every
// figure in the data rows can be traced by hand. Each _data slot feeds the slot of the same name.
class TestDisplayMath : public QObject {
  Q_OBJECT

 private slots:
  void fit_data();
  void fit();
  void fold();
  void neighbour_pass_moves_names_with_descriptions_data();
  void neighbour_pass_moves_names_with_descriptions();
  void steps();
  void restored_layout_data();
  void restored_layout();
  void fill_layout_data();
  void fill_layout();
  void zoom_data();
  void zoom();
  void zoom_keeps_the_point_under_the_pointer_data();
  void zoom_keeps_the_point_under_the_pointer();
  void pan_stays_within_the_picture();
};

// The rows show the 640x480 layout's image screen as 369 wide by 425 high and the 800x600 one as
// 529 by 537. A picture taller than wide is scaled to the screen's height, any other to its width,
// keeping proportions. One that fits both ways keeps its size.
void TestDisplayMath::fit_data() {
  QTest::addColumn<QString>("layout");
  QTest::addColumn<double>("h");
  QTest::addColumn<double>("w");
  QTest::addColumn<double>("fit_h");
  QTest::addColumn<double>("fit_w");
  // 850 high by 500 wide is taller than wide, so the height becomes 425 and the width 500 * 425 /
  // 850 = 250.
  QTest::newRow("tall") << "640x480" << 850.0 << 500.0 << 425.0 << 250.0;
  // 300 high by 600 wide is wider than tall, so the width becomes 369 and the height 300 * 369 /
  // 600 = 184.5.
  QTest::newRow("wide") << "640x480" << 300.0 << 600.0 << 184.5 << 369.0;
  // Only the width, 400, is over 369. Being taller than wide, the picture is still scaled to
  // height 425, so the width is 400 * 425 / 410 = 414.634, which stays above 369.
  QTest::newRow("too wide only, taller than wide") << "640x480" << 410.0 << 400.0 << 425.0 << 414.634;
  QTest::newRow("fits") << "640x480" << 200.0 << 300.0 << 200.0 << 300.0;
  QTest::newRow("800 layout") << "800x600" << 850.0 << 500.0 << 537.0 << 315.882;
  // The trailing blank makes the text differ from "640x480", and the row name states that any such
  // text takes the large screen's 529 by 537.
  QTest::newRow("any other text is the large screen") << "800x600 " << 850.0 << 500.0 << 537.0 << 315.882;
  // A square is not taller than wide, so it meets the width limit and becomes 369 by 369.
  QTest::newRow("square keeps its proportions") << "640x480" << 1000.0 << 1000.0 << 369.0 << 369.0;
  QTest::newRow("square, large screen") << "800x600" << 600.0 << 600.0 << 529.0 << 529.0;
}

void TestDisplayMath::fit() {
  QFETCH(QString, layout);
  QFETCH(double, h);
  QFETCH(double, w);
  QFETCH(double, fit_h);
  QFETCH(double, fit_w);
  const QSizeF got = fit_picture_size(QSizeF(w, h), image_screen_size(layout));
  // The fitted size is fractional, and the 0.001 tolerance matches the three decimals the rows
  // carry, as in 414.634.
  QVERIFY2(qAbs(got.height() - fit_h) < 0.001, qPrintable(QString::number(got.height())));
  QVERIFY2(qAbs(got.width() - fit_w) < 0.001, qPrintable(QString::number(got.width())));
}

void TestDisplayMath::fold() {
  const QSize screen = image_screen_size(QStringLiteral("640x480"));
  // Folding clamps each side on its own without keeping proportions. 800 by 600 becomes 369 by
  // 425, and 300 by 600 keeps its width while its height is cut to 425.
  QCOMPARE(fold_picture_size(QSize(800, 600), screen), QSize(369, 425));
  QCOMPARE(fold_picture_size(QSize(300, 600), screen), QSize(300, 425));
  // Rounding to pixels takes the nearest whole number, with a half going up: 414.634 gives 415 and
  // 184.5 gives 185.
  QCOMPARE(to_pixels(QSizeF(414.634, 184.5)), QSize(415, 185));
}

void TestDisplayMath::neighbour_pass_moves_names_with_descriptions_data() {
  QTest::addColumn<QStringList>("listed");
  QTest::addColumn<QStringList>("held");
  // The pass runs once left to right and swaps neighbours that are out of order. C,B,A becomes
  // B,C,A and then B,A,C, and it is left at that, unsorted.
  QTest::newRow("reversed: one pass only") << QStringList{"C.GIF", "B.GIF", "A.GIF"}
                                           << QStringList{"B.GIF", "A.GIF", "C.GIF"};
  // Whole names are compared, so the first letters decide before the type is reached. B.GIF and
  // A.JPG swap, and C.BMP stays last.
  QTest::newRow("mixed types") << QStringList{"B.GIF", "A.JPG", "C.BMP"}
                               << QStringList{"A.JPG", "B.GIF", "C.BMP"};
  QTest::newRow("in order stays") << QStringList{"A.GIF", "B.GIF"} << QStringList{"A.GIF", "B.GIF"};
  // A.GIF goes before AB.GIF because '.' sorts below 'B' at the second character.
  QTest::newRow("prefix is smaller") << QStringList{"AB.GIF", "A.GIF"} << QStringList{"A.GIF", "AB.GIF"};
  QTest::newRow("one") << QStringList{"ONLY.BMP"} << QStringList{"ONLY.BMP"};
}

void TestDisplayMath::neighbour_pass_moves_names_with_descriptions() {
  QFETCH(QStringList, listed);
  QFETCH(QStringList, held);
  Catalogue c;
  for (const QString& name : listed) {
    c.append_entry(name);
    // Indices are 1-based. Right after append_entry the new entry's index equals count(), so each
    // description is tied to its own name before the pass.
    c.set_file_desc(c.count(), QStringLiteral("desc of ") + name);
  }
  // A description must travel with its name, so the loop below checks both at every position.
  neighbour_pass(c);
  for (int k = 1; k <= held.size(); ++k) {
    QCOMPARE(c.file_name(k), held[k - 1]);
    QCOMPARE(c.file_desc(k), QStringLiteral("desc of ") + held[k - 1]);
  }
}

void TestDisplayMath::steps() {
  Catalogue c;
  for (const char* n : {"A.GIF", "B.GIF", "C.GIF"}) c.append_entry(QString::fromLatin1(n));
  c.set_cur_index(1);
  // At the first entry Back is refused and Forward allowed; at the last entry it is the other way
  // round.
  QVERIFY(!step_condition(c, Step::Back));
  QVERIFY(step_condition(c, Step::Forward));
  c.set_cur_index(3);
  QVERIFY(!step_condition(c, Step::Forward));
  // From index 3, Back targets 2 and First targets 1.
  QCOMPARE(step_target(c, Step::Back), 2);
  QCOMPARE(step_target(c, Step::First), 1);

  // With a thousand entries and the last one current, Forward is refused but Refresh is still
  // allowed.
  Catalogue full;
  for (int k = 1; k <= 1000; ++k) full.append_entry(QStringLiteral("P%1.GIF").arg(k));
  full.set_cur_index(1000);
  QVERIFY(!step_condition(full, Step::Forward));
  QVERIFY(step_condition(full, Step::Refresh));
}

// wide_width is the client width at which the 800x600 controls stand in their own places. In every
// row the image screen starts at 8, 8, is the client height less 16 high, and is 529 plus the
// growth beyond wide_width wide.
void TestDisplayMath::fill_layout_data() {
  QTest::addColumn<QSize>("client");
  QTest::addColumn<int>("wide_width");
  QTest::addColumn<QRect>("screen");
  // The 800x600 client area: the controls stand exactly where that layout puts them.
  QTest::newRow("800x600 window") << QSize(807, 581) << 807 << QRect(8, 8, 529, 565);
  QTest::newRow("framed 800x600 window") << QSize(799, 560) << 799 << QRect(8, 8, 529, 544);
  // 1920 less 807 is 1113 of growth, so the width is 529 + 1113 = 1642 and the height is 1030 - 16
  // = 1014.
  QTest::newRow("1920x1080 maximised") << QSize(1920, 1030) << 807 << QRect(8, 8, 1642, 1014);
  QTest::newRow("1280x1000") << QSize(1280, 1000) << 807 << QRect(8, 8, 1002, 984);
}

// Fill the Screen: the 800x600 controls held to the right and top edges,
// the image screen growing into the rest.
void TestDisplayMath::fill_layout() {
  QFETCH(QSize, client);
  QFETCH(int, wide_width);
  QFETCH(QRect, screen);
  QCOMPARE(fill_image_screen(client, wide_width), screen);
  // shift is how far every control moves right, and it is zero when the client is exactly
  // wide_width wide.
  const int shift = client.width() - wide_width;
  const std::vector<ControlPlace> places = fill_places(client, wide_width);
  // Filling must place exactly the controls the 800x600 layout places, no more and no fewer.
  QCOMPARE(places.size(), control_places(Layout::L800).size());
  QMap<QString, QRect> at;
  for (const ControlPlace& p : places) {
    QVERIFY2(p.left >= 0 && p.top >= 0 && p.width >= 0 && p.height >= 0, p.name);
    at[QString::fromLatin1(p.name)] = QRect(p.left, p.top, p.width, p.height);
  }
  // The picture widget and its spot share the image screen's rectangle.
  QCOMPARE(at["Image_hole"], screen);
  QCOMPARE(at["image_spot"], screen);
  // 800x600 places moved by the growth in width; sizes and tops as that layout has them.
  QCOMPARE(at["Command2"], QRect(744 + shift, 32, 49, 25));
  QCOMPARE(at["Label14"], QRect(552 + shift, 64, 249, 33));
  QCOMPARE(at["desc_hole"], QRect(544 + shift, 168, 249, 353));
  QCOMPARE(at["search_button"], QRect(744 + shift, 528, 49, 17));
  QCOMPARE(at["Check4"], QRect(696 + shift, 0, 97, 17));
  // The controls keep their distance to the right edge and never meet the image screen.
  QCOMPARE(client.width() - at["Command2"].right(), wide_width - 792);
  for (const ControlPlace& p : places) {
    const bool image_screen = qstrcmp(p.name, "Image_hole") == 0 || qstrcmp(p.name, "image_spot") == 0;
    // The two image-screen entries are skipped because they are the screen itself. Every other
    // control must lie outside it.
    if (!image_screen) QVERIFY2(!at[p.name].intersects(screen), p.name);
  }
}

// A saved field is read with blanks trimmed and by how it starts. Text beginning with 800 gives
// the 800x600 layout, "640x480" the small one, and anything else Other.
void TestDisplayMath::restored_layout_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("layout");
  QTest::newRow("800") << "800x600" << int(RestoredLayout::L800);
  QTest::newRow("800 with blanks") << "  800x600  " << int(RestoredLayout::L800);
  QTest::newRow("begins with 800") << "800" << int(RestoredLayout::L800);
  QTest::newRow("640") << "640x480" << int(RestoredLayout::L640);
  QTest::newRow("other") << "1024x768" << int(RestoredLayout::Other);
}

void TestDisplayMath::restored_layout() {
  QFETCH(QString, field);
  QFETCH(int, layout);
  QCOMPARE(int(vandrel::restored_layout(field)), layout);
}

namespace {

// A 4000 x 3000 photo fitted to 800 x 600 in a window of 800 x 600.
ZoomView photo_view(bool centred = false) {
  ZoomView view;
  // The second size is the fitted size and the third the window, so the starting scale is 800 /
  // 4000 = 0.2. centred places a picture smaller than the window in its middle rather than at the
  // corner.
  view.reset(QSize(4000, 3000), QSize(800, 600), QSize(800, 600), centred);
  return view;
}

// Keys as the slide window reads them: + - 0 1.
void press(ZoomView& view, const QString& keys) {
  // Any other character is ignored, so an empty string leaves the view fitted.
  for (QChar k : keys) {
    if (k == u'+') view.zoom_in();
    if (k == u'-') view.zoom_out();
    if (k == u'0') view.fit();
    if (k == u'1') view.actual_size();
  }
}

}  // namespace

// The rows show zoom_in multiplying the scale by 1.25 (0.2 to 0.25) and zoom_out dividing by it,
// each about the window's centre. visible_part gives, in picture pixels, what the window shows.
void TestDisplayMath::zoom_data() {
  QTest::addColumn<QString>("keys");
  QTest::addColumn<bool>("centred");
  QTest::addColumn<bool>("fitted");
  QTest::addColumn<double>("scale");
  QTest::addColumn<QPointF>("offset");
  QTest::addColumn<QRect>("part");
  const QRect whole(0, 0, 4000, 3000);
  QTest::newRow("fitted") << "" << false << true << 0.2 << QPointF(0, 0) << whole;
  // The centre 400, 300 shows picture point 2000, 1500. At 0.25 that needs offsets 400 - 500 =
  // -100 and 300 - 375 = -75. The window then spans 800 / 0.25 = 3200 picture pixels, starting at
  // 100 / 0.25 = 400.
  QTest::newRow("in, about the centre")
      << "+" << false << false << 0.25 << QPointF(-100, -75) << QRect(400, 300, 3200, 2400);
  // At 0.16 the picture is 640 by 480, smaller than the window, so it is held at the top-left
  // corner instead of about the centre.
  QTest::newRow("out past the fit stays at the corner")
      << "-" << false << false << 0.16 << QPointF(0, 0) << whole;
  // When centred, the 640 by 480 picture gets margins of (800 - 640) / 2 = 80 and (600 - 480) / 2
  // = 60.
  QTest::newRow("out past the fit, full screen, centred")
      << "-" << true << false << 0.16 << QPointF(80, 60) << whole;
  QTest::newRow("in, in, fit again") << "++0" << false << true << 0.2 << QPointF(0, 0) << whole;
  // Own size is scale 1 about the centre, giving offsets -(4000 - 800) / 2 = -1600 and -(3000 -
  // 600) / 2 = -1200.
  QTest::newRow("own size, about the centre")
      << "1" << false << false << 1.0 << QPointF(-1600, -1200) << QRect(1600, 1200, 800, 600);
  QTest::newRow("own size, then in")
      << "1+" << false << false << 1.25 << QPointF(-2100, -1575) << QRect(1680, 1260, 640, 480);
  // Sixteen steps up from 1 would pass 16 at the thirteenth step (1.25^13 is about 18.2), so the
  // scale stops at 16. The window then spans 50 by 37.5 picture pixels from 1975, 1481.25, which
  // is reported as 1975, 1481, 50 by 38.
  QTest::newRow("no further in than 16") << "1++++++++++++++++" << false << false << 16.0
                                         << QPointF(-31600, -23700) << QRect(1975, 1481, 50, 38);
  // Ten steps out would fall far below 0.05, but the scale stops at a quarter of the fitted scale,
  // 0.2 / 4.
  QTest::newRow("no further out than a quarter of the fit")
      << "----------" << false << false << 0.05 << QPointF(0, 0) << whole;
}

void TestDisplayMath::zoom() {
  QFETCH(QString, keys);
  QFETCH(bool, centred);
  ZoomView view = photo_view(centred);
  press(view, keys);
  QTEST(view.fitted(), "fitted");
  QFETCH(double, scale);
  QVERIFY2(qFuzzyCompare(view.scale(), scale), qPrintable(QString::number(view.scale())));
  QFETCH(QPointF, offset);
  QVERIFY2(qAbs(view.offset().x() - offset.x()) < 1e-6 && qAbs(view.offset().y() - offset.y()) < 1e-6,
           qPrintable(QStringLiteral("%1, %2").arg(view.offset().x()).arg(view.offset().y())));
  QTEST(view.visible_part(), "part");
}

void TestDisplayMath::zoom_keeps_the_point_under_the_pointer_data() {
  QTest::addColumn<QPointF>("at");
  QTest::addColumn<QList<int>>("notches");
  QTest::newRow("one notch in") << QPointF(100, 50) << QList<int>{1};
  QTest::newRow("in three, out one") << QPointF(613, 207) << QList<int>{1, 1, 1, -1};
  QTest::newRow("bottom-right corner") << QPointF(800, 600) << QList<int>{2};
  QTest::newRow("top-left corner") << QPointF(0, 0) << QList<int>{3, -1};
}

void TestDisplayMath::zoom_keeps_the_point_under_the_pointer() {
  QFETCH(QPointF, at);
  QFETCH(QList<int>, notches);
  ZoomView view = photo_view();
  // This is the picture point under the pointer, from screen = offset + point * scale.
  const QPointF point = (at - view.offset()) / view.scale();
  for (int n : notches) {
    // A notch of -1 gives a factor below 1, so such a notch zooms out about the same point.
    view.zoom_at(std::pow(ZoomView::kStep, n), at);
    const QPointF under = (at - view.offset()) / view.scale();
    QVERIFY2((under - point).manhattanLength() < 1e-6,
             qPrintable(QStringLiteral("%1, %2").arg(under.x()).arg(under.y())));
  }
}

void TestDisplayMath::pan_stays_within_the_picture() {
  ZoomView view = photo_view();
  // When fitted, the whole picture is in view, so a pan moves nothing and reports false.
  QVERIFY(!view.pan_by(QPointF(-10, -10)));  // fitted: nothing to pan
  view.actual_size();
  QVERIFY(view.pannable());
  // pan_by reports whether the offset moved. A pan far past the picture's edge is clamped so the
  // offset never goes above 0, 0.
  QVERIFY(view.pan_by(QPointF(5000, 5000)));
  QCOMPARE(view.offset(), QPointF(0, 0));
  QCOMPARE(view.visible_part(), QRect(0, 0, 800, 600));
  QVERIFY(view.pan_by(QPointF(-1e6, -1e6)));
  // The least offset is the window size minus the picture size: 800 - 4000 = -3200 and 600 - 3000
  // = -2400.
  QCOMPARE(view.offset(), QPointF(-3200, -2400));
  QCOMPARE(view.visible_part(), QRect(3200, 2400, 800, 600));
  // The view is already at the limit, so one more pixel moves nothing and returns false.
  QVERIFY(!view.pan_by(QPointF(-1, 0)));
  // A panorama zoomed in: pans along its length only, kept at the top.
  ZoomView wide;
  // Fitted at 0.1, two steps in make the panorama 1250 by 62.5. That is wider than the window but
  // far lower, so only x can move and y stays 0.
  wide.reset(QSize(8000, 400), QSize(800, 40), QSize(800, 600));
  wide.zoom_in();
  wide.zoom_in();
  QVERIFY(wide.pan_by(QPointF(-100, -100)));
  QCOMPARE(wide.offset().y(), 0.0);
  // A small picture zoomed in but still inside the window does not move.
  ZoomView small;
  // At 1.25 the picture is 125 by 100, still inside 800 by 600, so it cannot be panned.
  small.reset(QSize(100, 80), QSize(100, 80), QSize(800, 600));
  small.zoom_in();
  QVERIFY(!small.pannable());
  QVERIFY(!small.pan_by(QPointF(30, 30)));
  // A resized window keeps the zoom and the picture within it.
  view.set_viewport(QSize(800, 600), QSize(1600, 1200), false);
  QCOMPARE(view.scale(), 1.0);
  QCOMPARE(view.offset(), QPointF(-2400, -1800));
}

QTEST_GUILESS_MAIN(TestDisplayMath)
#include "test_display_math.moc"
