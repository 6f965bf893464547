/*
 * Draws each item view row as the styled delegate would, except for its display text, which comes
 * from a kept layout and is never shaped again. paint strips the text from the style option, lets
 * the style draw the background, selection and focus, and then draws the text inside the focus
 * margins. laid_out holds the text already cut to the room's width, keyed by text, width and font,
 * so a width change makes a new entry rather than reusing an old one. The cache empties all at
 * once when full, and the next paint of each row builds its layout again.
 */
#include "gui/search/laid_out_text_delegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace vandrel {

namespace {

// Layouts kept at most: a few screens of rows in a few widths.
constexpr qsizetype kMostKept = 4000;

}  // namespace

LaidOutTextDelegate::LaidOutTextDelegate(Qt::TextElideMode elide, QObject* parent)
    : QStyledItemDelegate(parent), elide_(elide) {}

const QStaticText& LaidOutTextDelegate::laid_out(const QString& text, int width,
                                                 const QFont& font) const {
  // The width is part of the key because the cut depends on it, and font.key() separates fonts
  // that would measure the same text differently.
  Key key{text, width, font.key()};
  auto it = laid_out_.find(key);
  if (it != laid_out_.end()) return *it;
  // Drops every layout at once rather than evicting single ones; rows still on screen are laid out
  // again on their next paint.
  if (laid_out_.size() >= kMostKept) laid_out_.clear();
  // The text is cut to the width before it is laid out, so the kept layout is exactly what is
  // drawn.
  QStaticText shown(QFontMetrics(font).elidedText(text, elide_, width));
  shown.setTextFormat(Qt::PlainText);
  shown.setPerformanceHint(QStaticText::AggressiveCaching);
  shown.prepare(QTransform(), font);
  return *laid_out_.insert(std::move(key), std::move(shown));
}

void LaidOutTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  // The style draws the row's background, selection and focus; the text is
  // drawn here, where the style's margin and alignment put it.
  const QString text = std::exchange(item.text, QString());
  // Without the text and its HasDisplay feature, the style draws only the row around it, and the
  // text is not drawn twice.
  item.features &= ~QStyleOptionViewItem::HasDisplay;
  const QWidget* widget = item.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
  if (text.isEmpty()) return;

  // Keeps one pixel more than the focus frame's margin on each side: with a margin of 2, a
  // 200-pixel rect leaves 194 pixels of room.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const QRect room = item.rect.adjusted(margin, 0, -margin, 0);
  if (room.width() <= 0) return;
  const QStaticText& shown = laid_out(text, room.width(), item.font);
  const QSizeF size = shown.size();
  // The layout's fractional size is rounded to the nearest pixel before it is aligned, so 80.6 by
  // 15.4 becomes 81 by 15.
  const QRect at = QStyle::alignedRect(item.direction, item.displayAlignment,
                                       QSize(int(size.width() + 0.5), int(size.height() + 0.5)), room);

  // Disabled takes precedence over inactive, and inactive over normal, when choosing the palette
  // group.
  const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
                                     : !(item.state & QStyle::State_Active) ? QPalette::Inactive
                                                                             : QPalette::Normal;
  painter->save();
  painter->setFont(item.font);
  painter->setPen(item.palette.color(group, item.state & QStyle::State_Selected
                                                ? QPalette::HighlightedText
                                                : QPalette::Text));
  // The clip stops rounding or overhanging glyphs from drawing past the room into the neighbouring
  // cell.
  painter->setClipRect(room);
  painter->drawStaticText(at.topLeft(), shown);
  painter->restore();
}

}  // namespace vandrel
