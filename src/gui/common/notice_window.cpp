#include "gui/common/notice_window.h"

#include "core/common/deferred_action.h"
#include "gui/common/twips.h"

#include <QLabel>
#include <QPushButton>

namespace vandrel {

namespace {

const QRect kHolePlace = twips_rect(120, 360, 6495, 375);
const QRect kOkPlace = twips_rect(2760, 960, 1215, 375);
constexpr int kOkGap = 2;  // pixels kept free above the OK button

}  // namespace

NoticeWindow::NoticeWindow(QWidget* main_window) : QDialog(main_window, Qt::Dialog) {
  setObjectName(QStringLiteral("p_note"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Notice!"));
  setFixedSize(twips(6690), twips(1620));
  move(twips(1560), twips(2700));

  hole_ = new QLabel(this);
  hole_->setObjectName(QStringLiteral("hole"));
  hole_->setAlignment(Qt::AlignCenter);
  // Messages name directories and files, which may look like markup.
  hole_->setTextFormat(Qt::PlainText);
  QFont font = hole_->font();
  font.setPointSize(12);
  hole_->setFont(font);
  hole_->setWordWrap(true);
  hole_->setGeometry(kHolePlace);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("command1"));
  ok->setGeometry(kOkPlace);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] {
    emit ok_clicked();
    unsetCursor();
    close();
  });

  timer1_ = new DeferredAction(QStringLiteral("Timer1"), 5000, this, [this] { close(); });
  timer1_->arm();
}

void NoticeWindow::set_message(const QString& message) {
  hole_->setText(message);
  // A text that fits the designed line stays there; a longer one takes the
  // room from the window's top down to just above the OK button.
  const bool one_line = !message.contains(u'\n') &&
                        hole_->fontMetrics().horizontalAdvance(message) <= kHolePlace.width();
  hole_->setGeometry(one_line ? kHolePlace
                              : QRect(kHolePlace.left(), twips(120), kHolePlace.width(),
                                      kOkPlace.top() - kOkGap - twips(120)));
}

QString NoticeWindow::message() const { return hole_->text(); }

}  // namespace vandrel
