/*
 * Turns exiv2's parsed EXIF, XMP and IPTC data into the checked fields of a PictureInformation.
 * Lookups go through find, which gives null for an unknown or absent key. The text and number
 * readers build on find and return empty or nullopt for anything unreadable or out of range. The
 * fill helpers write a field only while it is still empty, so the first call to give a value wins,
 * and XMP keywords shut out IPTC ones. parse_date_taken is the one public parser and serves EXIF
 * and XMP dates alike.
 */
#include "core/information/metadata_fields.h"

#include "core/sharing/xmp_packet.h"

#include <QRegularExpression>

#include <exiv2/exiv2.hpp>

#include <cmath>

namespace vandrel {

namespace {

// The text is trimmed and then cut, so a 300-character text comes back as its first 256
// characters.
QString bounded(QString text) {
  text = text.trimmed();
  if (text.size() > kMaxFieldChars) text.truncate(kMaxFieldChars);
  return text;
}

// A datum by its key; nothing where the key is unknown to this exiv2 or
// the file does not hold it.
template <typename Datum, typename Data, typename Key>
const Datum* find(const Data& data, const char* key) {
  // Any exception from building the key or from searching counts as "not held".
  try {
    const auto it = data.findKey(Key(key));
    return it == data.end() ? nullptr : &*it;
  } catch (...) {
    return nullptr;
  }
}
const Exiv2::Exifdatum* exif_at(const Exiv2::ExifData& d, const char* k) {
  return find<Exiv2::Exifdatum, Exiv2::ExifData, Exiv2::ExifKey>(d, k);
}
const Exiv2::Xmpdatum* xmp_at(const Exiv2::XmpData& d, const char* k) {
  return find<Exiv2::Xmpdatum, Exiv2::XmpData, Exiv2::XmpKey>(d, k);
}

// The datum's string form is converted by xmp::text_from_bytes, then trimmed and cut.
QString exif_text(const Exiv2::ExifData& exif, const char* key) {
  const auto* datum = exif_at(exif, key);
  return datum ? bounded(xmp::text_from_bytes(datum->toString())) : QString();
}

QString xmp_text(const Exiv2::XmpData& xmp, const char* key) {
  const auto* datum = xmp_at(xmp, key);
  if (!datum) return {};
  // A language-alternative value gives its x-default entry, else the first entry in the map's
  // order; an empty alternative gives nothing.
  if (const auto* alt = dynamic_cast<const Exiv2::LangAltValue*>(&datum->value())) {
    if (alt->value_.empty()) return {};
    const auto def = alt->value_.find("x-default");
    return bounded(QString::fromStdString(def != alt->value_.end() ? def->second
                                                                   : alt->value_.begin()->second));
  }
  // Every other value kind gives its string form.
  return bounded(QString::fromStdString(datum->toString()));
}

// The n-th rational of a datum as a number; nothing for a zero or negative
// denominator, or where there is no n-th value.
std::optional<double> rational(const Exiv2::Exifdatum* datum, long n = 0) {
  // A count of 3 allows n from 0 to 2; anything past that has no value.
  if (!datum || datum->count() <= n) return std::nullopt;
  const Exiv2::Rational r = datum->toRational(n);
  // value().ok() is read after the conversion because exiv2 reports a failed conversion through
  // it. For example, 56/10 gives 5.6, while 1/0 gives nothing.
  if (r.second <= 0 || !datum->value().ok()) return std::nullopt;
  return double(r.first) / r.second;
}

std::optional<int> integer(const Exiv2::Exifdatum* datum) {
  if (!datum || datum->count() < 1) return std::nullopt;
  const long v = datum->toLong(0);
  if (!datum->value().ok()) return std::nullopt;
  // The value is clamped to between -1 and 2^30 so the cast to int cannot overflow. Callers then
  // apply their own ranges, so an ISO that clamps to -1 fails the iso > 0 test.
  return int(std::clamp<long>(v, -1, 1 << 30));
}

std::optional<double> positive(std::optional<double> v) {
  // Only finite, strictly positive values are kept, so an exposure of 0 or NaN becomes nothing.
  return v && std::isfinite(*v) && *v > 0 ? v : std::nullopt;
}

// "1/250", "5.6" or "56/10" as XMP writes a rational.
std::optional<double> xmp_number(const Exiv2::XmpData& xmp, const char* key) {
  const QString text = xmp_text(xmp, key);
  if (text.isEmpty()) return std::nullopt;
  bool ok = false;
  const qsizetype slash = text.indexOf(u'/');
  // Without a slash, the whole text is read as a decimal, so "5.6" gives 5.6. With a slash, both
  // halves must parse and the denominator must be positive: "1/250" gives 0.004 and "1/0" gives
  // nothing.
  if (slash < 0) {
    const double v = text.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
  }
  const double num = text.left(slash).toDouble(&ok);
  if (!ok) return std::nullopt;
  const double den = text.mid(slash + 1).toDouble(&ok);
  return ok && den > 0 ? std::optional<double>(num / den) : std::nullopt;
}

std::optional<int> xmp_integer(const Exiv2::XmpData& xmp, const char* key) {
  // A Seq (ISOSpeedRatings) holds its values one by one: the first counts.
  const auto* datum = xmp_at(xmp, key);
  if (!datum || datum->count() < 1) return std::nullopt;
  bool ok = false;
  // toString(0) gives the first value of a sequence. It is rounded, so "99.6" gives 100;
  // non-numbers and values past 2^30 give nothing.
  const double v = QString::fromStdString(datum->toString(0)).trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v) || std::abs(v) > (1 << 30)) return std::nullopt;
  return int(std::lround(v));
}

bool valid_position(double latitude, double longitude) {
  return std::isfinite(latitude) && std::isfinite(longitude) && std::abs(latitude) <= 90 &&
         std::abs(longitude) <= 180;
}

// Degrees, minutes and seconds as three EXIF rationals.
std::optional<double> exif_degrees(const Exiv2::ExifData& exif, const char* key) {
  const auto* datum = exif_at(exif, key);
  // Exactly three rationals are required, none negative, with minutes and seconds under 60. For
  // example, 51/1, 30/1 and 36/1 give 51 + 0.5 + 0.01 = 51.51.
  if (!datum || datum->count() != 3) return std::nullopt;
  const auto d = rational(datum, 0), m = rational(datum, 1), s = rational(datum, 2);
  if (!d || !m || !s || *d < 0 || *m < 0 || *s < 0 || *m >= 60 || *s >= 60) return std::nullopt;
  return *d + *m / 60 + *s / 3600;
}

std::optional<GpsPosition> exif_gps(const Exiv2::ExifData& exif) {
  auto lat = exif_degrees(exif, "Exif.GPSInfo.GPSLatitude");
  auto lon = exif_degrees(exif, "Exif.GPSInfo.GPSLongitude");
  if (!lat || !lon) return std::nullopt;
  // S or W in either case negates the value. The range check comes after the sign, so the south
  // and west extremes pass too.
  if (exif_text(exif, "Exif.GPSInfo.GPSLatitudeRef").startsWith(u'S', Qt::CaseInsensitive))
    *lat = -*lat;
  if (exif_text(exif, "Exif.GPSInfo.GPSLongitudeRef").startsWith(u'W', Qt::CaseInsensitive))
    *lon = -*lon;
  if (!valid_position(*lat, *lon)) return std::nullopt;
  GpsPosition gps{*lat, *lon, std::nullopt};
  // Altitude is only looked at once the position is valid. A missing or unreadable reference fails
  // the == 1 test and leaves the altitude positive.
  if (const auto alt = rational(exif_at(exif, "Exif.GPSInfo.GPSAltitude")); alt && std::isfinite(*alt)) {
    // Reference 1: below sea level.
    const auto ref = integer(exif_at(exif, "Exif.GPSInfo.GPSAltitudeRef"));
    gps.altitude = ref == 1 ? -*alt : *alt;
  }
  return gps;
}

// XMP's "DDD,MM,SSk" or "DDD,MM.mmk", k being N, S, E or W.
std::optional<double> xmp_degrees(const QString& text, QChar negative) {
  // The pattern is one to three degree digits, minutes with optional decimals, optional seconds,
  // then a direction letter. "51,30.6N" gives 51.51, and "0,7.5W" with W as the negative letter
  // gives -0.125.
  static const QRegularExpression form(
      QStringLiteral("^(\\d{1,3}),(\\d{1,2}(?:\\.\\d+)?)(?:,(\\d{1,2}(?:\\.\\d+)?))?([NSEW])$"),
      QRegularExpression::CaseInsensitiveOption);
  const auto m = form.match(text.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  const double minutes = m.captured(2).toDouble();
  const double seconds = m.captured(3).isEmpty() ? 0 : m.captured(3).toDouble();
  // Degrees are not bounded here; valid_position rejects anything past 90 or 180 in the caller.
  if (minutes >= 60 || seconds >= 60) return std::nullopt;
  const double degrees = m.captured(1).toDouble() + minutes / 60 + seconds / 3600;
  return m.captured(4).compare(negative, Qt::CaseInsensitive) == 0 ? -degrees : degrees;
}

std::optional<GpsPosition> xmp_gps(const Exiv2::XmpData& xmp) {
  const auto lat = xmp_degrees(xmp_text(xmp, "Xmp.exif.GPSLatitude"), u'S');
  const auto lon = xmp_degrees(xmp_text(xmp, "Xmp.exif.GPSLongitude"), u'W');
  if (!lat || !lon || !valid_position(*lat, *lon)) return std::nullopt;
  GpsPosition gps{*lat, *lon, std::nullopt};
  // The XMP altitude reference is read as an integer, and a value of 1 negates the altitude, as in
  // EXIF.
  if (const auto alt = xmp_number(xmp, "Xmp.exif.GPSAltitude"); alt && std::isfinite(*alt))
    gps.altitude = xmp_integer(xmp, "Xmp.exif.GPSAltitudeRef") == 1 ? -*alt : *alt;
  return gps;
}

std::optional<int> offset_seconds(const QString& text) {
  // The offset is a sign, two hour digits, an optional colon and two minute digits, so "+02:00"
  // gives 7200 and "-0530" gives -19800. "Z" gives 0, and hours over 14 are refused.
  static const QRegularExpression form(QStringLiteral("^([+-])(\\d{2}):?(\\d{2})$"));
  const QString t = text.trimmed();
  if (t == u"Z") return 0;
  const auto m = form.match(t);
  if (!m.hasMatch()) return std::nullopt;
  const int hours = m.captured(2).toInt(), minutes = m.captured(3).toInt();
  if (hours > 14 || minutes >= 60) return std::nullopt;
  const int seconds = hours * 3600 + minutes * 60;
  return m.captured(1) == u"-" ? -seconds : seconds;
}

// The generic fill tests the optional, so a nullopt value leaves an empty field empty. The QString
// overload treats an empty string as unfilled.
template <typename T>
void fill(T& field, const T& value) {
  if (!field) field = value;
}
void fill(QString& field, const QString& value) {
  if (field.isEmpty()) field = value;
}

}  // namespace

std::optional<DateTaken> parse_date_taken(const QString& date, const QString& offset) {
  // Dates may use ':' or '-' as separators. The time is optional and may follow a space or a T,
  // its seconds are optional and any fraction is dropped. A zone may follow, so "2024:05:01 10:20"
  // gives 10:20:00.
  static const QRegularExpression form(QStringLiteral(
      "^(\\d{4})[:-](\\d{2})[:-](\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?(?:\\.\\d+)?)?"
      "(Z|[+-]\\d{2}:?\\d{2})?$"));
  const auto m = form.match(date.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  DateTaken taken;
  // QDate rejects a month 13 or 31 April, which fails the whole parse rather than keeping a
  // partial date.
  taken.date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  if (!taken.date.isValid()) return std::nullopt;
  // Without a time part, time stays a default, invalid QTime while the date is kept.
  if (!m.captured(4).isEmpty()) {
    taken.time = QTime(m.captured(4).toInt(), m.captured(5).toInt(),
                       m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
    if (!taken.time.isValid()) return std::nullopt;
  }
  // A separate offset wins over a zone written inside the date. "2024-05-01T10:20:30+02:00" with
  // no separate offset gives 7200.
  taken.offset_seconds = offset_seconds(offset);
  if (!taken.offset_seconds && !m.captured(7).isEmpty())
    taken.offset_seconds = offset_seconds(m.captured(7));
  return taken;
}

void take_exif(const Exiv2::ExifData& exif, PictureInformation& info) {
  // Only orientations 1 to 8 are taken. Orientation is assigned, not filled, because EXIF is read
  // first.
  if (const auto o = integer(exif_at(exif, "Exif.Image.Orientation")); o && *o >= 1 && *o <= 8)
    info.orientation = *o;
  fill(info.taken, parse_date_taken(exif_text(exif, "Exif.Photo.DateTimeOriginal"),
                                    exif_text(exif, "Exif.Photo.OffsetTimeOriginal")));
  fill(info.maker, exif_text(exif, "Exif.Image.Make"));
  fill(info.model, exif_text(exif, "Exif.Image.Model"));
  fill(info.lens, exif_text(exif, "Exif.Photo.LensModel"));
  fill(info.exposure_seconds, positive(rational(exif_at(exif, "Exif.Photo.ExposureTime"))));
  fill(info.f_number, positive(rational(exif_at(exif, "Exif.Photo.FNumber"))));
  // ISO and the 35 mm focal length must be positive. Flash must lie in 0 to 0x7f, the seven bits
  // of the EXIF Flash value.
  if (const auto iso = integer(exif_at(exif, "Exif.Photo.ISOSpeedRatings")); iso && *iso > 0)
    fill(info.iso, iso);
  fill(info.focal_length_mm, positive(rational(exif_at(exif, "Exif.Photo.FocalLength"))));
  if (const auto f = integer(exif_at(exif, "Exif.Photo.FocalLengthIn35mmFilm")); f && *f > 0)
    fill(info.focal_length_35mm, f);
  if (const auto flash = integer(exif_at(exif, "Exif.Photo.Flash")); flash && *flash >= 0 &&
                                                                      *flash <= 0x7f)
    fill(info.flash, flash);
  fill(info.gps, exif_gps(exif));
}

void take_xmp(const Exiv2::XmpData& xmp, PictureInformation& info) {
  // exif:DateTimeOriginal is tried before photoshop:DateCreated; once the first parses, fill
  // ignores the second.
  fill(info.taken, parse_date_taken(xmp_text(xmp, "Xmp.exif.DateTimeOriginal")));
  fill(info.taken, parse_date_taken(xmp_text(xmp, "Xmp.photoshop.DateCreated")));
  fill(info.maker, xmp_text(xmp, "Xmp.tiff.Make"));
  fill(info.model, xmp_text(xmp, "Xmp.tiff.Model"));
  // exifEX:LensModel is preferred, and aux:Lens is used only when it gives nothing.
  fill(info.lens, xmp_text(xmp, "Xmp.exifEX.LensModel"));
  fill(info.lens, xmp_text(xmp, "Xmp.aux.Lens"));
  fill(info.exposure_seconds, positive(xmp_number(xmp, "Xmp.exif.ExposureTime")));
  fill(info.f_number, positive(xmp_number(xmp, "Xmp.exif.FNumber")));
  if (const auto iso = xmp_integer(xmp, "Xmp.exif.ISOSpeedRatings"); iso && *iso > 0)
    fill(info.iso, iso);
  fill(info.focal_length_mm, positive(xmp_number(xmp, "Xmp.exif.FocalLength")));
  if (const auto f = xmp_integer(xmp, "Xmp.exif.FocalLengthIn35mmFilm"); f && *f > 0)
    fill(info.focal_length_35mm, f);
  // Only the Fired flag is read, so flash becomes 1 for "True" in any case and 0 for any other
  // text, which sets bit 0 alone.
  const QString fired = xmp_text(xmp, "Xmp.exif.Flash/exif:Fired");
  if (!fired.isEmpty()) fill(info.flash, std::optional<int>(fired.compare(u"True", Qt::CaseInsensitive) == 0));
  fill(info.gps, xmp_gps(xmp));
  // Ratings outside -1 to 5 are left out.
  if (const auto r = xmp_integer(xmp, "Xmp.xmp.Rating"); r && *r >= -1 && *r <= 5) fill(info.rating, r);
  // Keywords are taken as a block only when none are held yet. At most kMaxKeywords values of
  // dc:subject are read, and any that are empty after trimming are skipped.
  if (info.keywords.isEmpty()) {
    if (const auto* subject = xmp_at(xmp, "Xmp.dc.subject")) {
      for (long i = 0, n = std::min<long>(subject->count(), kMaxKeywords); i < n; ++i) {
        const QString word = bounded(QString::fromStdString(subject->toString(i)));
        if (!word.isEmpty()) info.keywords << word;
      }
    }
  }
}

void take_iptc(const Exiv2::IptcData& iptc, PictureInformation& info) {
  // IPTC keywords are used only when XMP gave none.
  if (!info.keywords.isEmpty()) return;
  const auto charset = iptc.findKey(Exiv2::IptcKey("Iptc.Envelope.CharacterSet"));
  // The keywords are decoded as UTF-8 only when the envelope character set equals the sequence
  // compared here; otherwise text_from_bytes gets false.
  const bool utf8 = charset != iptc.end() && charset->toString() == "\x1b%G";
  // Every datum is walked, keeping only application-record Keywords, until kMaxKeywords are held.
  for (const auto& datum : iptc) {
    if (info.keywords.size() >= kMaxKeywords) break;
    if (datum.record() != Exiv2::IptcDataSets::application2 ||
        datum.tag() != Exiv2::IptcDataSets::Keywords)
      continue;
    const QString word = bounded(xmp::text_from_bytes(datum.toString(), utf8));
    if (!word.isEmpty()) info.keywords << word;
  }
}

}  // namespace vandrel
