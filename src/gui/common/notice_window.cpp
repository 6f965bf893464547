#include "gui/common/notice_window.h"

#include "core/common/deferred_action.h"
#include "gui/common/twips.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>

namespace vandrel {

namespace {

const QSize kWindowSize(twips(6690), twips(1620));
const QRect kHolePlace = twips_rect(120, 360, 6495, 375);
const QRect kOkPlace = twips_rect(2760, 960, 1215, 375);
constexpr int kOkGap = 2;  // pixels kept free above the OK button
const int kTextTop = twips(120);
// The OK button and the margin under it, below the text.
const int kBelowText = kOkGap + kWindowSize.height() - kOkPlace.top();

}  // namespace

NoticeWindow::NoticeWindow(QWidget* main_window) : QDialog(main_window, Qt::Dialog) {
  setObjectName(QStringLiteral("p_note"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Notice!"));
  setFixedSize(kWindowSize);
  move(twips(1560), twips(2700));

  // The text scrolls only when even most of the screen cannot hold it.
  scroller_ = new QScrollArea(this);
  scroller_->setFrameShape(QFrame::NoFrame);
  scroller_->setWidgetResizable(true);
  scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller_->viewport()->setAutoFillBackground(false);

  hole_ = new QLabel;
  hole_->setObjectName(QStringLiteral("hole"));
  hole_->setAlignment(Qt::AlignCenter);
  // Messages name directories and files, which may look like markup.
  hole_->setTextFormat(Qt::PlainText);
  QFont font = hole_->font();
  font.setPointSize(12);
  hole_->setFont(font);
  hole_->setWordWrap(true);
  scroller_->setWidget(hole_);

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("command1"));
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, [this] {
    emit ok_clicked();
    unsetCursor();
    close();
  });
  place_text(kHolePlace);

  timer1_ = new DeferredAction(QStringLiteral("Timer1"), 5000, this, [this] { close(); });
  timer1_->arm();
}

void NoticeWindow::set_message(const QString& message) {
  hole_->setText(message);
  const int width = kHolePlace.width();
  // A text that fits the designed line stays there; one of a few lines
  // takes the room from the window's top down to just above the OK button.
  if (!message.contains(u'\n') && hole_->fontMetrics().horizontalAdvance(message) <= width) {
    place_text(kHolePlace);
    return;
  }
  const int room = kOkPlace.top() - kOkGap - kTextTop;
  const int needed = hole_->heightForWidth(width);
  if (needed <= room) {
    place_text(QRect(kHolePlace.left(), kTextTop, width, room));
    return;
  }
  const QScreen* on = screen();
  const int most = on ? on->availableGeometry().height() * 4 / 5 : kWindowSize.height() + needed;
  const int shown = std::max(room, std::min(needed, most - kTextTop - kBelowText));
  place_text(QRect(kHolePlace.left(), kTextTop, width, shown));
}

void NoticeWindow::place_text(const QRect& place) {
  scroller_->setGeometry(place);
  ok_->setGeometry(kOkPlace.translated(0, std::max(0, place.bottom() + 1 + kOkGap - kOkPlace.top())));
  const int height = std::max(kWindowSize.height(), place.bottom() + 1 + kBelowText);
  setFixedSize(kWindowSize.width(), height);
  // A grown window moves up as far as it must to stay on the screen.
  if (const QScreen* on = screen()) {
    const QRect free = on->availableGeometry();
    if (y() + height > free.bottom()) move(x(), std::max(free.top(), free.bottom() - height));
  }
}

QString NoticeWindow::message() const { return hole_->text(); }

void NoticeWindow::keep_until_dismissed() {
  kept_ = true;
  timer1_->disarm();
}

}  // namespace vandrel
