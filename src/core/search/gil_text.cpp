#include "core/search/gil_text.h"

#include "core/catalogue/catalogue.h"
#include "core/catalogue/description_file.h"
#include "core/catalogue/directory_loader.h"
#include "core/catalogue/gil_blocks.h"
#include "core/platform/text_file.h"
#include "core/search/directory_record.h"

#include <QByteArray>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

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

// The whole file, read as one piece; false when it could not be read.
bool read_whole(PieceReader& reader, QByteArray* whole) {
  if (!reader.rewind()) return false;
  QByteArray bytes;
  while (reader.next(&bytes)) *whole += bytes;
  return !reader.failed();
}

// What gil_piece_of() makes of parse_text() of a DIR.GIL in ASCII (the
// usual file), made from its bytes: decoding it, a string a block and a
// table of blocks cost more than the rest of a first search. Nothing when
// the file is not that simple (a byte outside ASCII, a NUL, a lone CR,
// two blocks of one name): the general path reads it.
std::optional<GilPiece> ascii_piece(const QByteArray& bytes, QByteArray* keys) {
  const std::string_view text(bytes.constData(), size_t(bytes.size()));
  const size_t n = text.size();
  // Eight bytes at a time: only a word holding a byte below 14 (a NUL, a
  // line end) or from 128 up is looked at byte by byte.
  constexpr quint64 kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
  for (size_t i = 0; i < n;) {
    if (i + 8 <= n) {
      quint64 w;
      std::memcpy(&w, text.data() + i, sizeof w);
      if ((((w - 14 * kOnes) | w) & kHigh) == 0) {
        i += 8;
        continue;
      }
    }
    for (const size_t end = std::min(n, i + 8); i < end; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c > '\r' && c < 0x80) continue;
      if (c == 0 || c >= 0x80 || (c == '\r' && (i + 1 == n || text[i + 1] != '\n')))
        return std::nullopt;
    }
  }
  // Blocks as parse_text() finds them.
  struct Block {
    std::string_view name, body;
  };
  std::vector<Block> blocks;
  const auto as_std = [](QByteArrayView v) { return std::string_view(v.data(), size_t(v.size())); };
  description_file::for_each_block(QByteArrayView(bytes), [&](QByteArrayView name, QByteArrayView body) {
    blocks.push_back({as_std(name), as_std(body)});
  });
  // Blocks of one name are joined by the general path.
  std::vector<std::string_view> names;
  names.reserve(blocks.size());
  for (const Block& b : blocks) names.push_back(b.name);
  std::sort(names.begin(), names.end());
  if (std::adjacent_find(names.begin(), names.end()) != names.end()) return std::nullopt;

  GilPiece piece;
  piece.descriptions.reserve(bytes.size());
  const QByteArray default_text = Catalogue::kDefaultDescription.toLatin1();
  const PictureKinds any = PictureKinds::all();
  for (const Block& b : blocks) {
    // Described: something besides blanks and line ends. Named as
    // upper_name() names a picture, and a picture's name.
    if (b.body.find_first_not_of(" \r\n") == std::string_view::npos) continue;
    if (std::any_of(b.name.begin(), b.name.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
      continue;
    if (!is_catalogue_name(QString::fromLatin1(b.name.data(), qsizetype(b.name.size())), any))
      continue;
    // Its text with CR LF made LF.
    const qsizetype start = piece.descriptions.size();
    for (size_t at = 0; at < b.body.size();) {
      const size_t cr = b.body.find('\r', at);
      const size_t end = cr == std::string_view::npos ? b.body.size() : cr;
      piece.descriptions.append(b.body.data() + at, qsizetype(end - at));
      at = end == b.body.size() ? end : end + 1;
    }
    const QByteArrayView body = QByteArrayView(piece.descriptions).sliced(start);
    piece.descriptions.append('\0');
    piece.names.append(b.name.data(), qsizetype(b.name.size())).append('\0');
    if (body != default_text) keys->append(b.name.data(), qsizetype(b.name.size())).append('\0');
  }
  piece.folded = piece.names.size() + piece.descriptions.size() <= 3 * bytes.size();
  return piece;
}

}  // namespace

bool read_gil_pieces(int fd, qint64 size,
                     const std::function<void(const QHash<QString, QString>&, qint64)>& take,
                     qint64 piece) {
  PieceReader reader(fd, piece);
  QByteArray bytes;
  if (size <= piece) {
    // The usual file: read once, as a whole.
    QByteArray whole;
    if (!read_whole(reader, &whole)) return false;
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
  if (ok) {
    // A buffer of the file's size (and a byte to see it has not grown),
    // not of a whole piece.
    PieceReader reader(fd, read->stamp.size + 1);
    QByteArray whole;
    ok = read_whole(reader, &whole);
    std::optional<GilPiece> ascii = ok ? ascii_piece(whole, &read->keys) : std::nullopt;
    if (ascii)
      read->piece = std::move(*ascii);
    else if (ok)
      read->piece =
          gil_piece_of(description_file::parse_text(decode_text(whole)), whole.size(), &read->keys);
  }
  ::close(fd);
  return ok ? read : nullptr;
}

}  // namespace vandrel
