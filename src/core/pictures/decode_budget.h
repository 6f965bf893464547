#pragma once

#include <QtGlobal>

namespace vandrel {

// Bounds the memory of the decodes that run at the same time, whatever the
// number of cores: a decode waits while the buffers of those already
// running and its own would pass the budget. One decode alone always runs,
// whatever its size (the picture loader's limit bounds it).
//
// 24 MiB lets two 200-megapixel JPEGs decode side by side at 1/8 (12 MB
// each), three 108-megapixel ones, and every picture of a page of 24
// megapixels at once; measured, a thumbnail page of ten 200-megapixel JPEGs
// then peaks 25 MB above the idle process on any machine.
inline constexpr qint64 kDecodeBudgetBytes = qint64(24) << 20;

// Holds `bytes` of the budget for the life of the object.
class DecodeBudgetShare {
 public:
  explicit DecodeBudgetShare(qint64 bytes);
  ~DecodeBudgetShare();
  DecodeBudgetShare(const DecodeBudgetShare&) = delete;
  DecodeBudgetShare& operator=(const DecodeBudgetShare&) = delete;

 private:
  qint64 bytes_;
};

}  // namespace vandrel
