#include "core/pictures/ycbcr_to_rgb.h"

#include "core/pictures/row_bands.h"

#include <array>
#include <cstddef>
#include <vector>

namespace vandrel {

namespace {

struct Coefficients {
  float r_cr = 1.402f;
  float g_cb = -0.344136f;
  float g_cr = -0.714136f;
  float b_cb = 1.772f;
};

// Kr and Kb of the matrices with fixed ones; the rest convert by the
// defaults above, as libheif does.
Coefficients coefficients_of(int matrix) {
  float kr = 0, kb = 0;
  switch (matrix) {
    case 1: kr = 0.2126f; kb = 0.0722f; break;
    case 4: kr = 0.30f; kb = 0.11f; break;
    case 5:
    case 6: kr = 0.299f; kb = 0.114f; break;
    case 7: kr = 0.212f; kb = 0.087f; break;
    case 9:
    case 10: kr = 0.2627f; kb = 0.0593f; break;
    default: return {};
  }
  // The same expressions in the same order: the float results must match.
  Coefficients c;
  c.r_cr = 2 * (-kr + 1);
  c.g_cb = 2 * kb * (-kb + 1) / (kb + kr - 1);
  c.g_cr = 2 * kr * (-kr + 1) / (kb + kr - 1);
  c.b_cb = 2 * (-kb + 1);
  return c;
}

inline uint8_t clipped(float value) {
  const long rounded = long(value + 0.5f);
  return uint8_t(rounded < 0 ? 0 : rounded > 255 ? 255 : rounded);
}

// Each sample's term, worked out once for all 256 values: a sum of the
// same rounded floats is the same float. Red and blue, which hang on two
// samples each, are looked up whole, by chroma and then luma.
struct Terms {
  std::array<float, 256> y, g_cb, g_cr;
  std::vector<uint8_t> red, blue;
};

Terms terms_of(const YcbcrColours& colours) {
  const Coefficients c = coefficients_of(colours.matrix);
  Terms t;
  std::array<float, 256> chroma;
  for (int v = 0; v < 256; ++v) {
    float y = float(v);
    chroma[size_t(v)] = float(v - 128);
    if (!colours.full_range) {
      y = (y - 16.0f) * 1.1689f;
      chroma[size_t(v)] = chroma[size_t(v)] * 1.1429f;
    }
    t.y[size_t(v)] = y;
    t.g_cb[size_t(v)] = c.g_cb * chroma[size_t(v)];
    t.g_cr[size_t(v)] = c.g_cr * chroma[size_t(v)];
  }
  t.red.resize(256 * 256);
  t.blue.resize(256 * 256);
  for (size_t v = 0; v < 256; ++v) {
    const float r_cr = c.r_cr * chroma[v], b_cb = c.b_cb * chroma[v];
    for (size_t y = 0; y < 256; ++y) {
      t.red[v * 256 + y] = clipped(t.y[y] + r_cr);
      t.blue[v * 256 + y] = clipped(t.y[y] + b_cb);
    }
  }
  return t;
}

}  // namespace

bool ycbcr_to_rgb_takes(const YcbcrColours& colours) {
  return colours.matrix != 0 && colours.matrix != 8 && colours.matrix != 12 &&
         colours.matrix != 13;
}

void ycbcr_to_rgb(int width, int height, int chroma, const YcbcrColours& colours,
                  Plane8<const uint8_t> y, Plane8<const uint8_t> cb, Plane8<const uint8_t> cr,
                  Plane8<uint8_t> r, Plane8<uint8_t> g, Plane8<uint8_t> b) {
  const Terms t = terms_of(colours);
  const int across = chroma == 3 ? 0 : 1;
  const int down = chroma == 1 ? 1 : 0;
  in_row_bands(height, [&](int first, int end) {
    for (int row = first; row < end; ++row) {
      const uint8_t* in_y = y.data + std::ptrdiff_t(row) * y.stride;
      const uint8_t* in_cb = cb.data + std::ptrdiff_t(row >> down) * cb.stride;
      const uint8_t* in_cr = cr.data + std::ptrdiff_t(row >> down) * cr.stride;
      uint8_t* out_r = r.data + std::ptrdiff_t(row) * r.stride;
      uint8_t* out_g = g.data + std::ptrdiff_t(row) * g.stride;
      uint8_t* out_b = b.data + std::ptrdiff_t(row) * b.stride;
      for (int x = 0; x < width; ++x) {
        const uint8_t luma = in_y[x], u = in_cb[x >> across], v = in_cr[x >> across];
        out_r[x] = t.red[size_t(v) * 256 + luma];
        out_g[x] = clipped(t.y[luma] + t.g_cb[u] + t.g_cr[v]);
        out_b[x] = t.blue[size_t(u) * 256 + luma];
      }
    }
  });
}

}  // namespace vandrel
