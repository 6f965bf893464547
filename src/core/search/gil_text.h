#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace vandrel {

// A DIR.GIL is read in pieces of whole blocks of about this many bytes, so
// that a large one is never held whole.
inline constexpr qint64 kGilPiece = 4LL << 20;

// Reads the DIR.GIL open as `fd` (`size` bytes) piece by piece, each cut
// where a name line begins, decoded as the whole file would be (UTF-8 when
// all of it is, else Windows-1252), and calls `take` with the
// descriptions of each piece by name and the piece's size in bytes. A block
// longer than a piece is taken whole. Blocks of one name are joined as the
// program joins them when they stand in one piece; in two pieces, each is
// taken on its own. False when the file could not be read.
bool read_gil_pieces(int fd, qint64 size,
                     const std::function<void(const QHash<QString, QString>&, qint64 bytes)>& take,
                     qint64 piece = kGilPiece);

}  // namespace vandrel
