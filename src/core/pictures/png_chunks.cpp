#include "core/pictures/png_chunks.h"

#include <QFile>
#include <QtEndian>

namespace vandrel {

bool png_chunks_fit(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.read(8) != "\x89PNG\r\n\x1A\n") return true;
  const qint64 size = file.size();
  // A PNG has a handful of chunks before its data; bounded so that a file
  // of endless empty chunks cannot keep us here.
  for (int chunks = 0; chunks < 4096; ++chunks) {
    const QByteArray head = file.read(8);
    if (head.size() != 8) return true;
    const qint64 length = qFromBigEndian<quint32>(head.constData());
    if (file.pos() + length + 4 > size) return false;  // data and CRC
    const QByteArray type = head.mid(4);
    if (type == "IDAT" || type == "IEND") return true;
    if (!file.seek(file.pos() + length + 4)) return true;
  }
  return true;
}

}  // namespace vandrel
