#pragma once

#include "core/common/name_key.h"
#include "core/platform/text_file.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace vandrel {

class Catalogue;

// The text an entry gets for a description read from the file: the default
// text for an empty or single-blank one.
QString shown_description(const QString& read);

// DIR.GIL, the description file of an image directory: blocks of a name line
// ("@" and the name in upper case) followed by the description's lines, then
// the end line "@END,0".
namespace description_file {

inline const QString kFileName = QStringLiteral("DIR.GIL");
inline const QString kEndLine = QStringLiteral("@END,0");
inline const QStringList kLoadBlock = {QStringLiteral("@0"),
                                       QStringLiteral("This will be deleted."), kEndLine};

// The descriptions of a file's text by name (CR LF, LF or a lone CR end a
// line). A line beginning with "@" is a name line; the lines after it up to
// the next name line are the description, joined with line breaks. Several
// blocks of one name are joined in file order with a line break between
// them.
QHash<QString, QString> parse_text(QStringView text);

// A file's text parsed once, its descriptions looked up by name with no
// string made for the name: a load parses on a worker while it lists the
// directory, then looks its pictures' names up.
class ParsedText {
 public:
  ParsedText() = default;
  explicit ParsedText(QString text);
  ParsedText(ParsedText&&) = default;
  ParsedText& operator=(ParsedText&&) = default;
  // The keys view text_: a copy could outlive the text they view.
  ParsedText(const ParsedText&) = delete;
  ParsedText& operator=(const ParsedText&) = delete;

  // What parse_text() gives for `name`; empty when it has no block.
  QString description(QStringView name) const { return descriptions_.value(NameKey{name}); }

 private:
  QString text_;
  QHash<NameKey, QString> descriptions_;
};

// The lines of the file that belong to the blocks of the given names, as
// they stand, in file order.
QStringList raw_blocks(const QStringList& lines, const QStringList& names);

// A description's lines as the file holds them: line ends made one, a
// line beginning with "@" written with one blank in front.
QStringList stored_lines(QString desc);
// The description as the file gives it back once saved.
QString as_stored(const QString& desc);
// A description as it was typed: line ends made "\n", and the blank that
// stored_lines() puts before a line beginning with "@" taken away again.
QString as_typed(QString desc);

// The file's content for the catalogue: every entry not marked deleted, in
// table order, then the carried-over blocks, then the end line.
QStringList compose(const Catalogue& catalogue, const QStringList& carried_blocks);

}  // namespace description_file

// Appends the load block to the directory's description file, creating it.
WriteResult append_load_block(const QString& dir_text);

// Gives every entry its description from the file, read once; an entry
// with none, or with an empty or single-blank one, gets the default text.
// False when the file is there but cannot be read (every entry then has the
// default text).
bool read_descriptions(Catalogue& catalogue);

// The description file read and parsed, apart from any catalogue, so that
// it can be done on another thread.
struct ReadDescriptionFile {
  description_file::ParsedText parsed;
  bool read = false;  // read, or not there: false when there and unreadable
};
ReadDescriptionFile read_description_file(const QString& path);
// read_descriptions() with the file read already.
bool take_descriptions(Catalogue& catalogue, const ReadDescriptionFile& file);

// The entry's text was changed here since DIR.GIL was last read or
// written: it differs from the read one as the file would hold it.
bool edited_since_read(const Catalogue& catalogue, int cell);

// Stores the description box's text into the current entry and replaces
// the description file atomically. On failure the old file stays whole.
// Refuses while the catalogue holds descriptions_unread(): the file would
// lose descriptions nobody has seen.
//
// The file is read again just before: an entry not edited here since the
// file was read keeps the file's present text (another window may have
// saved it), an entry edited here gets this window's text, and the blocks
// of pictures still in the directory but not in the catalogue are carried
// over as they stand. `changed_in_both` counts the entries edited here
// whose text the file changed meanwhile.
WriteResult write_descriptions(Catalogue& catalogue, const QString& box_text,
                               int* changed_in_both = nullptr);

}  // namespace vandrel
