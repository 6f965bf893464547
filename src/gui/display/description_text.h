#pragma once

#include <QString>

class QPlainTextEdit;

namespace vandrel {

// The description box's text as the user typed it. QPlainTextEdit's own
// toPlainText() turns every no-break space into a plain blank, which would
// change the description on its way into DIR.GIL; the raw text keeps it,
// with the editor's paragraph and line separators made line breaks.
QString description_text(const QPlainTextEdit& box);

}  // namespace vandrel
