#pragma once

// DIR.GIL as a save must leave it, checked from outside the window: its
// name lines, and the descriptions a fresh catalogue reads back from it.

#include "core/catalogue/catalogue.h"
#include "core/catalogue/description_file.h"
#include "core/platform/text_file.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace vandrel::testing {

// What is wrong with a saved DIR.GIL, empty when nothing is: it must end
// with "@END,0", and every other name line must name one of `names`, once.
inline QString saved_file_problems(const QString& path, const QSet<QString>& names) {
  const auto lines = read_lines(path);
  if (!lines) return QStringLiteral("DIR.GIL cannot be read");
  if (lines->isEmpty() || lines->last() != description_file::kEndLine)
    return QStringLiteral("DIR.GIL does not end with @END,0");
  QSet<QString> seen;
  for (qsizetype i = 0; i + 1 < lines->size(); ++i) {
    const QString& line = lines->at(i);
    if (!line.startsWith(u'@')) continue;
    const QString name = line.mid(1);
    if (!names.contains(name))
      return QStringLiteral("line %1 names no entry: %2").arg(i + 1).arg(line);
    if (seen.contains(name)) return QStringLiteral("line %1 names %2 again").arg(i + 1).arg(name);
    seen.insert(name);
  }
  return {};
}

// The descriptions of `names` as a fresh catalogue reads them from the
// description file of `dir_text`.
inline QHash<QString, QString> read_back(const QString& dir_text, const QStringList& names) {
  Catalogue fresh;
  fresh.set_dir_text(dir_text);
  for (const QString& name : names) fresh.append_entry(name);
  read_descriptions(fresh);
  QHash<QString, QString> out;
  for (int k = 1; k <= fresh.count(); ++k) out.insert(fresh.file_name(k), fresh.file_desc(k));
  return out;
}

// A typed description as it comes back from the file: a line that begins
// with "@" was written behind a blank, and a description of nothing but
// blanks and line breaks reads as the default text.
inline QString as_read_back(const QString& typed) {
  QStringList lines = typed.split(u'\n');
  for (QString& line : lines)
    if (line.startsWith(u'@')) line.prepend(u' ');
  const QString text = lines.join(u'\n');
  const bool blank = std::all_of(text.begin(), text.end(),
                                 [](QChar c) { return c == u' ' || c == u'\n'; });
  return blank ? Catalogue::kDefaultDescription : text;
}

}  // namespace vandrel::testing
