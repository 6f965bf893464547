#pragma once

#include "core/information/picture_information.h"

namespace Exiv2 {
class ExifData;
class IptcData;
class XmpData;
}  // namespace Exiv2

namespace vandrel {

// The fields of parsed metadata put into `info`. EXIF first; XMP and IPTC
// fill only what is still empty. Values out of their range (a zero
// denominator, a latitude past 90 degrees, a month 13) are left out.
void take_exif(const Exiv2::ExifData& exif, PictureInformation& info);
void take_xmp(const Exiv2::XmpData& xmp, PictureInformation& info);
void take_iptc(const Exiv2::IptcData& iptc, PictureInformation& info);

// An EXIF or XMP date ("2024:05:01 10:20:30", "2024-05-01T10:20:30+02:00")
// with an offset ("+02:00", "Z") given apart or in it; nothing when it is
// no date.
std::optional<DateTaken> parse_date_taken(const QString& date, const QString& offset = {});

}  // namespace vandrel
