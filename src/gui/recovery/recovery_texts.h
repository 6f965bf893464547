#pragma once

#include "core/recovery/recovery_journal.h"

#include <QList>
#include <QString>

namespace vandrel {

// Every sentence the recovery of unsaved descriptions shows.

// How many pictures of a directory have descriptions typed and not saved,
// and when, e.g. "3 pictures in /p/ have descriptions that were typed and
// not saved (from 12/13/26 6:30 PM to 6:42 PM)."; empty for no records.
// `dir` is the directory as named on disk.
QString recovery_offer_text(const QString& dir, const QList<JournalRecord>& records);
// The recovery journal of a directory was read from its end only.
QString journal_cut_text(const QString& dir);
// Typed descriptions cannot be kept in the recovery journal; told once a run.
QString journal_failed_text(const QString& system_error);

}  // namespace vandrel
