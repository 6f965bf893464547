#pragma once

#include <QByteArray>

#include <utility>

#include <unistd.h>

namespace vandrel {

// An open file descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Writes all the bytes to an open file descriptor, going on after short
// writes and interrupted calls; false on the first real failure (errno
// says why).
bool write_all(int fd, const QByteArray& bytes);

}  // namespace vandrel
