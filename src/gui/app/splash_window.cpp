#include "gui/app/splash_window.h"

#include "gui/app/product.h"
#include "gui/common/twips.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

namespace vandrel {

namespace {

// The splash picture, drawn rather than shipped.
QPixmap splash_picture(QSize size) {
  // The pixmap starts uninitialised; the gradient fill below covers every pixel before anything
  // else is drawn.
  QPixmap pixmap(size);
  QPainter p(&pixmap);
  // The gradient runs vertically, dark blue at the top to orange at the bottom.
  QLinearGradient sky(0, 0, 0, size.height());
  sky.setColorAt(0, QColor(32, 64, 128));
  sky.setColorAt(1, QColor(230, 160, 90));
  p.fillRect(pixmap.rect(), sky);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 70, 50));
  QPolygon hills;
  // The outline runs from the bottom-left corner up to two thirds of the height, then peaks at
  // half height a third of the way across, dips to three quarters at two thirds across, rises to
  // half height at the right edge and returns along the bottom.
  hills << QPoint(0, size.height()) << QPoint(0, size.height() * 2 / 3)
        << QPoint(size.width() / 3, size.height() / 2) << QPoint(size.width() * 2 / 3, size.height() * 3 / 4)
        << QPoint(size.width(), size.height() / 2) << QPoint(size.width(), size.height());
  p.drawPolygon(hills);
  QFont font(QStringLiteral("Serif"));
  // The font is half the pixmap's height, so the name scales with the picture.
  font.setPixelSize(size.height() / 2);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(pixmap.rect(), Qt::AlignCenter, kProductName);
  return pixmap;
}

}  // namespace

SplashWindow::SplashWindow(QWidget* main_window) : QDialog(main_window, Qt::Dialog) {
  setObjectName(QStringLiteral("intro"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Vandrel for Windows 95"));
  // The window keeps a title bar but shows no close, minimise or maximise buttons, so OK is the
  // way out.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(twips(6750), twips(3540));
  move(twips(1140), twips(1995));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("Picture1"));
  picture->setGeometry(twips_rect(720, 240, 5175, 1695));
  // The geometry is set first, so picture->size() already gives the label's final size and the
  // pixmap fits it.
  picture->setPixmap(splash_picture(picture->size()));

  auto* version = new QLabel(kVersionText, this);
  version->setObjectName(QStringLiteral("Label1"));
  version->setAlignment(Qt::AlignCenter);
  QFont bold = version->font();
  bold.setPointSize(12);
  bold.setBold(true);
  version->setFont(bold);
  version->setGeometry(twips_rect(120, 2040, 6375, 375));

  auto* notice = new QLabel(kCopyrightNotice, this);
  notice->setObjectName(QStringLiteral("Label2"));
  notice->setAlignment(Qt::AlignCenter);
  notice->setGeometry(twips_rect(120, 2400, 6375, 255));

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("Command1"));
  ok->setGeometry(twips_rect(2760, 3120, 1095, 375));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] {
    emit ok_clicked();
    close();
  });
}

}  // namespace vandrel
