#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace vandrel {

// The names on disk of many files of one directory, by the rule of
// resolve_path() (the exact name where it exists, otherwise the first entry
// in code-point order that matches ignoring case, otherwise the first whose
// upper case is the same, otherwise the name as given), with the directory
// listed once instead of once a name.
class DirectoryNames {
 public:
  explicit DirectoryNames(const QString& dir);

  QString real_file_name(const QString& name) const;

 private:
  QSet<QString> exact_;
  QHash<QString, QString> by_folded_;
  QHash<QString, QString> by_upper_;
};

}  // namespace vandrel
