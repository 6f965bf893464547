/*
 * Builds the rich text shown in the Picture Information window and words each metadata value in
 * it. The row helpers turn a label and a value into one bold-labelled HTML line, and text_row
 * escapes the value and shows a dash where it is empty. labels() fixes the row order, and both the
 * reading placeholder and the finished text index into it by position. The value formatters return
 * an empty string where there is nothing to say, which leaves the dash to text_row. Numbers go
 * through the C locale, so the decimal point is always a full stop.
 */
#include "gui/information/information_texts.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace vandrel {

namespace {

// kReading fills rows whose value is still being read; kAbsent stands in for any empty value.
const QString kReading = QStringLiteral("…");
const QString kAbsent = QStringLiteral("—");

// Neither argument is escaped here: the labels are fixed strings, and value_html must already be
// HTML.
QString row(const QString& label, const QString& value_html) {
  return QStringLiteral("<b>%1:</b> %2<br>").arg(label, value_html);
}

// The single place where plain values are escaped, so a file name holding "<" or "&" cannot alter
// the markup.
QString text_row(const QString& label, const QString& value) {
  return row(label, value.isEmpty() ? kAbsent : value.toHtmlEscaped());
}

QString number(double v, int decimals) {
  // No trailing zeros: 5.6, not 5.60; 25, not 25.0.
  return QLocale::c().toString(v, 'f', decimals).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// The labels, in the order the window shows them.
const QStringList& labels() {
  // information_html reaches these by index (l[0] to l[19]) and information_reading_html by
  // position from 2 on, so inserting or reordering an entry means renumbering both.
  static const QStringList l = {
      QStringLiteral("Name"),        QStringLiteral("Folder"),
      QStringLiteral("Size on disk"), QStringLiteral("Modified"),
      QStringLiteral("Pixels"),      QStringLiteral("Orientation"),
      QStringLiteral("Taken"),       QStringLiteral("Camera maker"),
      QStringLiteral("Camera model"), QStringLiteral("Lens"),
      QStringLiteral("Exposure"),    QStringLiteral("F-number"),
      QStringLiteral("ISO"),         QStringLiteral("Focal length"),
      QStringLiteral("Flash"),       QStringLiteral("Position"),
      QStringLiteral("Altitude"),    QStringLiteral("Rating"),
      QStringLiteral("Keywords"),    QStringLiteral("Description from")};
  return l;
}

}  // namespace

QString information_window_title() { return QStringLiteral("Picture Information"); }

QString information_reading_html(const QString& name, const QString& folder) {
  QString html = text_row(labels()[0], name) + text_row(labels()[1], folder);
  // Every row after name and folder gets the placeholder, so the waiting text already has the same
  // rows as the finished one.
  for (qsizetype i = 2; i < labels().size(); ++i) html += row(labels()[i], kReading);
  return html;
}

QString no_picture_information_html() {
  return QStringLiteral("No picture is shown.").toHtmlEscaped();
}

QString file_size_text(qint64 bytes) {
  if (bytes < 0) return {};
  if (bytes < 1024) return QStringLiteral("%1 bytes").arg(bytes);
  // Sizes from 1024 bytes up add QLocale's human-readable size after the exact byte count; smaller
  // ones show only the count.
  return QStringLiteral("%1 bytes (%2)").arg(bytes).arg(QLocale::c().formattedDataSize(bytes));
}

QString orientation_text(int orientation) {
  switch (orientation) {
    case 1: return QStringLiteral("upright (1)");
    case 2: return QStringLiteral("mirrored (2)");
    case 3: return QStringLiteral("turned 180° (3)");
    case 4: return QStringLiteral("upside down, mirrored (4)");
    case 5: return QStringLiteral("mirrored, turned 90° anticlockwise (5)");
    case 6: return QStringLiteral("turned 90° clockwise (6)");
    case 7: return QStringLiteral("mirrored, turned 90° clockwise (7)");
    case 8: return QStringLiteral("turned 90° anticlockwise (8)");
  }
  return {};
}

QString date_taken_text(const DateTaken& taken) {
  QString text = taken.date.toString(Qt::ISODate);
  if (taken.time.isValid()) text += u' ' + taken.time.toString(QStringLiteral("HH:mm:ss"));
  // This tests whether an offset is present, not its value: an offset of 0 still prints "+00:00".
  if (!taken.offset_seconds) return text + QStringLiteral(" (no UTC offset given)");
  // For example, offset -19800 gives s = 19800, hours 19800 / 3600 = 5 and minutes 19800 / 60 % 60
  // = 30, so " -05:30".
  const int s = std::abs(*taken.offset_seconds);
  return text + QStringLiteral(" %1%2:%3")
                    .arg(QChar(*taken.offset_seconds < 0 ? u'-' : u'+'))
                    .arg(s / 3600, 2, 10, QChar(u'0'))
                    .arg(s / 60 % 60, 2, 10, QChar(u'0'));
}

QString exposure_text(double seconds) {
  // Below one second the time is shown as a rounded reciprocal: 0.004 gives "1/250 s" and 0.3
  // gives "1/3 s". From one second up it is decimal: 2.5 gives "2.5 s" and 2.0 gives "2 s".
  if (seconds < 1) return QStringLiteral("1/%1 s").arg(std::lround(1 / seconds));
  return number(seconds, 1) + QStringLiteral(" s");
}

QString focal_length_text(std::optional<double> mm, std::optional<int> mm_35) {
  QString text = mm ? number(*mm, 1) + QStringLiteral(" mm") : QString();
  if (mm_35) {
    const QString film = QStringLiteral("%1 mm in 35 mm film").arg(*mm_35);
    // With both values, 5.6 and 28 give "5.6 mm (28 mm in 35 mm film)". With only the film value
    // the parenthesis is dropped, and with neither the result is empty.
    text = text.isEmpty() ? film : text + QStringLiteral(" (%1)").arg(film);
  }
  return text;
}

QString flash_text(int flash) {
  // Bit 0x20 ends the wording at once. Otherwise bit 1 gives fired or not, bits 3–4 the mode, and
  // 0x40 red-eye: 25 (binary 11001) gives "fired, auto".
  if (flash & 0x20) return QStringLiteral("no flash");
  QStringList parts{(flash & 1) ? QStringLiteral("fired") : QStringLiteral("did not fire")};
  switch ((flash >> 3) & 3) {
    case 1: parts << QStringLiteral("forced on"); break;
    case 2: parts << QStringLiteral("forced off"); break;
    case 3: parts << QStringLiteral("auto"); break;
  }
  if (flash & 0x40) parts << QStringLiteral("red-eye reduction");
  return parts.join(QStringLiteral(", "));
}

QString position_text(const GpsPosition& gps) {
  // The sign becomes the hemisphere letter: latitude -33.5, longitude 151.2 give "33.500000° S,
  // 151.200000° E".
  return QStringLiteral("%1° %2, %3° %4")
      .arg(QLocale::c().toString(std::abs(gps.latitude), 'f', 6))
      .arg(QChar(gps.latitude < 0 ? u'S' : u'N'))
      .arg(QLocale::c().toString(std::abs(gps.longitude), 'f', 6))
      .arg(QChar(gps.longitude < 0 ? u'W' : u'E'));
}

QString altitude_text(double metres) {
  return QStringLiteral("%1 m %2")
      .arg(number(std::abs(metres), 1))
      .arg(metres < 0 ? QStringLiteral("below sea level") : QStringLiteral("above sea level"));
}

QString rating_text(int rating) {
  if (rating < 0) return QStringLiteral("rejected");
  if (rating == 0) return QStringLiteral("not rated");
  return QStringLiteral("%1 of 5").arg(rating);
}

QString description_source_text(DescriptionSource source) {
  switch (source) {
    case DescriptionSource::None: return QStringLiteral("no description");
    case DescriptionSource::DescriptionFile: return QStringLiteral("DIR.GIL");
    case DescriptionSource::NotSaved: return QStringLiteral("typed here, DIR.GIL on the next Save");
    case DescriptionSource::Sidecar: return QStringLiteral("a sidecar (NAME.EXT.xmp or NAME.xmp)");
    case DescriptionSource::Picture: return QStringLiteral("the picture (its XMP, IPTC or EXIF)");
  }
  return {};
}

QString information_html(const PictureInformation& info, DescriptionSource source) {
  const QStringList& l = labels();
  QString html = text_row(l[0], info.name) + text_row(l[1], info.folder);
  // Without a readable file only name, folder and this sentence are shown; none of the other rows
  // appear.
  if (info.file_bytes < 0)
    return html + QStringLiteral("The file is not there or is not a regular file.").toHtmlEscaped();
  html += text_row(l[2], file_size_text(info.file_bytes));
  html += text_row(l[3], info.modified.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  html += text_row(l[4], info.pixels.isValid() ? QStringLiteral("%1 × %2")
                                                     .arg(info.pixels.width())
                                                     .arg(info.pixels.height())
                                               : QString());
  html += text_row(l[5], orientation_text(info.orientation));
  html += text_row(l[6], info.taken ? date_taken_text(*info.taken) : QString());
  html += text_row(l[7], info.maker) + text_row(l[8], info.model) + text_row(l[9], info.lens);
  html += text_row(l[10], info.exposure_seconds ? exposure_text(*info.exposure_seconds) : QString());
  html += text_row(l[11], info.f_number ? QStringLiteral("f/") + number(*info.f_number, 1) : QString());
  html += text_row(l[12], info.iso ? QStringLiteral("ISO %1").arg(*info.iso) : QString());
  html += text_row(l[13], focal_length_text(info.focal_length_mm, info.focal_length_35mm));
  html += text_row(l[14], info.flash ? flash_text(*info.flash) : QString());
  if (info.gps) {
    const QString uri = geo_uri(*info.gps);
    // row is used rather than text_row because the value is a link built here; the URI and the
    // visible text are each escaped before going in.
    html += row(l[15], QStringLiteral("<a href=\"%1\">%2</a>")
                           .arg(uri.toHtmlEscaped(), position_text(*info.gps).toHtmlEscaped()));
  } else {
    html += text_row(l[15], {});
  }
  // Altitude is only looked at when a position exists, since it is stored inside the GPS data.
  html += text_row(l[16], info.gps && info.gps->altitude ? altitude_text(*info.gps->altitude)
                                                          : QString());
  html += text_row(l[17], info.rating ? rating_text(*info.rating) : QString());
  html += text_row(l[18], info.keywords.join(QStringLiteral(", ")));
  html += text_row(l[19], description_source_text(source));
  if (info.damaged)
    html += QStringLiteral("<br><i>%1</i>")
                .arg(QStringLiteral("Some of the picture's metadata is damaged or too large; "
                                    "what could be read is shown.")
                         .toHtmlEscaped());
  return html;
}

}  // namespace vandrel
