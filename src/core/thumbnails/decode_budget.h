#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <mutex>

namespace vandrel {

// The memory the decodes of a thumbnail page may hold at once. Decodes run
// side by side while their buffers together stay within the budget; one
// that would pass it waits for the others, and one larger than the whole
// budget runs alone. So two 200-megapixel JPEGs (12 MB each at 1/8) are
// decoded one after the other, while ten 108-megapixel ones (7 MB) still
// share the cores.
class DecodeBudget {
 public:
  explicit DecodeBudget(qint64 bytes) : bytes_(bytes) {}
  DecodeBudget(const DecodeBudget&) = delete;
  DecodeBudget& operator=(const DecodeBudget&) = delete;

  // Holds `bytes` of the budget while it lives.
  class Share {
   public:
    Share(DecodeBudget& budget, qint64 bytes);
    ~Share();
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;

   private:
    DecodeBudget& budget_;
    qint64 bytes_;
  };

 private:
  const qint64 bytes_;
  std::mutex mutex_;
  std::condition_variable freed_;
  qint64 held_ = 0;
};

}  // namespace vandrel
