#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace vandrel {

// What this program last saw of a picture's shared description: the stamp
// of the files it comes from, the text they gave and the text the
// catalogue had then (texts as keys, see text_key()). A sidecar or picture
// whose stamp differs was changed since by someone else; its text, when it
// differs from both, is newer than ours.
struct SeenSharedText {
  QByteArray stamp;    // source_stamp() when seen
  QByteArray outside;  // what the sidecars or the picture said; empty: not read
  QByteArray ours;     // what the catalogue held

  bool in_sync() const { return !outside.isEmpty() && outside == ours; }
  friend bool operator==(const SeenSharedText&, const SeenSharedText&) = default;
};

// A description's key: a hash of it as DIR.GIL holds it, so that line ends
// and the blank before a line beginning with "@" do not count, and an
// empty text is the default one.
QByteArray text_key(const QString& text);

// The picture's file and its sidecars (NAME.EXT.xmp, NAME.xmp) as they are
// on disk: inode, size, modification and change times in nanoseconds, or
// "-" for a file that is not there. A program that writes any of them
// changes it, even where it sets the modification time back.
QByteArray source_stamp(const QString& picture_path);

// The records of one directory's pictures, by catalogue name, kept between
// runs in a file of their own under the state root (one per directory, a
// hash of its name): private, read and written without following links,
// replaced by a rename, at most kMaxFileBytes, and at most kMaxFiles such
// files (the oldest go). Each record's line carries a check of its own: a
// missing, foreign or damaged file, or line, gives no record, never a
// wrong one. A picture without a record is treated as one whose outside
// text may be newer than ours or older.
class SeenSharedTexts {
 public:
  static constexpr qint64 kMaxFileBytes = 1 << 20;
  static constexpr int kMaxFiles = 500;

  // `state_root` as default_state_root() gives it; empty keeps nothing.
  explicit SeenSharedTexts(QString state_root = {});

  // Reads what was kept for a directory (as named on disk).
  void open(const QString& dir);
  const QString& dir() const { return dir_; }

  const SeenSharedText* find(const QString& name) const;
  void set(const QString& name, const SeenSharedText& seen);
  const QHash<QString, SeenSharedText>& records() const { return records_; }

  // Writes the records of `names` (the catalogue's entries) for the open
  // directory. False when they could not be written.
  bool keep(const QStringList& names);

  QString path_for(const QString& dir) const;

 private:
  QString root_;
  QString dir_;
  QHash<QString, SeenSharedText> records_;
};

}  // namespace vandrel
