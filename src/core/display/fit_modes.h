#pragma once

namespace vandrel {

// The four fit-mode boxes of the image screen. Fit to Image Screen and
// Actual Size exclude each other; Maintain Ratio and Fold refine them.
struct FitModes {
  bool fit_to_screen = false;
  bool actual_size = false;
  bool fold = false;
  bool maintain_ratio = true;
};

}  // namespace vandrel
