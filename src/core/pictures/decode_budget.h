#pragma once

#include <QtGlobal>

namespace vandrel {

// Bounds the memory of the decodes that run at the same time, whatever the
// number of cores: a decode waits while the buffers of those already
// running and its own would pass the budget. One decode alone always runs,
// whatever its size (the picture loader's limit bounds it).
//
// 16 MiB lets two 108-megapixel JPEGs decode side by side at 1/8 (6.8 MB
// each) and every picture of a page of 24 megapixels at once, but decodes
// 200-megapixel ones (12.5 MB at 1/8) one at a time: two side by side took
// a thumbnail page of them to 25 MB above the idle process.
inline constexpr qint64 kDecodeBudgetBytes = qint64(16) << 20;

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
