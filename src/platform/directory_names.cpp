/*
 * Lists a directory once and keeps three lookups: exact names, names by case-folded form, and
 * names by upper-case form. real_file_name tries them in that order and falls back to the name as
 * given.
 */
#include "platform/directory_names.h"

#include "platform/path_resolver.h"

#include <QDir>

#include <algorithm>

namespace vandrel {

DirectoryNames::DirectoryNames(const QString& dir) {
  const QString real = resolve_path(dir);
  QStringList names = QDir(real.isEmpty() ? QStringLiteral(".") : real)
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                         QDir::NoDotAndDotDot,
                                     QDir::Unsorted);
  // Sorting first makes the first name inserted win each lookup: "A.jpg" and "a.jpg" both fold to
  // "a.jpg", and "A.jpg" sorts first because 'A' is 65 and 'a' is 97.
  std::sort(names.begin(), names.end());
  for (const QString& name : names) {
    exact_.insert(name);
    const QString folded = name.toCaseFolded();
    if (!by_folded_.contains(folded)) by_folded_.insert(folded, name);  // first in order wins
    const QString upper = name.toUpper();
    // The upper-case lookup catches letters whose length changes: "straße.jpg" and "STRASSE.JPG"
    // share the upper case "STRASSE.JPG", but not their case-folded forms.
    if (!by_upper_.contains(upper)) by_upper_.insert(upper, name);
  }
}

QString DirectoryNames::real_file_name(const QString& name) const {
  if (exact_.contains(name)) return name;
  const auto folded = by_folded_.constFind(name.toCaseFolded());
  if (folded != by_folded_.constEnd()) return *folded;
  return by_upper_.value(name.toUpper(), name);
}

}  // namespace vandrel
