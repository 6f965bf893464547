#include "core/sharing/xmp_packet.h"

#include <QStringDecoder>

#include <exiv2/exiv2.hpp>

#include <mutex>

namespace vandrel::xmp {

namespace {

// Held while the toolkit registers a namespace; recursive because a
// registration may look the registry up again under the same lock.
std::recursive_mutex& registry_lock() {
  static std::recursive_mutex lock;
  return lock;
}

void lock_unlock(void*, bool lock) {
  if (lock)
    registry_lock().lock();
  else
    registry_lock().unlock();
}

const char* const kDescriptionKey = "Xmp.dc.description";

QString with_lf(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  return text;
}

// XML 1.0 cannot hold the other control characters, nor unpaired
// surrogates; the toolkit would write a packet no reader takes.
QString xml_safe(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out += c;
      out += text[++i];
      continue;
    }
    if (c.isSurrogate() || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) continue;
    if (c.unicode() < 0x20 && c != u'\n' && c != u'\t' && c != u'\r') continue;
    out += c;
  }
  return out;
}

bool contains_doctype(const QByteArray& bytes) {
  return bytes.contains("<!DOCTYPE") || bytes.contains("<!doctype") ||
         bytes.contains("<!ENTITY") || bytes.contains("<!entity");
}

}  // namespace

void ensure_toolkit() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Damaged metadata is common in pictures; exiv2 would say so on
    // stderr for each one.
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::XmpParser::initialize(lock_unlock, nullptr);
  });
}

bool is_acceptable_packet(const QByteArray& packet) {
  if (packet.size() > kMaxPacketBytes) return false;
  if (contains_doctype(packet)) return false;
  // UTF-16 and UTF-32 packets spell the markup with NULs between.
  if (packet.contains('\0')) {
    QByteArray narrow = packet;
    narrow.replace('\0', QByteArray());
    if (contains_doctype(narrow)) return false;
  }
  return true;
}

std::optional<Exiv2::XmpData> parse_packet(const QByteArray& packet) {
  if (!is_acceptable_packet(packet)) return std::nullopt;
  ensure_toolkit();
  try {
    Exiv2::XmpData data;
    if (Exiv2::XmpParser::decode(data, packet.toStdString()) != 0) return std::nullopt;
    return data;
  } catch (...) {
    return std::nullopt;
  }
}

QString description_of(const Exiv2::XmpData& data) {
  try {
    const auto it = data.findKey(Exiv2::XmpKey(kDescriptionKey));
    if (it == data.end()) return {};
    if (const auto* alt = dynamic_cast<const Exiv2::LangAltValue*>(&it->value())) {
      if (alt->value_.empty()) return {};
      const auto def = alt->value_.find("x-default");
      return with_lf(QString::fromStdString(def != alt->value_.end() ? def->second
                                                                     : alt->value_.begin()->second));
    }
    // Some writers put a plain text where XMP asks for a language list.
    return with_lf(QString::fromStdString(it->toString()));
  } catch (...) {
    return {};
  }
}

std::optional<QByteArray> packet_with_description(Exiv2::XmpData data, const QString& text) {
  ensure_toolkit();
  try {
    const Exiv2::XmpKey key(kDescriptionKey);
    Exiv2::LangAltValue value;
    const auto it = data.findKey(key);
    if (it != data.end()) {
      if (const auto* alt = dynamic_cast<const Exiv2::LangAltValue*>(&it->value()))
        value.value_ = alt->value_;
      data.erase(it);
    }
    value.value_["x-default"] = xml_safe(text).toStdString();
    data.add(key, &value);
    std::string packet;
    if (Exiv2::XmpParser::encode(packet, data,
                                 Exiv2::XmpParser::omitPacketWrapper |
                                     Exiv2::XmpParser::useCompactFormat) != 0)
      return std::nullopt;
    return QByteArray::fromStdString(packet);
  } catch (...) {
    return std::nullopt;
  }
}

QString text_from_bytes(const std::string& bytes, bool declared_utf8) {
  QByteArray raw = QByteArray::fromStdString(bytes.substr(0, bytes.find('\0')));
  // Cameras pad these fields to a fixed width.
  while (raw.endsWith(' ')) raw.chop(1);
  if (declared_utf8) return with_lf(QString::fromUtf8(raw));
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString as_utf8 = utf8(raw);
  return with_lf(utf8.hasError() ? QString::fromLatin1(raw) : as_utf8);
}

}  // namespace vandrel::xmp
