// A shared thumbnail cache entry as found on disk, which anyone who writes
// to the cache can plant: its keys are read from the chunks and its picture
// decoded only when they match. The input is the URI and the modification
// time the entry must carry, then the entry's bytes, cut at NUL bytes.
// Nothing may crash, stall or allocate without bound; an accepted entry
// carries the keys, is small, and reads back the same once written again.

#include "fuzz_support.h"
#include "core/thumbnails/thumbnail_entry.h"

using namespace vandrel;
using namespace vandrel::fuzzing;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  start(argc, argv);
  // The PNG reader sets itself up once here, not inside the first input's
  // leak check.
  QImage small(4, 4, QImage::Format_RGB32);
  small.fill(Qt::darkGreen);
  const ThumbnailKeys keys{"file:///p.jpg", "1", {}};
  (void)decode_thumbnail_entry(encode_thumbnail_entry(small, keys), keys);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QList<QByteArray> fields = parts(input(data, size), 3);
  if (fields.size() < 3) return 0;
  const ThumbnailKeys keys{fields[0], fields[1], {}};
  const QByteArray& entry = fields[2];
  const QImage image = decode_thumbnail_entry(entry, keys);
  if (image.isNull()) return 0;

  check(entry.size() <= kMaxThumbnailEntryBytes, "a bounded entry");
  check(image.width() <= kMaxThumbnailSide && image.height() <= kMaxThumbnailSide,
        "a picture of at most 256 pixels a side");
  check(image.text(QStringLiteral("Thumb::URI")).toLatin1() == keys.uri &&
            image.text(QStringLiteral("Thumb::MTime")).toLatin1() == keys.mtime,
        "the entry carries the keys");
  // The size is checked only where the entry records one.
  const QString recorded = image.text(QStringLiteral("Thumb::Size"));
  if (!recorded.isNull())
    check(decode_thumbnail_entry(entry, {keys.uri, keys.mtime, recorded.toLatin1() + "0"})
              .isNull(),
          "another file size refused");

  const QByteArray again = encode_thumbnail_entry(image, keys);
  const QImage reread = decode_thumbnail_entry(again, keys);
  check(!reread.isNull(), "a written entry is read back");
  check(reread.convertToFormat(QImage::Format_ARGB32) ==
            image.convertToFormat(QImage::Format_ARGB32),
        "the same pixels read back");
  return 0;
}
