#pragma once

#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace vandrel {

// Draws a list's one-line texts from layouts kept for them: a row shown
// again (the same hits found again, a repaint, a scroll back) costs no
// shaping of its text nor of the part of it that fits. Looks as the styled
// delegate does; `elide` says where a text too long loses its letters.
class LaidOutTextDelegate : public QStyledItemDelegate {
 public:
  LaidOutTextDelegate(Qt::TextElideMode elide, QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  // A text as laid out in a width in a font.
  struct Key {
    QString text;
    int width = 0;
    QString font;
    bool operator==(const Key&) const = default;
  };
  friend size_t qHash(const Key& key, size_t seed) {
    return qHashMulti(seed, key.text, key.width, key.font);
  }
  const QStaticText& laid_out(const QString& text, int width, const QFont& font) const;

  Qt::TextElideMode elide_;
  mutable QHash<Key, QStaticText> laid_out_;
};

}  // namespace vandrel
