// A picture file as found on disk: the header check, then decoding scaled
// to a box the program draws into and the part of it at its own size, then,
// for a picture small enough, the whole decode. Nothing may crash, stall or allocate without bound.

#include "fuzz_support.h"
#include "platform/picture_loader.h"

#include <QImageReader>

using namespace vandrel;
using namespace vandrel::fuzzing;

namespace {

const QSize kBoxes[] = {{89, 89}, {369, 425}, {529, 537}, {1, 1}};
const char* const kNames[] = {"p.jpg", "p.gif", "p.bmp"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  start(argc, argv);
  // The image plug-ins load once here, not inside the first input's leak
  // check.
  QImage small(4, 4, QImage::Format_RGB32);
  small.fill(Qt::darkGreen);
  for (const char* name : kNames) {
    small.save(QString::fromLatin1(name));
    (void)load_picture_scaled(QString::fromLatin1(name), QSize(2, 2));
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = QString::fromLatin1(kNames[size % 3]);
  write_file(path, input(data, size));

  const QSize shown = read_picture_size(path);
  // Admitted only when at least its 1/8 decode fits the limit.
  check(!shown.isValid() ||
            (shown.width() <= 65535 && shown.height() <= 65535 &&
             qint64((shown.width() + 7) / 8) * ((shown.height() + 7) / 8) * 4 <= kDecodeLimitBytes),
        "sizes within the limits");
  const QSize box = kBoxes[(size / 3) % 4];
  const QImage scaled = load_picture_scaled(path, box);
  check(scaled.isNull() || scaled.size() == box, "scaled to the box");
  const QImage part = load_picture_part(path, QRect(QPoint(3, 5), box));
  check(part.isNull() || (part.width() <= box.width() && part.height() <= box.height()),
        "a part no larger than asked");
  if (shown.isValid() && qint64(shown.width()) * shown.height() <= 4'000'000)
    (void)load_picture(path);
  return 0;
}
