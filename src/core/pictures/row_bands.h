#pragma once

#include <functional>

namespace vandrel {

// Runs `work` over the rows [0, rows) cut into one band a core, the bands
// side by side (the calling thread takes the first), and returns when all
// are done. For per-pixel passes over a whole decoded picture, which would
// otherwise leave every core but one idle while the window waits.
void in_row_bands(int rows, const std::function<void(int first, int end)>& work);

}  // namespace vandrel
