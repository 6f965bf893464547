#include "core/catalogue/description_search.h"

#include "core/catalogue/catalogue.h"

namespace vandrel {

namespace {

// Upper case letter by letter, each letter staying one letter: "ß" has no
// one-letter upper case and stays as it is, where QString::toUpper would
// make it "SS" and let "ss" find "Straße".
QString upper_letter_by_letter(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      const char32_t upper = QChar::toUpper(QChar::surrogateToUcs4(c, text[i + 1]));
      out += QString::fromUcs4(&upper, 1);
      ++i;
    } else {
      out += c.toUpper();
    }
  }
  return out;
}

}  // namespace

int search_descriptions(const Catalogue& catalogue, const QString& text) {
  const QString wanted = upper_letter_by_letter(text);
  for (int k = 1; catalogue.has_cell(k) && !catalogue.file_name(k).isEmpty(); ++k) {
    const QString desc = catalogue.file_desc(k);
    // Every start position is tried, with the piece there as long as the
    // text; since upper-casing keeps lengths, that is a search of the whole
    // upper-cased description. An empty text matches only where there is a
    // first position.
    if (wanted.isEmpty() ? !desc.isEmpty() : upper_letter_by_letter(desc).contains(wanted))
      return k;
  }
  return 0;
}

}  // namespace vandrel
