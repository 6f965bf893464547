#pragma once

// What every fuzz target shares: a Qt application object, a scratch
// directory that is the working directory, and a check that stops the run
// with a message when a property does not hold.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace vandrel::fuzzing {

// Called from LLVMFuzzerInitialize. The files of one input are written and
// read in a directory of their own, in memory where the system has one.
inline void start(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  static QTemporaryDir scratch(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                   ? QStringLiteral("/dev/shm/vandrel-fuzz-XXXXXX")
                                   : QString());
  if (!scratch.isValid() || !QDir::setCurrent(scratch.path())) {
    std::fprintf(stderr, "no scratch directory\n");
    std::abort();
  }
}

inline void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

inline void write_file(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size(),
        "scratch file written");
}

inline QByteArray read_file(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray input(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The input cut at each NUL byte, at most `most` parts (the last keeps the
// rest).
inline QList<QByteArray> parts(const QByteArray& bytes, int most) {
  QList<QByteArray> out;
  qsizetype from = 0;
  while (out.size() + 1 < most) {
    const qsizetype at = bytes.indexOf('\0', from);
    if (at < 0) break;
    out.append(bytes.mid(from, at - from));
    from = at + 1;
  }
  out.append(bytes.mid(from));
  return out;
}

}  // namespace vandrel::fuzzing
