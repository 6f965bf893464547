#include "support/large_jpeg.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace vandrel::fixtures {

namespace {

struct ErrorExit {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

void on_error(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorExit*>(cinfo->err)->jump, 1);
}

// The EXIF payload (after the APP1 marker and length) carrying only the
// orientation tag, big-endian.
std::vector<JOCTET> exif_payload(int orientation) {
  const unsigned char bytes[] = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8,
                                 0, 1,                    // one entry
                                 0x01, 0x12, 0, 3,        // Orientation, SHORT
                                 0, 0, 0, 1,              // one value
                                 0, static_cast<unsigned char>(orientation), 0, 0,
                                 0, 0, 0, 0};             // no next directory
  return std::vector<JOCTET>(std::begin(bytes), std::end(bytes));
}

// One value of a wave table: 0..1 with the given period in pixels.
std::vector<float> wave(int length, double period, double phase) {
  std::vector<float> table(length);
  for (int i = 0; i < length; ++i)
    table[i] = float(0.5 + 0.5 * std::sin(phase + 2 * M_PI * i / period));
  return table;
}

}  // namespace

bool write_large_jpeg(const QString& path, QSize size, const LargeJpegOptions& options) {
  if (size.isEmpty() || size.width() > 65500 || size.height() > 65500) return false;
  FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
  if (!out) return false;

  const int w = size.width();
  const int h = size.height();
  // Waves of a few hundred pixels, different per channel and seed, so the
  // picture has the smooth areas and edges of a photo at every scale.
  const double phase = options.seed * 0.7;
  const std::vector<float> wx = wave(w, 613.0, phase), wy = wave(h, 467.0, 2 * phase);
  const std::vector<float> vx = wave(w, 97.0, 3 * phase), vy = wave(h, 151.0, phase + 1);

  jpeg_compress_struct cinfo;
  ErrorExit err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = on_error;
  // Everything below lives outside the jump's reach or is plain data.
  constexpr int kStrip = 16;
  std::vector<JSAMPLE> strip(size_t(w) * 3 * kStrip);
  std::vector<JSAMPROW> rows(kStrip);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::fclose(out);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, out);
  cinfo.image_width = JDIMENSION(w);
  cinfo.image_height = JDIMENSION(h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, options.quality, TRUE);
  cinfo.dct_method = JDCT_IFAST;
  if (options.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  if (options.exif_orientation >= 1 && options.exif_orientation <= 8) {
    const std::vector<JOCTET> exif = exif_payload(options.exif_orientation);
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif.data(), unsigned(exif.size()));
  }

  quint32 grain = options.seed * 2654435761u + 1;
  while (cinfo.next_scanline < cinfo.image_height) {
    const int first = int(cinfo.next_scanline);
    const int count = std::min(kStrip, h - first);
    for (int r = 0; r < count; ++r) {
      const int y = first + r;
      JSAMPLE* p = strip.data() + size_t(r) * w * 3;
      rows[r] = p;
      for (int x = 0; x < w; ++x) {
        grain ^= grain << 13;
        grain ^= grain >> 17;
        grain ^= grain << 5;
        const int noise = int(grain & 15) - 8;
        const float a = wx[x] * wy[y];
        const float b = vx[x] * vy[y];
        p[0] = JSAMPLE(std::clamp(int(40 + 180 * a + 30 * b) + noise, 0, 255));
        p[1] = JSAMPLE(std::clamp(int(60 + 120 * b + 60 * wy[y]) + noise, 0, 255));
        p[2] = JSAMPLE(std::clamp(int(30 + 150 * wx[x] * (1 - b)) + noise, 0, 255));
        p += 3;
      }
    }
    jpeg_write_scanlines(&cinfo, rows.data(), JDIMENSION(count));
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return std::fclose(out) == 0;
}

}  // namespace vandrel::fixtures
