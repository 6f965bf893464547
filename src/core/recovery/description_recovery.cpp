/*
 * Matches journal records to catalogue entries by file name. It lists the records whose stored
 * form differs from the entry's description, and writes chosen records back into the catalogue.
 */
#include "core/recovery/description_recovery.h"

#include "core/catalogue/catalogue.h"
#include "core/catalogue/description_file.h"

#include <QHash>

namespace vandrel {

namespace {

// Cells are numbered from 1; where several cells hold one name, the last one wins.
QHash<QString, int> cells_by_name(const Catalogue& catalogue) {
  QHash<QString, int> cells;
  for (int k = 1, n = catalogue.count(); k <= n; ++k) cells.insert(catalogue.file_name(k), k);
  return cells;
}

}  // namespace

QList<JournalRecord> unsaved_descriptions(const RecoveryJournal& journal,
                                          const Catalogue& catalogue, bool* cut) {
  QList<JournalRecord> unsaved;
  const QHash<QString, int> cells = cells_by_name(catalogue);
  for (const JournalRecord& r : journal.records(catalogue.journal_dir(), cut)) {
    // value() gives 0 for a name not in the catalogue, and the cell > 0 test skips it.
    const int cell = cells.value(r.name);
    // Compared as DIR.GIL would hold the text.
    if (cell > 0 && description_file::as_stored(r.text) != catalogue.file_desc(cell))
      unsaved.append(r);
  }
  return unsaved;
}

int bring_back(Catalogue& catalogue, const QList<JournalRecord>& records) {
  const QHash<QString, int> cells = cells_by_name(catalogue);
  int taken = 0;
  for (const JournalRecord& r : records) {
    const int cell = cells.value(r.name);
    if (cell <= 0) continue;
    catalogue.set_file_desc(cell, r.text);
    ++taken;
  }
  return taken;
}

}  // namespace vandrel
