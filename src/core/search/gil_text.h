#pragma once

#include "core/search/search_index.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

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

// What the index keeps of one piece of a DIR.GIL: the blocks a picture's
// name can find (upper case, a picture's ending) that describe it. Their
// upper-cased copy is left out where it would take the piece past three
// times its `bytes`. `keys` gets the names whose text stands (not the
// default text), each ended by a NUL.
struct GilPiece {
  QByteArray names, descriptions, upper;
  bool folded = true;
};
GilPiece gil_piece_of(const QHash<QString, QString>& blocks, qint64 bytes, QByteArray* keys);

// A DIR.GIL only its own directory can use, read whole where the directory
// is read.
struct ReadGil {
  FileStamp stamp;
  GilPiece piece;
  QByteArray keys;
};

// Reads the file `name` of the directory open as `dir_fd` when it is a
// plain file of one piece that no other directory reaches (no link to it,
// one hard link); nothing otherwise, or when it cannot be read: the search
// then reads it once, for every directory that uses it.
std::shared_ptr<const ReadGil> read_own_gil(int dir_fd, const char* name);

}  // namespace vandrel
