/*
 * Builds the thumbnail window's ten slots and three buttons at fixed twip positions, then shows
 * only what it is given. show_slot puts a name and a picture into slot k, show_picture replaces
 * just the picture when it comes later, and clear_slot hides and empties a slot. Clicks leave as
 * signals: a slot's click carries the text of its label, and Forward and a slot pick set the busy
 * pointer before they emit. Slot numbers run from 1 to 10 throughout, indexing the arrays at k -
 * 1.
 */
#include "gui/thumbnails/thumbnail_window.h"

#include "gui/common/busy_pointer.h"
#include "gui/common/twips.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace vandrel {

// QLabel's own painting is replaced, so the text is drawn here with the palette's WindowText
// colour, cut in the middle to the contents width.
void NameLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  const QRect area = contentsRect();
  painter.drawText(area, int(alignment()),
                   fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
}

ThumbSlot::ThumbSlot(QWidget* parent) : QLabel(parent) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setScaledContents(true);
  setAlignment(Qt::AlignCenter);
}

// The click counts only when the button is released inside the slot, so a press dragged off the
// picture picks nothing.
void ThumbSlot::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
  QLabel::mouseReleaseEvent(event);
}

ThumbnailWindow::ThumbnailWindow(QWidget* main_window) : QWidget(main_window, Qt::Window) {
  setObjectName(QStringLiteral("t_nail"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("thumbnail"));
  resize(twips(7800), twips(4680));

  QFont label_font(QStringLiteral("Times New Roman"));
  label_font.setStyleHint(QFont::Serif);
  label_font.setPointSizeF(8.25);

  // Five columns 1560 twips apart; slot k takes column (k - 1) % 5, so slot 7 is at x 1680 in the
  // lower row, with its picture at y 1920 and its label at y 3360.
  const int columns[] = {120, 1680, 3240, 4800, 6360};
  for (int k = 1; k <= kSlots; ++k) {
    const int x = columns[(k - 1) % 5];
    const bool top_row = k <= 5;
    auto* image = new ThumbSlot(this);
    image->setObjectName(QStringLiteral("Image%1").arg(k));
    image->setGeometry(twips_rect(x, top_row ? 120 : 1920, 1335, 1335));
    auto* label = new NameLabel(this);
    label->setObjectName(QStringLiteral("Label%1").arg(k));
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    label->setFont(label_font);
    label->setGeometry(twips_rect(x, top_row ? 1560 : 3360, 1335, 255));
    images_[k - 1] = image;
    labels_[k - 1] = label;
    // The pick is the name under the picture, never the slot's number.
    connect(image, &ThumbSlot::clicked, this, [this, label] {
      // The busy pointer comes on before the signal, so it already shows while the receiver loads
      // the picked picture.
      show_busy(this);
      emit picked(label->text());
    });
  }

  command3_ = new QPushButton(QStringLiteral("Backward"), this);
  command3_->setObjectName(QStringLiteral("Command3"));
  command3_->setGeometry(twips_rect(3240, 3720, 1335, 375));
  // Backward starts disabled until set_buttons enables it.
  command3_->setEnabled(false);
  connect(command3_, &QPushButton::clicked, this, &ThumbnailWindow::backward_clicked);

  command2_ = new QPushButton(QStringLiteral("Cancel"), this);
  command2_->setObjectName(QStringLiteral("Command2"));
  command2_->setGeometry(twips_rect(4800, 3720, 1335, 375));
  // With WA_DeleteOnClose set, Cancel also deletes the window.
  connect(command2_, &QPushButton::clicked, this, &QWidget::close);

  command1_ = new QPushButton(QStringLiteral("Forward"), this);
  command1_->setObjectName(QStringLiteral("Command1"));
  command1_->setGeometry(twips_rect(6360, 3720, 1335, 375));
  connect(command1_, &QPushButton::clicked, this, [this] {
    show_busy(this);
    emit forward_clicked();
  });
}

QSize ThumbnailWindow::picture_size() const {
  // Every slot is 1335 twips square, so the first slot's size stands for all of them; contentsRect
  // leaves out the 1-pixel frame.
  return images_[0]->contentsRect().size() * devicePixelRatio();
}

void ThumbnailWindow::show_slot(int k, const QString& name, const QPixmap& picture) {
  images_[k - 1]->setPixmap(picture);
  labels_[k - 1]->setText(name);
  // A tooltip that looks like markup is drawn as markup: the name goes in escaped.
  labels_[k - 1]->setToolTip(QStringLiteral("<span style='white-space:pre'>%1</span>")
                                 .arg(name.toHtmlEscaped()));
  images_[k - 1]->show();
}

void ThumbnailWindow::show_picture(int k, const QPixmap& picture) {
  images_[k - 1]->setPixmap(picture);
}

void ThumbnailWindow::clear_slot(int k) {
  // A hidden slot gets no clicks, so an emptied slot cannot emit a pick with an empty name.
  images_[k - 1]->hide();
  images_[k - 1]->clear();
  labels_[k - 1]->clear();
}

void ThumbnailWindow::set_keep_shape(bool keep) {
  // With scaled contents off, the pixmap is drawn at its own size and centred, because the slot's
  // alignment is AlignCenter.
  for (ThumbSlot* image : images_) image->setScaledContents(!keep);
}

void ThumbnailWindow::set_buttons(bool forward_enabled, bool backward_enabled) {
  command1_->setEnabled(forward_enabled);
  command3_->setEnabled(backward_enabled);
}

}  // namespace vandrel
