#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace vandrel {

// Line-oriented text files as the program keeps them: UTF-8 with CR LF line
// ends when written; CR LF, LF or CR, and UTF-8 or (for files written on
// older systems) Windows-1252, when read. Every path goes through
// resolve_path().

enum class WriteStatus {
  Ok,
  AlreadyOpen,  // the program holds the file open elsewhere
  Failed,       // could not be created, written or renamed into place
};

struct WriteResult {
  WriteStatus status = WriteStatus::Ok;
  QString error;  // what the system said, for the user's message

  bool ok() const { return status == WriteStatus::Ok; }
  // Why a write failed, in words for a notice.
  QString reason() const;
  explicit operator bool() const { return ok(); }
};

// Text decoded as UTF-8 when it is valid UTF-8, otherwise as Windows-1252.
QString decode_text(const QByteArray& bytes);
// Text decoded as Windows-1252, valid UTF-8 or not (a piece of a file that
// as a whole is not UTF-8).
QString decode_windows_1252(const QByteArray& bytes);

// The lines of a text, without their line ends (CR LF, LF or a lone CR);
// a last line end starts no further line.
QStringList lines_of(QString text);

// The whole lines of a file, without their line ends; nullopt when the file
// is missing or cannot be read.
std::optional<QStringList> read_lines(const QString& path);

// The first whole lines of a file, at most `max_lines` of them (-1: any
// number) from its first `max_bytes`: a file of a few values is never read
// whole, however large it has grown. A line the limit cuts is left out.
// nullopt when the file is missing or cannot be read.
std::optional<QStringList> read_first_lines(const QString& path, int max_lines, qint64 max_bytes);

// The whole text of a file, decoded; nullopt when it cannot be read.
std::optional<QString> read_text(const QString& path);

// Appends one line, creating the file when it is missing.
WriteResult append_line(const QString& path, const QString& line);

// A value of a file that holds one value a line: every line break in it
// becomes one blank, so that no later value moves into another's place.
QString on_one_line(const QString& value);

// Replaces a file atomically: the new content is written beside it and
// renamed over it, so a failure leaves the old file whole.
WriteResult replace_file(const QString& path, const QByteArray& content);
WriteResult replace_file_lines(const QString& path, const QStringList& lines);

// Builds the content of a text file: whole lines and pieces that the next
// write continues on the same line. Line breaks inside a text become CR LF.
class TextBuilder {
 public:
  void line(const QString& text = QString());
  void piece(const QString& text);
  const QString& text() const { return text_; }
  QByteArray bytes() const { return text_.toUtf8(); }

 private:
  QString text_;
};

// Marks a file as open in the program for as long as it lives. All file
// access is short and happens within one reaction, so in practice this is
// only ever held across a write by a caller that reads and writes together.
class OpenFileGuard {
 public:
  explicit OpenFileGuard(const QString& path);
  ~OpenFileGuard();
  OpenFileGuard(const OpenFileGuard&) = delete;
  OpenFileGuard& operator=(const OpenFileGuard&) = delete;

  static bool is_open(const QString& path);

 private:
  QString path_;
};

}  // namespace vandrel
