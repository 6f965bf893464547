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

// Why a private directory could not be opened.
enum class PrivateDirectoryFault { None, NotMade, NotDirectory, Unopened, OtherUser, NotPrivate };

// Opens the directory `name` under `parent_fd` (AT_FDCWD for a path) that
// must be the user's own, for state that is nobody else's: made (0700)
// when missing and `create` is set, made private when it is open to
// others, never opened through a link. -1 when it cannot be had, with why
// in `fault` and the system's error, where there is one, in `error`.
int open_private_directory(int parent_fd, const QByteArray& name, bool create,
                           PrivateDirectoryFault* fault = nullptr, int* error = nullptr);

}  // namespace vandrel
