#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Exiv2 {
class XmpData;
}

namespace vandrel::xmp {

// Sidecars and packets larger than this are not parsed: real ones are a few
// kilobytes, and the parser builds a tree many times the packet's size.
inline constexpr qsizetype kMaxPacketBytes = 1 << 20;

// Makes exiv2's XMP toolkit ready for use from any thread, and exiv2 quiet
// (damaged metadata is common; it would say so on stderr each time). The
// toolkit's start is not thread-safe, so it runs once (std::call_once)
// before any packet is parsed; after it, the toolkit runs each of its calls
// under its own lock, exiv2 keeps its table of namespaces under a lock of
// its own, and the lock handed over here serialises the toolkit's
// registrations of the namespaces met in packets. Everything here that
// parses calls it; it is cheap after the first call. Other code using
// exiv2's XMP on threads calls it first too.
void ensure_toolkit();

// Whether a packet may be handed to the parser at all: not too large, and
// without a document type, which is where entity definitions (and so
// entity expansion) live. XMP never needs one.
bool is_acceptable_packet(const QByteArray& packet);

// The packet parsed, or nothing where it is refused or not XMP.
std::optional<Exiv2::XmpData> parse_packet(const QByteArray& packet);

// dc:description of parsed XMP: the x-default entry, else the first; line
// breaks as LF. Empty where there is none.
QString description_of(const Exiv2::XmpData& data);

// `data` with its x-default dc:description set to `text` (the other
// languages and every other property kept), as a packet for a sidecar.
// Nothing where the toolkit cannot write it.
std::optional<QByteArray> packet_with_description(Exiv2::XmpData data, const QString& text);

// Text the metadata stored as bytes: UTF-8 where declared or where it is
// valid UTF-8, else Latin-1 (older cameras and editors), cut at the first
// NUL and without the spaces that pad it; line breaks as LF.
QString text_from_bytes(const std::string& bytes, bool declared_utf8 = false);

}  // namespace vandrel::xmp
