#include "core/pictures/tiff_reduced_image.h"

#include "core/pictures/decode_budget.h"
#include "core/pictures/decode_gate.h"
#include "core/pictures/exif_orientation.h"
#include "core/pictures/picture_loader.h"
#include "core/platform/path_resolver.h"

#include <QFile>
#include <QFileInfo>

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <memory>
#include <optional>
#include <vector>

namespace vandrel {

namespace {

// Files carry one reduced image, or a pyramid of a few; past these the
// rest is not looked at.
constexpr int kMaxChainDirectories = 8;
constexpr int kMaxSubDirectories = 8;
// What libtiff may allocate at once while reading a reduced image: its
// strips or tiles, and any tag array of a damaged header.
constexpr tmsize_t kMaxLibtiffAllocation = tmsize_t(32) << 20;

// A damaged file is found out by what comes back, not by messages.
int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

TiffFile open_tiff(const QString& real) {
  std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(TIFFOpenOptionsAlloc(),
                                                                       TIFFOpenOptionsFree);
  if (!options) return {};
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxLibtiffAllocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), quiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), quiet, nullptr);
  // "m": read, never map: a file cut short by another program would
  // otherwise end the process when a mapped page is touched.
  return TiffFile(TIFFOpenExt(QFile::encodeName(real).constData(), "rm", options.get()));
}

QSize size_of(TIFF* tiff) {
  uint32_t width = 0, height = 0;
  if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) ||
      !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) || width == 0 || height == 0 ||
      width > uint32_t(kMaxDecodedSide) || height > uint32_t(kMaxDecodedSide))
    return {};
  return QSize(int(width), int(height));
}

int orientation_of(TIFF* tiff) {
  uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
  return orientation >= 1 && orientation <= 8 ? orientation : ORIENTATION_TOPLEFT;
}

bool reduced(TIFF* tiff) {
  uint32_t type = 0;
  return TIFFGetField(tiff, TIFFTAG_SUBFILETYPE, &type) && (type & FILETYPE_REDUCEDIMAGE);
}

// Where a reduced image is: its number in the chain, or a SubIFD's offset.
struct Place {
  std::optional<tdir_t> number;
  uint64_t offset = 0;
  QSize size;
};

bool go_to(TIFF* tiff, const Place& place) {
  return place.number ? TIFFSetDirectory(tiff, *place.number) != 0
                      : TIFFSetSubDirectory(tiff, place.offset) != 0;
}

// The picture the first IFD holds, and what a reduced image of it must be.
struct Wanted {
  QSize stored;
  int orientation = ORIENTATION_TOPLEFT;
  QSize at_least;  // upright

  // Whether the current IFD is a reduced image that may stand for the
  // picture: its own orientation, where it gives one, must be the
  // picture's, since the picture's is what it is turned by.
  bool fits(TIFF* tiff, QSize size) const {
    uint16_t own = 0;
    if (!reduced(tiff) || size.isEmpty() ||
        (TIFFGetField(tiff, TIFFTAG_ORIENTATION, &own) && own != orientation))
      return false;
    const QSize upright = orientation >= ORIENTATION_LEFTTOP ? size.transposed() : size;
    char why[1024];
    return proportions_match(size, stored) && size.width() <= kMaxEmbeddedThumbnailSide &&
           size.height() <= kMaxEmbeddedThumbnailSide && upright.width() >= at_least.width() &&
           upright.height() >= at_least.height() && TIFFRGBAImageOK(tiff, why);
  }
};

void keep_smaller(std::optional<Place>& best, Place place) {
  const auto area = [](QSize s) { return qint64(s.width()) * s.height(); };
  if (!best || area(place.size) < area(best->size)) best = place;
}

// The smallest reduced image that fits, from the chain after the first IFD
// and from the first IFD's SubIFDs.
std::optional<Place> choose(TIFF* tiff, const Wanted& wanted, const std::vector<uint64_t>& subs) {
  std::optional<Place> best;
  for (int n = 1; n < kMaxChainDirectories && TIFFReadDirectory(tiff); ++n) {
    const QSize size = size_of(tiff);
    if (wanted.fits(tiff, size)) keep_smaller(best, {TIFFCurrentDirectory(tiff), 0, size});
  }
  for (const uint64_t offset : subs) {
    if (!TIFFSetSubDirectory(tiff, offset)) continue;
    const QSize size = size_of(tiff);
    if (wanted.fits(tiff, size)) keep_smaller(best, {std::nullopt, offset, size});
  }
  return best;
}

// The current IFD's pixels as stored: libtiff is asked for the orientation
// the IFD itself gives, so it turns nothing.
QImage read_as_stored(TIFF* tiff, QSize size) {
  const qint64 pixels = qint64(size.width()) * size.height();
  std::vector<uint32_t> raster(size_t(pixels), 0);
  if (!TIFFReadRGBAImageOriented(tiff, uint32_t(size.width()), uint32_t(size.height()),
                                 raster.data(), orientation_of(tiff), 1))
    return {};
  // libtiff gives premultiplied alpha, as ABGR by value.
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  for (int y = 0; y < size.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    const uint32_t* from = raster.data() + size_t(y) * size_t(size.width());
    for (int x = 0; x < size.width(); ++x)
      line[x] = qRgba(int(TIFFGetR(from[x])), int(TIFFGetG(from[x])), int(TIFFGetB(from[x])),
                      int(TIFFGetA(from[x])));
  }
  return image;
}

}  // namespace

QImage load_tiff_reduced_image(const QString& path, QSize at_least) {
  pass_decode_gate(path);
  const QString real = resolve_path(path);
  // A pipe named like a picture would stop the reader until someone writes.
  if (!QFileInfo(real).isFile()) return {};
  const TiffFile file = open_tiff(real);
  TIFF* tiff = file.get();
  if (!tiff) return {};

  Wanted wanted{size_of(tiff), orientation_of(tiff), at_least.expandedTo(QSize(1, 1))};
  // A first IFD that is itself reduced leaves no picture to stand for.
  if (wanted.stored.isEmpty() || reduced(tiff)) return {};
  std::vector<uint64_t> subs;
  uint16_t count = 0;
  uint64_t* offsets = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_SUBIFD, &count, &offsets) && offsets)
    subs.assign(offsets, offsets + std::min<int>(count, kMaxSubDirectories));

  const std::optional<Place> place = choose(tiff, wanted, subs);
  if (!place || !go_to(tiff, *place) || size_of(tiff) != place->size) return {};
  // The raster, the image made from it and its upright copy.
  DecodeBudgetShare share(qint64(place->size.width()) * place->size.height() * 12);
  const QImage image = read_as_stored(tiff, place->size);
  if (image.isNull()) return {};
  return turned(image, transformation_of_orientation(wanted.orientation));
}

}  // namespace vandrel
