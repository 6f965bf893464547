// A HEIC, HEIF or AVIF file as found on disk, through the libheif wrapper:
// its boxes read, its embedded thumbnail, and its image decoded when the
// picture loader's limit admits it. Nothing may crash, stall or allocate
// without bound.

#include "fuzz_support.h"
#include "core/pictures/heif_picture.h"
#include "core/pictures/picture_loader.h"

using namespace vandrel;
using namespace vandrel::fuzzing;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  start(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = QStringLiteral("p.heic");
  write_file(path, input(data, size));
  HeifPicture picture;
  if (!picture.open(path, nullptr)) return 0;
  const QSize shown = picture.shown();
  check(shown.width() > 0 && shown.height() > 0, "a size once open");
  const QImage thumbnail = picture.thumbnail(QSize(8, 8));
  check(thumbnail.isNull() || (thumbnail.width() <= kMaxEmbeddedThumbnailSide &&
                               thumbnail.height() <= kMaxEmbeddedThumbnailSide),
        "thumbnails are small");
  // Whole decodes of small pictures only, as the loader admits them.
  if (qint64(shown.width()) * shown.height() <= 4'000'000) {
    const QImage image = picture.decode(nullptr);
    check(image.isNull() || image.size() == shown, "decoded at the size the header gives");
  }
  const QImage scaled = load_picture_scaled(path, QSize(37, 29));
  check(scaled.isNull() || scaled.size() == QSize(37, 29), "scaled to the box");
  return 0;
}
