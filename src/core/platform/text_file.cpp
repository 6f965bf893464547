#include "core/platform/text_file.h"

#include "core/platform/path_resolver.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace vandrel {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decode_cp1252(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    out.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b));
  }
  return out;
}

QString with_crlf(const QString& text) {
  if (!text.contains(u'\n') && !text.contains(u'\r')) return text;
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(u'\r', u'\n');
  t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return t;
}

QMutex g_open_mutex;
QSet<QString>& open_paths() {
  static QSet<QString> paths;
  return paths;
}

QString channel_key(const QString& path) {
  return QFileInfo(resolve_path(path)).absoluteFilePath();
}

// Opening a pipe or a device named like one of our files would wait for
// another program, or read without end.
bool plain_or_missing(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() || !info.exists();
}

// True also for an empty file, and for one that cannot be read back.
bool ends_with_line_end(const QString& path, qint64 size) {
  if (size <= 0) return true;
  QFile file(path);
  char last = '\n';
  if (!file.open(QIODevice::ReadOnly) || !file.seek(size - 1) || !file.getChar(&last)) return true;
  return last == '\n';
}

}  // namespace

QString WriteResult::reason() const {
  if (status == WriteStatus::AlreadyOpen) return QStringLiteral("the file is already open");
  return error.isEmpty() ? QStringLiteral("the file could not be written") : error;
}

QString decode_windows_1252(const QByteArray& bytes) { return decode_cp1252(bytes); }

QString decode_text(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(bytes);
  if (!utf8.hasError()) return text;
  return decode_cp1252(bytes);
}

std::optional<QString> read_text(const QString& path) {
  const QString real = resolve_path(path);
  if (!plain_or_missing(real)) return std::nullopt;
  QFile file(real);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return decode_text(bytes);
}

QStringList lines_of(QString text) {
  // A lone CR ends a line as well (files of older systems), as it does when
  // the program writes one.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  QStringList lines = text.split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

std::optional<QStringList> read_lines(const QString& path) {
  std::optional<QString> text = read_text(path);
  if (!text) return std::nullopt;
  return lines_of(std::move(*text));
}

std::optional<QStringList> read_first_lines(const QString& path, int max_lines, qint64 max_bytes) {
  const QString real = resolve_path(path);
  if (!plain_or_missing(real)) return std::nullopt;
  QFile file(real);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.read(max_bytes);
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  // Cut at the last line end, unless the whole file was read.
  if (bytes.size() == max_bytes && !file.atEnd()) {
    const qsizetype end = std::max(bytes.lastIndexOf('\n'), bytes.lastIndexOf('\r'));
    bytes.truncate(end + 1);
  }
  QStringList lines = lines_of(decode_text(bytes));
  if (max_lines >= 0 && lines.size() > max_lines) lines.resize(max_lines);
  return lines;
}

WriteResult append_line(const QString& path, const QString& line) {
  const QString real = resolve_path(path);
  if (OpenFileGuard::is_open(real)) return {WriteStatus::AlreadyOpen, {}};
  if (!plain_or_missing(real)) return {WriteStatus::Failed, QStringLiteral("Not a plain file")};
  QFile file(real);
  // Unbuffered, so that nothing of a failed line is left to be written later.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
    return {WriteStatus::Failed, file.errorString()};
  const qint64 old_size = file.size();
  QByteArray bytes = (with_crlf(line) + QStringLiteral("\r\n")).toUtf8();
  // A file whose last line has no line end (written by hand) would run that
  // line on into the appended one.
  if (!ends_with_line_end(real, old_size)) bytes.prepend("\r\n");
  if (file.write(bytes) != bytes.size()) {
    const QString error = file.error() != QFileDevice::NoError
                              ? file.errorString()
                              : QStringLiteral("The file could be written only in part");
    // A full disk may have taken part of the line: give the old file back.
    file.resize(old_size);
    return {WriteStatus::Failed, error};
  }
  file.close();
  if (file.error() != QFileDevice::NoError) return {WriteStatus::Failed, file.errorString()};
  return {};
}

WriteResult replace_file(const QString& path, const QByteArray& content) {
  const QString real = resolve_path(path);
  if (OpenFileGuard::is_open(real)) return {WriteStatus::AlreadyOpen, {}};
  QSaveFile file(real);
  if (!file.open(QIODevice::WriteOnly)) return {WriteStatus::Failed, file.errorString()};
  // commit() does not see a failure of the last buffered write (a full
  // disk), and would rename a cut-short file over the old one: flush first.
  if (file.write(content) != content.size() || !file.flush()) {
    const QString error = file.errorString();
    file.cancelWriting();
    return {WriteStatus::Failed, error};
  }
  if (!file.commit()) return {WriteStatus::Failed, file.errorString()};
  return {};
}

QString on_one_line(const QString& value) {
  QString out = value;
  out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  out.replace(u'\r', u' ');
  out.replace(u'\n', u' ');
  return out;
}

WriteResult replace_file_lines(const QString& path, const QStringList& lines) {
  TextBuilder text;
  for (const QString& line : lines) text.line(line);
  return replace_file(path, text.bytes());
}

void TextBuilder::line(const QString& text) {
  text_ += with_crlf(text);
  text_ += QStringLiteral("\r\n");
}

void TextBuilder::piece(const QString& text) { text_ += with_crlf(text); }

OpenFileGuard::OpenFileGuard(const QString& path) : path_(channel_key(path)) {
  QMutexLocker lock(&g_open_mutex);
  open_paths().insert(path_);
}

OpenFileGuard::~OpenFileGuard() {
  QMutexLocker lock(&g_open_mutex);
  open_paths().remove(path_);
}

bool OpenFileGuard::is_open(const QString& path) {
  QMutexLocker lock(&g_open_mutex);
  if (open_paths().isEmpty()) return false;
  return open_paths().contains(channel_key(path));
}

}  // namespace vandrel
