#include "core/catalogue/description_file.h"

#include "core/catalogue/catalogue.h"
#include "core/catalogue/directory_loader.h"
#include "core/catalogue/gil_blocks.h"
#include "core/common/name_key.h"
#include "core/platform/directory_listing.h"
#include "core/platform/path_resolver.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace vandrel {

// A description of nothing but blanks and line breaks (an empty block, a
// single blank, or several such blocks of one name joined) is no description.
QString shown_description(const QString& read) {
  for (const QChar c : read)
    if (c != u' ' && c != u'\n') return read;
  return Catalogue::kDefaultDescription;
}

namespace description_file {

namespace {

bool is_name_line(const QString& line) { return line.startsWith(u'@'); }

}  // namespace

namespace {

// Line ends made "\n": CR LF, and a lone CR as the writer treats it.
QString with_lf(QStringView text) {
  QString out = text.toString();
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(u'\r', u'\n');
  return out;
}

bool has_lone_cr(QStringView text) {
  // From CR to CR: indexOf() scans many characters at a time.
  for (qsizetype at = text.indexOf(u'\r'); at >= 0; at = text.indexOf(u'\r', at + 1))
    if (at + 1 == text.size() || text[at + 1] != u'\n') return true;
  return false;
}

// A block's body as one text, CR LF made "\n".
QString body_text(QStringView body) {
  const qsizetype cr = body.indexOf(u'\r');
  if (cr < 0) return body.toString();
  // One pass into one string: a load makes a thousand of these.
  QString text(body.size(), Qt::Uninitialized);
  QChar* out = text.data();
  const QChar* in = body.data();
  const qsizetype n = body.size();
  std::copy(in, in + cr, out);
  qsizetype kept = cr;
  for (qsizetype i = cr; i < n; ++i)
    if (in[i] != u'\r' || i + 1 == n || in[i + 1] != u'\n') out[kept++] = in[i];
  text.truncate(kept);
  return text;
}

// A block's body into a table by name: a later block of the same name
// continues on a new line.
template <typename Table, typename Key>
void add_block(Table& descriptions, const Key& name, QStringView body) {
  auto it = descriptions.find(name);
  if (it == descriptions.end())
    descriptions.insert(name, body_text(body));
  else
    *it += QChar(u'\n') + body_text(body);
}

}  // namespace

QHash<QString, QString> parse_text(QStringView text) {
  // Files with a lone CR are rare: those are made plain LF first; CR LF is
  // handled block by block, without copying the whole text.
  if (has_lone_cr(text)) {
    const QString lf = with_lf(text);
    return parse_text(lf);
  }
  QHash<QString, QString> descriptions;
  descriptions.reserve(text.size() / 64);
  for_each_block(text, [&descriptions](QStringView name, QStringView body) {
    add_block(descriptions, name.toString(), body);
  });
  return descriptions;
}

ParsedText::ParsedText(QString text) {
  // Lone CRs are made plain LF first, as parse_text() does; the keys then
  // view that text.
  text_ = has_lone_cr(text) ? with_lf(text) : std::move(text);
  descriptions_.reserve(text_.size() / 64);
  for_each_block(QStringView(text_), [this](QStringView name, QStringView body) {
    add_block(descriptions_, NameKey{name}, body);
  });
}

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

QStringList stored_lines(QString desc) {
  desc.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  QStringList lines = desc.split(u'\n');
  // A description line must never pass for a name line.
  for (QString& line : lines)
    if (is_name_line(line)) line.prepend(u' ');
  return lines;
}

QString as_stored(const QString& desc) { return shown_description(stored_lines(desc).join(u'\n')); }

QString as_typed(QString desc) {
  desc.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  QStringList lines = desc.split(u'\n');
  for (QString& line : lines)
    if (line.startsWith(QStringLiteral(" @"))) line.remove(0, 1);
  return lines.join(u'\n');
}

QStringList compose(const Catalogue& catalogue, const QStringList& carried_blocks) {
  QStringList lines;
  const int n = catalogue.count();
  for (int k = 1; k <= n; ++k) {
    const QString name = catalogue.file_name(k);
    if (name == Catalogue::kDeletedMarker) continue;
    lines.append(u'@' + name);
    lines.append(stored_lines(catalogue.file_desc(k)));
  }
  lines.append(carried_blocks);
  lines.append(kEndLine);
  return lines;
}

}  // namespace description_file

WriteResult append_load_block(const QString& dir_text) {
  return append_line(dir_text + description_file::kFileName,
                     description_file::kLoadBlock.join(u'\n'));
}

bool read_descriptions(Catalogue& catalogue) {
  return take_descriptions(catalogue, read_description_file(catalogue.description_file_path()));
}

ReadDescriptionFile read_description_file(const QString& path) {
  std::optional<QString> text = read_text(path);
  ReadDescriptionFile file;
  file.read = text || !QFileInfo::exists(resolve_path(path));
  if (text) file.parsed = description_file::ParsedText(std::move(*text));
  return file;
}

bool take_descriptions(Catalogue& catalogue, const ReadDescriptionFile& file) {
  for (int k = 1, n = catalogue.count(); k <= n; ++k)
    catalogue.set_file_desc(k, shown_description(file.parsed.description(catalogue.file_name(k))));
  catalogue.keep_descriptions_as_read();
  return file.read;
}

bool edited_since_read(const Catalogue& catalogue, int cell) {
  // Compared as the file holds them: a text the file cannot hold as typed
  // (a line beginning with "@") is no edit. Nor is a text another program
  // wrote for the picture: DIR.GIL, when another window saved a text
  // meanwhile, still wins over it.
  const QString now = description_file::as_stored(catalogue.file_desc(cell));
  if (now == description_file::as_stored(catalogue.read_desc(cell))) return false;
  const QString shared = catalogue.shared_desc(cell);
  return shared.isEmpty() || now != description_file::as_stored(shared);
}

namespace {

// The names of the file's blocks to carry over: names the load takes as
// pictures under any choice of kinds, so that a kind no longer chosen loses
// no description (never the load block or a note), still in the directory (names compared ignoring case, undecodable ones as
// Windows-1252) that the catalogue does not hold and that were not deleted
// here. A directory that cannot be listed now keeps every such block.
QStringList names_to_carry(const Catalogue& catalogue, const QList<QString>& block_names) {
  QSet<QString> held;
  for (int k = 1, n = catalogue.count(); k <= n; ++k) held.insert(catalogue.file_name(k));
  for (const QString& name : catalogue.deleted_names()) held.insert(name);
  held.insert(description_file::kEndLine.mid(1));
  bool listed = false;
  QSet<QString> on_disk;
  for (const QString& name : list_plain_file_texts(resolve_path(catalogue.dir_text()), &listed))
    on_disk.insert(name.toUpper());
  // Pictures listed past the table's end at load count as there.
  for (const QString& name : catalogue.overflow_names()) on_disk.insert(name.toUpper());
  QStringList carried;
  for (const QString& name : block_names)
    if (is_catalogue_name(name, PictureKinds::all()) && !held.contains(name) &&
        (!listed || on_disk.contains(name.toUpper())))
      carried.append(name);
  return carried;
}

}  // namespace

WriteResult write_descriptions(Catalogue& catalogue, const QString& box_text,
                               int* changed_in_both) {
  if (changed_in_both) *changed_in_both = 0;
  catalogue.store_current_description(box_text);
  const QString path = catalogue.description_file_path();
  if (catalogue.descriptions_unread() && QFileInfo::exists(resolve_path(path)))
    return {WriteStatus::Failed,
            QStringLiteral("DIR.GIL could not be read when this directory was opened")};

  // The file as it is now, which another window may have saved since.
  const std::optional<QString> present_text = read_text(path);
  if (!present_text && QFileInfo::exists(resolve_path(path)))
    return {WriteStatus::Failed, QStringLiteral("DIR.GIL cannot be read")};
  const QHash<QString, QString> present =
      description_file::parse_text(present_text.value_or(QString()));
  for (int k = 1, n = catalogue.count(); k <= n; ++k) {
    const auto found = present.constFind(catalogue.file_name(k));
    if (found == present.constEnd()) continue;
    const QString now = shown_description(*found);
    const QString base = description_file::as_stored(catalogue.read_desc(k));
    if (!edited_since_read(catalogue, k)) {
      if (now != base) catalogue.set_file_desc(k, now);
    } else if (now != base && now != description_file::as_stored(catalogue.file_desc(k)) &&
               changed_in_both) {
      ++*changed_in_both;
    }
  }

  QStringList carried;
  if (!present.isEmpty()) {
    const QStringList lines = lines_of(*present_text);
    QStringList block_names;
    for (const QString& line : lines)
      if (line.startsWith(u'@')) block_names.append(line.mid(1));
    block_names.removeDuplicates();
    carried = description_file::raw_blocks(lines, names_to_carry(catalogue, block_names));
  }
  const WriteResult written =
      replace_file_lines(path, description_file::compose(catalogue, carried));
  if (written) catalogue.keep_descriptions_as_read();
  return written;
}

}  // namespace vandrel
