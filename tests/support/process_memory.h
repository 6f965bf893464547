#pragma once

// This process's memory as the kernel counts it, for the long runs and the
// benchmarks.

#include <QByteArray>
#include <QFile>

namespace vandrel::testing {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when unreadable.
inline qint64 status_kb(const char* field) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray key = QByteArray(field) + ':';
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').first().toLongLong();
  return -1;
}

inline qint64 resident_kb() { return status_kb("VmRSS"); }
inline qint64 peak_resident_kb() { return status_kb("VmHWM"); }

}  // namespace vandrel::testing
