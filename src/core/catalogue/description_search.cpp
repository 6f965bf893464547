#include "core/catalogue/description_search.h"

#include "core/catalogue/catalogue.h"

namespace vandrel {

// Upper case letter by letter, each letter staying one letter: "ß" has no
// one-letter upper case and stays as it is, where QString::toUpper would
// make it "SS" and let "ss" find "Straße".
QString upper_letter_by_letter(const QString& text) {
  // Written straight into a string of the text's length (no letter grows):
  // Search All Directories upper-cases every description it reads.
  QString out(text.size(), Qt::Uninitialized);
  QChar* o = out.data();
  qsizetype n = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const char16_t u = c.unicode();
    if (u < 0x80) {
      o[n++] = u >= u'a' && u <= u'z' ? QChar(char16_t(u - 32)) : c;
    } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      const char32_t upper = QChar::toUpper(QChar::surrogateToUcs4(c, text[i + 1]));
      if (QChar::requiresSurrogates(upper)) {
        o[n++] = QChar(QChar::highSurrogate(upper));
        o[n++] = QChar(QChar::lowSurrogate(upper));
      } else {
        o[n++] = QChar(char16_t(upper));
      }
      ++i;
    } else {
      o[n++] = c.toUpper();
    }
  }
  out.truncate(n);
  return out;
}

bool description_holds(const QString& desc, const QString& wanted_upper) {
  // Every start position is tried, with the piece there as long as the
  // text; since upper-casing keeps lengths, that is a search of the whole
  // upper-cased description. An empty text matches only where there is a
  // first position.
  return wanted_upper.isEmpty() ? !desc.isEmpty()
                                : upper_letter_by_letter(desc).contains(wanted_upper);
}

int search_descriptions(const Catalogue& catalogue, const QString& text) {
  const QString wanted = upper_letter_by_letter(text);
  for (int k = 1; catalogue.has_cell(k) && !catalogue.file_name(k).isEmpty(); ++k) {
    if (description_holds(catalogue.file_desc(k), wanted)) return k;
  }
  return 0;
}

}  // namespace vandrel
