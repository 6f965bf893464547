#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace vandrel {

// The names on disk of many files of one directory, by the rule of
// resolve_path() (the exact name where it exists, otherwise the first entry
// in code-point order that matches by same_ignoring_case(), otherwise the
// name as given), with the directory listed once instead of once a name.
class DirectoryNames {
 public:
  explicit DirectoryNames(const QString& dir);

  QString real_file_name(const QString& name) const;

 private:
  QStringList sorted_;
  QSet<QString> exact_;
  // Position in sorted_ of the first entry of each folded and upper-case form.
  QHash<QString, qsizetype> by_folded_;
  QHash<QString, qsizetype> by_upper_;
};

}  // namespace vandrel
