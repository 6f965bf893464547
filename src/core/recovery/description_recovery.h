#pragma once

#include "core/recovery/recovery_journal.h"

#include <QList>

namespace vandrel {

class Catalogue;

// The journal's records of the directory just opened that still say
// something DIR.GIL does not: each names an entry of the catalogue and
// holds a text other than the one read. `cut`: the journal was too large
// and only its newest records were read.
QList<JournalRecord> unsaved_descriptions(const RecoveryJournal& journal,
                                          const Catalogue& catalogue, bool* cut = nullptr);

// Puts the records' texts into their entries, as unsaved edits that the
// next Save writes. Returns how many entries took one.
int bring_back(Catalogue& catalogue, const QList<JournalRecord>& records);

}  // namespace vandrel
