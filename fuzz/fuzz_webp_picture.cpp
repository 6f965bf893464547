// A WebP file as found on disk, through the libwebp wrapper: its header and
// EXIF chunk, a scaled decode, a cropped one at odd corners, and the whole
// picture when it is small; an animation through the picture loader. Nothing may crash, stall or allocate without
// bound.

#include "fuzz_support.h"
#include "core/pictures/picture_loader.h"
#include "core/pictures/webp_picture.h"

using namespace vandrel;
using namespace vandrel::fuzzing;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  start(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = QStringLiteral("p.webp");
  write_file(path, input(data, size));
  WebpPicture picture;
  bool animated = false;
  if (picture.open(path, &animated, nullptr)) {
    const QSize stored = picture.stored();
    check(stored.width() > 0 && stored.height() > 0, "a size once open");
    const QImage scaled = picture.decode(QRect(), QSize(23, 17), nullptr);
    check(scaled.isNull() || scaled.size() == QSize(23, 17), "scaled to the size asked");
    const QRect crop = QRect(1, 3, 9, 7) & QRect(QPoint(0, 0), stored);
    if (!crop.isEmpty()) {
      const QImage part = picture.decode(crop, QSize(), nullptr);
      check(part.isNull() || part.size() == crop.size(), "cropped to the part asked");
    }
    if (qint64(stored.width()) * stored.height() <= 4'000'000) (void)picture.decode({}, {}, nullptr);
  } else if (!animated) {
    return 0;
  }
  // An animation goes to Qt's reader, planned by its canvas.
  const QImage scaled = load_picture_scaled(path, QSize(23, 17));
  check(scaled.isNull() || scaled.size() == QSize(23, 17), "the loader scales to the box");
  (void)load_picture_part(path, QRect(2, 2, 40, 30));
  return 0;
}
