/*
 * Writes whole buffers to a descriptor and opens a directory that must be the current user's,
 * closed to group and others. The Descriptor closes the directory on every early return, and
 * release() hands it over only after all checks pass.
 */
#include "core/platform/descriptor_io.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vandrel {

bool write_all(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    // An interrupted write is retried, while a write of zero bytes counts as failure instead of
    // looping forever.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

int open_private_directory(int parent_fd, const QByteArray& name, bool create,
                           PrivateDirectoryFault* fault, int* error) {
  auto fail = [&](PrivateDirectoryFault why, int code) {
    if (fault) *fault = why;
    if (error) *error = code;
    return -1;
  };
  // An entry that already exists is not an error: it is opened and checked like a new one.
  if (create && ::mkdirat(parent_fd, name.constData(), 0700) != 0 && errno != EEXIST)
    return fail(PrivateDirectoryFault::NotMade, errno);
  Descriptor fd(
      ::openat(parent_fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid())
    return errno == ELOOP || errno == ENOTDIR ? fail(PrivateDirectoryFault::NotDirectory, errno)
                                              : fail(PrivateDirectoryFault::Unopened, errno);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return fail(PrivateDirectoryFault::Unopened, errno);
  if (st.st_uid != ::getuid()) return fail(PrivateDirectoryFault::OtherUser, 0);
  if ((st.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) != 0)
    return fail(PrivateDirectoryFault::NotPrivate, errno);
  if (fault) *fault = PrivateDirectoryFault::None;
  return fd.release();
}

}  // namespace vandrel
