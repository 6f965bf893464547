#pragma once

#include <QByteArray>

namespace vandrel {

// Writes all the bytes to an open file descriptor, going on after short
// writes and interrupted calls; false on the first real failure (errno
// says why).
bool write_all(int fd, const QByteArray& bytes);

}  // namespace vandrel
