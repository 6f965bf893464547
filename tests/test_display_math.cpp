// The arithmetic behind the display: fitting, folding, the single ordering
// pass of a load, the navigation steps and the layout read at load.

#include "core/catalogue/catalogue.h"
#include "core/catalogue/directory_loader.h"
#include "core/display/fit_picture.h"
#include "core/display/navigation_step.h"
#include "core/display/screen_layout.h"

#include <QTest>

using namespace vandrel;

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
};

void TestDisplayMath::fit_data() {
  QTest::addColumn<QString>("layout");
  QTest::addColumn<double>("h");
  QTest::addColumn<double>("w");
  QTest::addColumn<double>("fit_h");
  QTest::addColumn<double>("fit_w");
  QTest::newRow("tall") << "640x480" << 850.0 << 500.0 << 425.0 << 250.0;
  QTest::newRow("wide") << "640x480" << 300.0 << 600.0 << 184.5 << 369.0;
  QTest::newRow("too wide only, taller than wide") << "640x480" << 410.0 << 400.0 << 425.0 << 414.634;
  QTest::newRow("fits") << "640x480" << 200.0 << 300.0 << 200.0 << 300.0;
  QTest::newRow("800 layout") << "800x600" << 850.0 << 500.0 << 537.0 << 315.882;
  QTest::newRow("any other text is the large screen") << "800x600 " << 850.0 << 500.0 << 537.0 << 315.882;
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
  QVERIFY2(qAbs(got.height() - fit_h) < 0.001, qPrintable(QString::number(got.height())));
  QVERIFY2(qAbs(got.width() - fit_w) < 0.001, qPrintable(QString::number(got.width())));
}

void TestDisplayMath::fold() {
  const QSize screen = image_screen_size(QStringLiteral("640x480"));
  QCOMPARE(fold_picture_size(QSize(800, 600), screen), QSize(369, 425));
  QCOMPARE(fold_picture_size(QSize(300, 600), screen), QSize(300, 425));
  QCOMPARE(to_pixels(QSizeF(414.634, 184.5)), QSize(415, 185));
}

void TestDisplayMath::neighbour_pass_moves_names_with_descriptions_data() {
  QTest::addColumn<QStringList>("listed");
  QTest::addColumn<QStringList>("held");
  QTest::newRow("reversed: one pass only") << QStringList{"C.GIF", "B.GIF", "A.GIF"}
                                           << QStringList{"B.GIF", "A.GIF", "C.GIF"};
  QTest::newRow("mixed types") << QStringList{"B.GIF", "A.JPG", "C.BMP"}
                               << QStringList{"A.JPG", "B.GIF", "C.BMP"};
  QTest::newRow("in order stays") << QStringList{"A.GIF", "B.GIF"} << QStringList{"A.GIF", "B.GIF"};
  QTest::newRow("prefix is smaller") << QStringList{"AB.GIF", "A.GIF"} << QStringList{"A.GIF", "AB.GIF"};
  QTest::newRow("one") << QStringList{"ONLY.BMP"} << QStringList{"ONLY.BMP"};
}

void TestDisplayMath::neighbour_pass_moves_names_with_descriptions() {
  QFETCH(QStringList, listed);
  QFETCH(QStringList, held);
  Catalogue c;
  for (const QString& name : listed) {
    c.append_entry(name);
    c.set_file_desc(c.count(), QStringLiteral("desc of ") + name);
  }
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
  QVERIFY(!step_condition(c, Step::Back));
  QVERIFY(step_condition(c, Step::Forward));
  c.set_cur_index(3);
  QVERIFY(!step_condition(c, Step::Forward));
  QCOMPARE(step_target(c, Step::Back), 2);
  QCOMPARE(step_target(c, Step::First), 1);

  Catalogue full;
  for (int k = 1; k <= 1000; ++k) full.append_entry(QStringLiteral("P%1.GIF").arg(k));
  full.set_cur_index(1000);
  QVERIFY(!step_condition(full, Step::Forward));
  QVERIFY(step_condition(full, Step::Refresh));
}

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

QTEST_GUILESS_MAIN(TestDisplayMath)
#include "test_display_math.moc"
