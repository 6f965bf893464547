/*
 * Reads and writes the description file, a list of blocks that each start with an "@NAME" line and
 * continue with that picture's description lines. parse turns the lines into a map from name to
 * text. raw_blocks copies the blocks of chosen names unchanged. compose turns the catalogue's
 * cells back into lines, leaving out deleted ones, then adds the carried blocks and kEndLine.
 * read_descriptions fills the catalogue from the file. write_descriptions first stores the box
 * text in the current cell, and refuses to overwrite a file that exists but could not be read.
 */
#include "catalogue/description_file.h"

#include "catalogue/catalogue.h"
#include "platform/path_resolver.h"

#include <QFileInfo>
#include <QSet>

namespace vandrel {

namespace description_file {

namespace {

bool is_name_line(const QString& line) { return line.startsWith(u'@'); }

}  // namespace

// Lines after a name line are joined with line feeds into that name's text. A repeated name adds a
// line feed before its new lines, so "@A","x","@A","y" gives A = "x\ny".
QHash<QString, QString> parse(const QStringList& lines) {
  QHash<QString, QString> descriptions;
  QHash<QString, int> blocks_seen;
  QString* current = nullptr;
  bool first_line = true;
  for (const QString& line : lines) {
    if (is_name_line(line)) {
      const QString name = line.mid(1);
      // Indexing inserts an empty entry, so a name line with no lines after it still maps to an
      // empty text.
      current = &descriptions[name];
      // A later block of the same name continues on a new line.
      if (blocks_seen[name]++ > 0) current->append(u'\n');
      first_line = true;
      continue;
    }
    if (!current) continue;  // lines before the first block belong to none
    if (!first_line) current->append(u'\n');
    current->append(line);
    first_line = false;
  }
  return descriptions;
}

// Copies each wanted block as it stands, name line included; lines before the first name line are
// dropped because taking starts false.
QStringList raw_blocks(const QStringList& lines, const QStringList& names) {
  const QSet<QString> wanted(names.begin(), names.end());
  QStringList out;
  bool taking = false;
  for (const QString& line : lines) {
    if (is_name_line(line)) taking = wanted.contains(line.mid(1));
    if (taking) out.append(line);
  }
  return out;
}

QStringList compose(const Catalogue& catalogue, const QStringList& carried_blocks) {
  QStringList lines;
  const int n = catalogue.count();
  for (int k = 1; k <= n; ++k) {
    const QString name = catalogue.file_name(k);
    // Deleted cells are left out, so their names and descriptions vanish from the written file.
    if (name == Catalogue::kDeletedMarker) continue;
    lines.append(u'@' + name);
    QString desc = catalogue.file_desc(k);
    // CRLF and a lone CR both become LF before the split, so "a\r\nb\rc" becomes three lines.
    desc.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString& part : desc.split(u'\n')) {
      // A description line must never pass for a name line.
      lines.append(is_name_line(part) ? u' ' + part : part);
    }
  }
  // The carried blocks follow the catalogue's own blocks and come before the end line.
  lines.append(carried_blocks);
  lines.append(kEndLine);
  return lines;
}

}  // namespace description_file

// dir_text is joined straight to the file name, so it needs the trailing slash that set_dir_text
// gives it.
WriteResult append_load_block(const QString& dir_text) {
  return append_line(dir_text + description_file::kFileName,
                     description_file::kLoadBlock.join(u'\n'));
}

bool read_descriptions(Catalogue& catalogue) {
  const std::optional<QStringList> lines = read_lines(catalogue.description_file_path());
  const QHash<QString, QString> descriptions =
      description_file::parse(lines.value_or(QStringList()));
  const int n = catalogue.count();
  for (int k = 1; k <= n; ++k) {
    const QString desc = descriptions.value(catalogue.file_name(k));
    // A name missing from the file, or one whose text is empty or a single space, gets
    // kDefaultDescription.
    catalogue.set_file_desc(k, desc.isEmpty() || desc == u" " ? Catalogue::kDefaultDescription
                                                              : desc);
  }
  // The result is true when the file was read or does not exist; it is false only for a file that
  // exists but could not be read.
  return lines || !QFileInfo::exists(resolve_path(catalogue.description_file_path()));
}

WriteResult write_descriptions(Catalogue& catalogue, const QString& box_text) {
  catalogue.store_current_description(box_text);
  // A rewrite here would replace texts that were never loaded with the defaults that stand in for
  // them, so it is refused.
  if (catalogue.descriptions_unread() &&
      QFileInfo::exists(resolve_path(catalogue.description_file_path())))
    return {WriteStatus::Failed,
            QStringLiteral("DIR.GIL could not be read when this directory was opened")};
  QStringList carried;
  // Names beyond the catalogue's cells keep their old blocks word for word; if the old file cannot
  // be read now, those blocks are dropped.
  if (!catalogue.overflow_names().isEmpty()) {
    const auto old = read_lines(catalogue.description_file_path());
    if (old) carried = description_file::raw_blocks(*old, catalogue.overflow_names());
  }
  return replace_file_lines(catalogue.description_file_path(),
                            description_file::compose(catalogue, carried));
}

}  // namespace vandrel
