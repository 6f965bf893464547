// A picture as found on disk, told about by the information window's
// reader (any kind: the reader tells by content). Reading never fails
// loudly, and every field it gives is within its range and its limits.

#include "core/information/picture_information.h"
#include "fuzz_support.h"

#include <cmath>

using namespace vandrel;
using namespace vandrel::fuzzing;

// Runs once before any input and hands libFuzzer's arguments to the shared start routine;
// returning 0 lets the run go on.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  start(argc, argv);
  return 0;
}

// Each input is written whole as one file and read back once, and every field the reader fills is
// checked against its bound.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString picture = QStringLiteral("p.pic");
  write_file(picture, input(data, size));
  const PictureInformation info = read_picture_information(picture);
  // The reported size must equal the bytes written, so an empty input must give 0.
  check(info.file_bytes == qint64(size), "the file's size");
  // Zero is admitted alongside EXIF's values 1 to 8.
  check(info.orientation >= 0 && info.orientation <= 8, "an orientation of EXIF's eight");
  for (const QString* text : {&info.maker, &info.model, &info.lens})
    check(text->size() <= kMaxFieldChars, "texts within their limit");
  check(info.keywords.size() <= kMaxKeywords, "keywords within their limit");
  for (const QString& word : info.keywords)
    check(!word.isEmpty() && word.size() <= kMaxFieldChars, "each keyword within its limit");
  if (info.taken) check(info.taken->date.isValid(), "a date taken is a date");
  // The bound is 14 hours, 50400 seconds, either side of UTC.
  if (info.taken && info.taken->offset_seconds)
    check(std::abs(*info.taken->offset_seconds) <= 14 * 3600, "an offset of the world's");
  // Each of the three figures, when present, must be finite and above zero, so NaN, infinity, zero
  // and negatives all fail.
  for (const auto& v : {info.exposure_seconds, info.f_number, info.focal_length_mm})
    if (v) check(std::isfinite(*v) && *v > 0, "exposure figures are positive");
  if (info.iso) check(*info.iso > 0, "an ISO is positive");
  if (info.flash) check(*info.flash >= 0 && *info.flash <= 0x7f, "a flash of EXIF's bits");
  // The range runs from -1 to 5.
  if (info.rating) check(*info.rating >= -1 && *info.rating <= 5, "a rating of XMP's");
  if (info.gps) {
    check(std::abs(info.gps->latitude) <= 90 && std::abs(info.gps->longitude) <= 180,
          "a position on the earth");
    check(geo_uri(*info.gps).startsWith(QStringLiteral("geo:")), "a geo: URI");
  }
  return 0;
}
