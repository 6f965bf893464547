// A JPEG's EXIF block as found on disk: the walk over the markers to the
// block, libexif's reading of it (orientation and embedded preview), and
// the preview decoded and turned for a picture of either shape. Nothing may
// crash, stall or allocate without bound.

#include "fuzz_support.h"
#include "core/pictures/picture_loader.h"
#include "core/thumbnails/exif_preview.h"

using namespace vandrel;
using namespace vandrel::fuzzing;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  start(argc, argv);
  // The JPEG plug-in loads once here, not inside the first input's leak
  // check.
  QImage small(4, 4, QImage::Format_RGB32);
  small.fill(Qt::darkGreen);
  small.save(QStringLiteral("p.jpg"));
  (void)load_exif_preview(QStringLiteral("p.jpg"), QSize(4, 4));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = input(data, size);
  // The input as a whole file, and as an EXIF block on its own.
  const QByteArray block = exif_block_of(bytes);
  check(block.size() <= bytes.size(), "the block lies within the file");
  for (const QByteArray& candidate : {block, bytes}) {
    const ExifPreview preview = parse_exif_preview(candidate);
    check(preview.orientation >= 1 && preview.orientation <= 8, "orientation from 1 to 8");
  }
  write_file(QStringLiteral("p.jpg"), bytes);
  for (const QSize picture : {QSize(6000, 4000), QSize(4000, 6000)}) {
    const QImage image = load_exif_preview(QStringLiteral("p.jpg"), picture);
    check(image.isNull() || proportions_match(image.size(), picture), "preview of the picture's shape");
  }
  return 0;
}
