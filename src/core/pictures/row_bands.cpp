/*
 * Cuts the rows into bands of at least 64 rows (or all of them, when fewer), at most one band a
 * core; helper threads take the later bands and the caller the first.
 */
#include "core/pictures/row_bands.h"

#include <QThread>

#include <algorithm>
#include <thread>
#include <vector>

namespace vandrel {

namespace {

// Below this a band costs less than starting a thread.
constexpr int kLeastRowsABand = 64;

}  // namespace

void in_row_bands(int rows, const std::function<void(int first, int end)>& work) {
  if (rows <= 0) return;
  // With 1000 rows on 4 cores, 1000 / 64 gives 15 bands, clamped to 4, so each band is 250 rows
  // and the helpers start at rows 250, 500 and 750.
  const int bands = std::clamp(rows / kLeastRowsABand, 1, std::max(1, QThread::idealThreadCount()));
  const int per_band = (rows + bands - 1) / bands;
  std::vector<std::thread> helpers;
  for (int first = per_band; first < rows; first += per_band)
    helpers.emplace_back([&work, first, end = std::min(rows, first + per_band)] { work(first, end); });
  work(0, std::min(rows, per_band));
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace vandrel
