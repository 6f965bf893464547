// A TIFF as found on disk, for its thumbnail: the walk over its IFDs and
// SubIFDs to a reduced-resolution image, that image read and turned. Nothing
// may crash, stall or allocate without bound.

#include "fuzz_support.h"
#include "core/pictures/picture_loader.h"
#include "core/pictures/tiff_reduced_image.h"

using namespace vandrel;
using namespace vandrel::fuzzing;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  start(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = QStringLiteral("p.tif");
  write_file(path, input(data, size));
  for (const QSize at_least : {QSize(1, 1), QSize(40, 20), QSize(20, 40)}) {
    const QImage image = load_tiff_reduced_image(path, at_least);
    check(image.isNull() || (image.width() <= kMaxEmbeddedThumbnailSide &&
                             image.height() <= kMaxEmbeddedThumbnailSide),
          "reduced images are small");
    check(image.isNull() || (image.width() >= at_least.width() &&
                             image.height() >= at_least.height()),
          "reduced images cover what was asked");
  }
  return 0;
}
