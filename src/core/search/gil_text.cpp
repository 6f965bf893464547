#include "core/search/gil_text.h"

#include "core/catalogue/description_file.h"
#include "core/platform/text_file.h"

#include <QByteArray>

#include <cerrno>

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

}  // namespace vandrel
