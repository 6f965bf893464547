/*
 * Reads the editor's raw document text and turns each Unicode paragraph or line separator into a
 * newline.
 */
#include "gui/display/description_text.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace vandrel {

QString description_text(const QPlainTextEdit& box) {
  QString text = box.document()->toRawText();
  for (QChar& ch : text)
    if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator) ch = u'\n';
  return text;
}

}  // namespace vandrel
