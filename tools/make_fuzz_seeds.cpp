// Writes the seeds of lying headers that the fuzz targets start from
// besides their committed ones: each file claims far more than it holds,
// so each is a few kilobytes. scripts/robustness runs it into its own
// directory; the seeds are never committed.
//
//   make_fuzz_seeds DIRECTORY      (writes DIRECTORY/<target>/<seed>)

#include "core/pictures/heif_boxes.h"
#include "support/picture_kind_fixtures.h"
#include "support/picture_fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QtEndian>

#include <cstdio>

using namespace vandrel;
using namespace vandrel::fixtures;

namespace {

QImage tiny() {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  return image;
}

// 100 x 50, one colour a quarter, for pictures whose reduced copies are
// turned.
QImage quartered() {
  QImage image(100, 50, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QPainter(&image).fillRect(0, 0, 50, 25, Qt::red);
  return image;
}

// Sets the length field of the first `type` block at or after `from` to
// `claimed`: big-endian 4 bytes before a PNG chunk's type, little-endian
// after a RIFF chunk's.
QByteArray claiming_length(QByteArray bytes, const QByteArray& type, quint32 claimed, bool riff) {
  const qsizetype at = bytes.indexOf(type, 8);
  if (at < 4) return {};
  if (riff)
    qToLittleEndian(claimed, bytes.data() + at + 4);
  else
    qToBigEndian(claimed, bytes.data() + at - 4);
  return bytes;
}

// A TIFF whose ImageDescription says it holds `claimed` bytes.
QByteArray tiff_description_claiming(quint32 claimed) {
  QByteArray bytes = tiff_bytes(tiny(), 1, "a description");
  const qsizetype at = bytes.indexOf(QByteArray("\x0e\x01\x02\x00", 4));  // tag 270, ASCII
  if (at < 0 || !bytes.startsWith("II")) return {};
  qToLittleEndian(claimed, bytes.data() + at + 4);
  return bytes;
}

// fuzz_shared_description reads two sidecars and the picture, NUL apart.
QByteArray picture_only(const QByteArray& picture) { return QByteArray(2, '\0') + picture; }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds DIRECTORY\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  const QByteArray xmp_head("XML:com.adobe.xmp\0\0\0\0\0", 22);
  const QByteArray packet = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>";
  const struct {
    const char* target;
    const char* name;
    QByteArray bytes;
  } seeds[] = {
      {"fuzz_heif_picture", "grid_of_2x2.heic",
       heif_grid({2, 2}, {128, 128}, {128, 128}, {64, 64})},
      {"fuzz_heif_picture", "grid_lies_about_its_output.heic",
       heif_grid({2, 2}, {32000, 32000}, {1000, 1000}, {16000, 16000})},
      {"fuzz_heif_picture", "grid_lies_about_its_output.avif",
       heif_grid({2, 1}, {20000, 64}, {128, 64}, {64, 64}, true)},
      {"fuzz_heif_picture", "stream_larger_than_ispe.heic", heif_coded({512, 512}, {64, 64})},
      {"fuzz_heif_picture", "stream_larger_than_ispe.avif", heif_coded({512, 512}, {64, 64}, true)},
      {"fuzz_heif_picture", "items_past_the_limit.heic",
       heif_coded({64, 64}, {64, 64}, false, kMaxHeifItems)},
      {"fuzz_webp_picture", "animated_canvas_of_9000.webp", animated_webp_claiming({9000, 9000})},
      {"fuzz_webp_picture", "animated_small.webp", animated_webp_claiming({64, 48})},
      {"fuzz_picture_loader", "grey_png_of_10000.png", png_claiming({10000, 10000}, 8, 0)},
      {"fuzz_picture_loader", "rgba16_png_of_7200.png", png_claiming({7200, 7200}, 16, 6)},
      {"fuzz_picture_loader", "grey16_tiff_of_10000.tif", tiff_claiming({10000, 10000}, 16)},
      {"fuzz_tiff_reduced_image", "reduced_in_the_chain.tif",
       tiff_with_reduced(quartered(), 1, {{quartered().scaled(50, 25), false}})},
      {"fuzz_tiff_reduced_image", "reduced_in_subifds_turned.tif",
       tiff_with_reduced(quartered(), 6,
                         {{quartered().scaled(50, 25), true}, {quartered().scaled(76, 38), true}})},
      {"fuzz_shared_description", "png_xmp_claiming_20_mb",
       picture_only(claiming_length(png_with_chunk(tiny(), "iTXt", xmp_head + packet), "iTXt",
                                    20u << 20, false))},
      {"fuzz_shared_description", "webp_xmp_claiming_20_mb",
       picture_only(claiming_length(webp_with_chunk(tiny(), "XMP ", packet), "XMP ", 20u << 20,
                                    true))},
      {"fuzz_shared_description", "tiff_description_claiming_20_mb",
       picture_only(tiff_description_claiming(20u << 20))},
  };
  int failed = 0;
  for (const auto& seed : seeds) {
    const QString dir = out.filePath(QString::fromLatin1(seed.target));
    if (seed.bytes.isEmpty() || !QDir().mkpath(dir) ||
        !write_file(dir + u'/' + QString::fromLatin1(seed.name), seed.bytes)) {
      std::fprintf(stderr, "make_fuzz_seeds: %s/%s not written\n", seed.target, seed.name);
      failed = 1;
    }
  }
  return failed;
}
