/*
 * Reads and writes the Fill the Screen choice as the lines of layout.dat. from_lines turns
 * trimmed, upper-cased lines into the struct, and lines() writes the struct back as FILL, SIZE and
 * MAXIMISED lines in that order. read_fill_screen and write_fill_screen join the two to the file
 * in the settings directory.
 */
#include "core/options/fill_screen_choice.h"

#include "core/options/settings.h"

#include <QRegularExpression>

namespace vandrel {

namespace {

const QString kLayoutFile = QStringLiteral("layout.dat");
// Three short lines; a file grown past this is read no further.
constexpr qint64 kLayoutBytes = 8 * 1024;

QSize size_of(const QString& text) {
  // Matches only after the caller has upper-cased the text, hence the capital X: "1280x800"
  // arrives as "1280X800". Blanks may stand around the X, and each side has one to five digits.
  static const QRegularExpression kSize(QStringLiteral("^(\\d{1,5})\\s*X\\s*(\\d{1,5})$"));
  const QRegularExpressionMatch m = kSize.match(text);
  if (!m.hasMatch()) return {};
  const int w = m.captured(1).toInt();
  const int h = m.captured(2).toInt();
  const int most = FillScreenChoice::kLargestSide;
  // Five digits still allow "99999X10", so the range is checked as well; a side of 0 or above
  // kLargestSide gives an invalid size, and from_lines then ignores the line.
  if (w < 1 || h < 1 || w > most || h > most) return {};
  return QSize(w, h);
}

}  // namespace

FillScreenChoice FillScreenChoice::from_lines(const QStringList& lines) {
  FillScreenChoice choice;
  for (const QString& raw : lines) {
    const QString line = raw.trimmed().toUpper();
    if (line == u"FILL") {
      choice.chosen = true;
    } else if (line == u"MAXIMISED" || line == u"MAXIMIZED") {
      choice.maximised = true;
    } else if (line.startsWith(u"SIZE")) {
      // mid(4) drops the word SIZE. A later valid SIZE line overrides an earlier one, and an
      // invalid one leaves the size already kept.
      if (const QSize size = size_of(line.mid(4).trimmed()); size.isValid()) choice.size = size;
    }
  }
  return choice;
}

QStringList FillScreenChoice::lines() const {
  QStringList out;
  if (chosen) out.append(QStringLiteral("FILL"));
  if (size.isValid())
    out.append(QStringLiteral("SIZE %1x%2").arg(size.width()).arg(size.height()));
  if (maximised) out.append(QStringLiteral("MAXIMISED"));
  return out;
}

FillScreenChoice read_fill_screen(const SettingsFiles& files) {
  return FillScreenChoice::from_lines(
      read_first_lines(files.path(kLayoutFile), -1, kLayoutBytes).value_or(QStringList()));
}

WriteResult write_fill_screen(const SettingsFiles& files, const FillScreenChoice& choice) {
  return replace_file_lines(files.path_to_write(kLayoutFile), choice.lines());
}

}  // namespace vandrel
