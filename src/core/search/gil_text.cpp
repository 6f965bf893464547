#include "core/search/gil_text.h"

#include "core/catalogue/catalogue.h"
#include "core/catalogue/description_file.h"
#include "core/catalogue/directory_loader.h"
#include "core/platform/text_file.h"
#include "core/search/directory_record.h"

#include <QByteArray>
#include <QStringEncoder>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vandrel {

namespace {

// Reads the file from its start in pieces that end just before a name line
// ("\n@" is a block's start in UTF-8 and Windows-1252 alike), or at its end.
class PieceReader {
 public:
  PieceReader(int fd, qint64 piece) : fd_(fd), piece_(piece) {}

  bool rewind() {
    carry_.clear();
    at_end_ = false;
    return ::lseek(fd_, 0, SEEK_SET) == 0;
  }

  // The next piece; false at the end or on a failure (failed()).
  bool next(QByteArray* out) {
    for (;;) {
      const qsizetype cut = at_end_ ? carry_.size() : cut_in(carry_);
      if (cut > 0) {
        *out = carry_.left(cut);
        carry_.remove(0, cut);
        return true;
      }
      if (at_end_) return false;
      if (!fill()) return false;
    }
  }

  bool failed() const { return failed_; }

 private:
  // Where a full buffer may be cut: after the last line end a name line
  // follows. A block longer than a piece grows the buffer.
  qsizetype cut_in(const QByteArray& bytes) const {
    if (bytes.size() < piece_) return 0;
    const qsizetype at = bytes.lastIndexOf("\n@");
    return at < 0 ? 0 : at + 1;
  }

  bool fill() {
    const qsizetype old = carry_.size();
    carry_.resize(old + qsizetype(piece_));
    qsizetype got = 0;
    while (got < piece_) {
      const ssize_t n = ::read(fd_, carry_.data() + old + got, size_t(piece_ - got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        failed_ = true;
        carry_.truncate(old + got);
        return false;
      }
      if (n == 0) {
        at_end_ = true;
        break;
      }
      got += n;
    }
    carry_.truncate(old + got);
    return true;
  }

  int fd_;
  qint64 piece_;
  QByteArray carry_;
  bool at_end_ = false;
  bool failed_ = false;
};

}  // namespace

bool read_gil_pieces(int fd, qint64 size,
                     const std::function<void(const QHash<QString, QString>&, qint64)>& take,
                     qint64 piece) {
  PieceReader reader(fd, piece);
  QByteArray bytes;
  if (size <= piece) {
    // The usual file: read once, as a whole.
    if (!reader.rewind()) return false;
    QByteArray whole;
    while (reader.next(&bytes)) whole += bytes;
    if (reader.failed()) return false;
    take(description_file::parse_text(decode_text(whole)), whole.size());
    return true;
  }
  // A large file is UTF-8 only when all of it is: looked at first, piece
  // by piece (a piece ends at a line end, never inside a character).
  bool utf8 = true;
  if (!reader.rewind()) return false;
  while (utf8 && reader.next(&bytes)) utf8 = QUtf8StringView(bytes).isValidUtf8();
  if (reader.failed() || !reader.rewind()) return false;
  while (reader.next(&bytes))
    take(description_file::parse_text(utf8 ? decode_text(bytes) : decode_windows_1252(bytes)),
         bytes.size());
  return !reader.failed();
}

GilPiece gil_piece_of(const QHash<QString, QString>& blocks, qint64 bytes, QByteArray* keys) {
  GilPiece piece;
  QStringEncoder utf8(QStringEncoder::Utf8);
  QStringList described;
  bool ascii = true;
  for (auto b = blocks.constBegin(); b != blocks.constEnd(); ++b) {
    if (!is_described(b.value()) || upper_name(b.key()) != b.key() ||
        !is_catalogue_name(b.key(), PictureKinds::all()))
      continue;
    append_entry(piece.names, utf8, b.key(), false);
    ascii = append_entry(piece.descriptions, utf8, b.value(), false) && ascii;
    described.append(b.value());
    if (b.value() != Catalogue::kDefaultDescription) append_entry(*keys, utf8, b.key(), false);
  }
  if (!ascii)
    for (const QString& d : std::as_const(described)) append_entry(piece.upper, utf8, d, true);
  piece.folded = piece.names.size() + piece.descriptions.size() + piece.upper.size() <= 3 * bytes;
  if (!piece.folded) piece.upper.clear();
  return piece;
}

std::shared_ptr<const ReadGil> read_own_gil(int dir_fd, const char* name) {
  struct stat st;
  if (::fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
      st.st_nlink != 1 || st.st_size > kGilPiece)
    return nullptr;
  const int fd = ::openat(dir_fd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return nullptr;
  auto read = std::make_shared<ReadGil>();
  read->stamp = stamp_of_fd(fd);
  bool ok = read->stamp.size >= 0 && read->stamp.size <= kGilPiece;
  if (ok)
    ok = read_gil_pieces(fd, read->stamp.size, [&read](const QHash<QString, QString>& blocks,
                                                        qint64 bytes) {
      read->piece = gil_piece_of(blocks, bytes, &read->keys);
    });
  ::close(fd);
  return ok ? read : nullptr;
}

}  // namespace vandrel
