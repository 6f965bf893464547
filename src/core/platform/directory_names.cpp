#include "core/platform/directory_names.h"

#include "core/platform/path_resolver.h"

#include <QDir>

#include <algorithm>

namespace vandrel {

DirectoryNames::DirectoryNames(const QString& dir) {
  const QString real = resolve_path(dir);
  sorted_ = QDir(real.isEmpty() ? QStringLiteral(".") : real)
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDir::Unsorted);
  std::sort(sorted_.begin(), sorted_.end());
  // Backwards, so that the first in order of each form is the one kept.
  for (qsizetype i = sorted_.size() - 1; i >= 0; --i) {
    exact_.insert(sorted_[i]);
    by_folded_.insert(sorted_[i].toCaseFolded(), i);
    by_upper_.insert(sorted_[i].toUpper(), i);
  }
}

QString DirectoryNames::real_file_name(const QString& name) const {
  if (exact_.contains(name)) return name;
  const qsizetype folded = by_folded_.value(name.toCaseFolded(), -1);
  const qsizetype upper = by_upper_.value(name.toUpper(), -1);
  if (folded < 0 && upper < 0) return name;
  // The first in order of the entries that match either way.
  const qsizetype first = folded < 0 ? upper : upper < 0 ? folded : std::min(folded, upper);
  return sorted_[first];
}

}  // namespace vandrel
